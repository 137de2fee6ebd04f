#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace korvane::host;

// The built plug-in files, loaded through the framework's hosting the way a
// DAW loads them, at each sample rate with blocks of the announced size,
// smaller ones and larger ones, under random notes and parameter automation.
namespace
{
    struct Case
    {
        const char* format;
        const char* path;
        bool isVst3;
        double sampleRate;
        int announcedBlock;
    };

    void PrintTo (const Case& c, std::ostream* os) { *os << c.format << ' ' << c.sampleRate << " Hz, " << c.announcedBlock; }

    std::vector<Case> allCases()
    {
        std::vector<Case> cases;
        for (bool vst3 : { true, false })
            for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
                for (int block : { 1, 64, 256, 1024 })
                    cases.push_back ({ vst3 ? "VST3" : "VST", vst3 ? KORVANE_VST3_PATH : KORVANE_VST2_PATH, vst3, rate, block });
        return cases;
    }

    class PluginFilesValidationTest : public ::testing::TestWithParam<Case>
    {
    protected:
        PluginHost host;
    };

    TEST_P (PluginFilesValidationTest, RandomPlayingThroughTheWrapperStaysClean)
    {
        const auto c = GetParam();
        juce::String error;
        auto loaded = host.load (juce::File (c.path), c.sampleRate, c.announcedBlock, error);
        ASSERT_TRUE (loaded.has_value()) << error;
        auto& plugin = *loaded->instance;
        plugin.prepareToPlay (c.sampleRate, c.announcedBlock);

        FakePlayHead head { Transport {} };
        plugin.setPlayHead (&head);

        juce::Random random ((juce::int64) c.sampleRate + c.announcedBlock);
        juce::MidiBuffer midi;
        long long bad = 0;
        double peak = 0.0;

        // A tenth of a second, or a few hundred blocks when they are tiny:
        // the wrappers, not the sound, are under test here.
        const int numBlocks = juce::jmin (300, (int) (0.1 * c.sampleRate) / c.announcedBlock + 1);
        for (int blockIndex = 0; blockIndex < numBlocks; ++blockIndex)
        {
            // Mostly the announced size, then and again smaller. A VST2 host
            // may also exceed it; a VST3 host may not (the format forbids it,
            // and the framework's VST3 wrapper writes past its buffers).
            int n = c.announcedBlock;
            if (random.nextInt (4) == 0)
                n = juce::jmax (1, random.nextInt ((c.isVst3 ? c.announcedBlock : c.announcedBlock * 2) + 1));

            if (random.nextInt (3) == 0)
                for (auto* p : plugin.getParameters())
                    p->setValue (random.nextFloat());

            if (random.nextInt (juce::jmax (1, 2048 / n)) == 0)
            {
                const int note = 28 + random.nextInt (36);
                midi.addEvent (random.nextBool() ? juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + random.nextInt (127)))
                                                 : juce::MidiMessage::noteOff (1, note),
                               random.nextInt (n));
            }

            juce::AudioBuffer<float> buffer (plugin.getTotalNumOutputChannels(), n);
            buffer.clear();
            plugin.processBlock (buffer, midi);
            midi.clear();
            head.advance (n, c.sampleRate);

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const float x = buffer.getSample (ch, i);
                    if (! std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL)
                        ++bad;
                    else
                        peak = std::max (peak, (double) std::abs (x));
                }
        }

        plugin.setPlayHead (nullptr);
        plugin.releaseResources();
        EXPECT_EQ (bad, 0);
        EXPECT_LE (peak, 4.0);
    }

    INSTANTIATE_TEST_SUITE_P (Wrappers, PluginFilesValidationTest, ::testing::ValuesIn (allCases()));
}
