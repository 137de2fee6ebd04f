// Renders the reference phrase on both voices and compares renders.
//
//   korvane_voice_render write DIR [--exact] [RATE...]
//       writes voiceA-RATE.ref and voiceB-RATE.ref for each rate (default
//       44100 48000 96000 192000); --exact uses the standard library's
//       functions, as the kept references are made.
//   korvane_voice_render compare DIR_A DIR_B
//       prints the difference of every .ref in DIR_B against the same name
//       in DIR_A, in dB; exits 1 if any is above the budget or missing.

#include "ReferencePhrase.h"
#include "SynthVoiceA.h"
#include "SynthVoiceB.h"

#include <xmmintrin.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
template <typename Voice>
bool writeVoice (const std::string& dir, const char* name, double rate, bool exact)
{
    Voice voice;
    voice.setExactMath (exact);
    const auto samples = reference::render (voice, rate);
    const std::string path = dir + "/" + name + "-" + std::to_string (static_cast<int> (rate)) + ".ref";
    if (! reference::write (path, samples, rate))
    {
        std::fprintf (stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::printf ("wrote %s\n", path.c_str());
    return true;
}

int compare (const std::string& dirA, const std::string& dirB)
{
    namespace fs = std::filesystem;
    int failures = 0, compared = 0;
    for (const auto& entry : fs::directory_iterator (dirB))
    {
        if (entry.path().extension() != ".ref")
            continue;
        const fs::path other = fs::path (dirA) / entry.path().filename();
        std::vector<double> a, b;
        double rateA = 0.0, rateB = 0.0;
        if (! reference::read (other.string(), a, rateA) || ! reference::read (entry.path().string(), b, rateB))
        {
            std::printf ("%-24s missing or unreadable\n", entry.path().filename().c_str());
            ++failures;
            continue;
        }
        const double db = reference::differenceDb (b, a);
        const bool ok = rateA == rateB && db <= reference::budgetDb;
        std::printf ("%-24s %8.1f dB %s\n", entry.path().filename().c_str(), db, ok ? "ok" : "CHANGED");
        failures += ok ? 0 : 1;
        ++compared;
    }
    if (compared == 0)
        ++failures;
    return failures == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    // The processor renders with subnormals flushed to zero.
    _mm_setcsr (_mm_getcsr() | 0x8040);

    const std::vector<std::string> args (argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "compare")
        return compare (args[1], args[2]);

    if (args.size() >= 2 && args[0] == "write")
    {
        bool exact = false;
        std::vector<double> rates;
        for (size_t i = 2; i < args.size(); ++i)
        {
            if (args[i] == "--exact")
                exact = true;
            else
                rates.push_back (std::atof (args[i].c_str()));
        }
        if (rates.empty())
            rates = { 44100.0, 48000.0, 96000.0, 192000.0 };

        std::filesystem::create_directories (args[1]);
        bool ok = true;
        for (double rate : rates)
        {
            ok = writeVoice<SynthVoiceA> (args[1], "voiceA", rate, exact) && ok;
            ok = writeVoice<SynthVoiceB> (args[1], "voiceB", rate, exact) && ok;
        }
        return ok ? 0 : 1;
    }

    std::fprintf (stderr, "usage: %s write DIR [--exact] [RATE...] | compare DIR_A DIR_B\n", argv[0]);
    return 2;
}
