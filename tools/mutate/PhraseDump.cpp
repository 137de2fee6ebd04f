// With KORVANE_PHRASE_DUMP=<file>, phrase_tests writes the phrases of many
// seeds to <file> before running the tests, so mutate.py can tell whether a
// change to the generator changes what it generates.

#include "phrase/PhraseGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace
{
struct PhraseDump : ::testing::Environment
{
    void SetUp() override
    {
        const char* path = std::getenv ("KORVANE_PHRASE_DUMP");
        if (path == nullptr)
            return;
        std::ofstream out (path);
        for (int bits = 0; bits < 8; ++bits)
            for (int accentActive = 0; accentActive < 2; ++accentActive)
                for (juce::int64 seed = 1; seed <= 300; ++seed)
                {
                    // Scattered: neighbouring seeds draw alike at first.
                    juce::Random random ((juce::int64) ((juce::uint64) seed * 0x9E3779B97F4A7C15ull));
                    PhraseMemory memory;
                    const std::atomic<bool> accent { accentActive != 0 };
                    const PhraseOptions options { (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0 };
                    for (const auto& s : generatePhraseSteps (10 + (int) (seed % 110), options, memory, accent, random))
                        out << s.note << ' ' << s.start << ' ' << s.length << ' ' << s.velocity << ';';
                    out << '\n';
                }
    }
};

const auto* const dump = ::testing::AddGlobalTestEnvironment (new PhraseDump);
} // namespace
