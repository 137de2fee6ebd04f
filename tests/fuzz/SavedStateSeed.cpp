#include "KorvaneAudioProcessor.h"
#include "StateXmlScreen.h"
#include "update/UpdateCheck.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Writes the seeds the fuzzers start from: the state a fresh processor
// saves, as the block the host keeps (into BLOCK-CORPUS) and as the XML text
// inside it (into TEXT-CORPUS); and two texts at the screen's bounds, whose
// neighbours mutation reaches at once and coverage would not lead to: the
// saved text padded to one byte over the size bound (which also sets
// libFuzzer's length limit there from the start), and parameters nested to
// the depth bound.
//   korvane_saved_state BLOCK-CORPUS TEXT-CORPUS
int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s BLOCK-CORPUS TEXT-CORPUS\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    juce::MemoryBlock block;
    {
        UpdateCheckTesting::ScopedLoopbackServer closedPort { 9 };
        KorvaneAudioProcessor processor;
        processor.getStateInformation (block);
    }

    // "VC2!", the text's length, the text and a zero byte.
    const auto* bytes = static_cast<const char*> (block.getData());
    const auto size = block.getSize();
    const auto length = size > 8 ? (std::size_t) juce::ByteOrder::littleEndianInt (bytes + 4) : 0;
    if (size < 9 || std::string_view (bytes, 4) != "VC2!" || length == 0 || 8 + length + 1 != size || bytes[8 + length] != 0)
    {
        std::fprintf (stderr, "korvane_saved_state: the saved state is not a block of binary XML (%zu bytes)\n", size);
        return 1;
    }
    const std::string text (bytes + 8, length);

    std::string deepest = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Korvane>";
    for (int level = 2; level < StateXmlScreen::maximumDepth; ++level)
        deepest += "<PARAM id=\"osc\">";
    deepest += "<PARAM id=\"cutoff\" value=\"0.5\"/>";
    for (int level = 2; level < StateXmlScreen::maximumDepth; ++level)
        deepest += "</PARAM>";
    deepest += "</Korvane>";

    const auto write = [] (const char* folder, const char* name, const void* data, std::size_t count)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (folder).getChildFile (name);
        if (! file.replaceWithData (data, count))
        {
            std::fprintf (stderr, "korvane_saved_state: cannot write %s\n", file.getFullPathName().toRawUTF8());
            return false;
        }
        return true;
    };
    const auto overTheBound = text + std::string (StateXmlScreen::maximumBytes + 1 - text.size(), '\n');
    return write (argv[1], "seed-saved", bytes, size)
        && write (argv[2], "seed-saved", text.data(), text.size())
        && write (argv[2], "seed-saved-over-the-size-bound", overTheBound.data(), overTheBound.size())
        && write (argv[2], "seed-deepest", deepest.data(), deepest.size())
        ? 0 : 1;
}
