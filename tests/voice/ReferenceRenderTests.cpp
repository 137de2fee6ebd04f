// The sound of each voice pinned by a kept render of a fixed phrase.

#include "VoiceTestSupport.h"

#include "ReferencePhrase.h"
#include "SynthVoiceA.h"
#include "SynthVoiceB.h"

#include <string>

namespace
{
// Reads the kept render and renders the same phrase from a fresh voice at 48 kHz. It fails when
// their difference exceeds reference::budgetDb.
template <typename Voice>
void expectMatchesKeptRender (const char* name)
{
    // The rate is part of the file name, so "voiceA" reads <dir>/voiceA-48000.ref.
    const std::string path = std::string (KORVANE_VOICE_REFERENCE_DIR) + "/" + name + "-48000.ref";
    std::vector<double> kept;
    double keptRate = 0.0;
    ASSERT_TRUE (reference::read (path, kept, keptRate)) << "cannot read " << path;
    ASSERT_EQ (keptRate, 48000.0);

    Voice voice;
    const auto rendered = reference::render (voice, 48000.0);
    // Stops here so that differenceDb never sees renders of different lengths.
    ASSERT_EQ (rendered.size(), kept.size()) << path;
    // A kept render with an rms of 0.05 or less stops the test before any comparison.
    ASSERT_GT (voicetest::rms (kept), 0.05) << "the kept render is too quiet to compare with";

    const double db = reference::differenceDb (rendered, kept);
    EXPECT_LE (db, reference::budgetDb)
        << name << " no longer sounds like " << path << ": the difference is " << db << " dB (budget "
        << reference::budgetDb << " dB). If the change to the sound is intended, run tools/reference/regenerate.sh "
        << "and commit the new renders.";
}
} // namespace

TEST (ReferenceRender, VoiceAMatchesItsKeptRender)
{
    expectMatchesKeptRender<SynthVoiceA> ("voiceA");
}

TEST (ReferenceRender, VoiceBMatchesItsKeptRender)
{
    expectMatchesKeptRender<SynthVoiceB> ("voiceB");
}
