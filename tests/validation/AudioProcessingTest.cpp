#include "ValidationSupport.h"

// Random playing at every rate and block size a host may choose, including
// hosts that break their announced block size in both directions.
namespace
{
    using validation::OutputCheck;

    struct Setting
    {
        double sampleRate;
        int announcedBlock;
    };

    void PrintTo (const Setting& s, std::ostream* os) { *os << s.sampleRate << " Hz, " << s.announcedBlock; }

    std::vector<Setting> allSettings()
    {
        std::vector<Setting> settings;
        for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
            for (int block : { 1, 64, 256, 1024 })
                settings.push_back ({ rate, block });
        return settings;
    }

    class AudioProcessingTest : public ::testing::TestWithParam<Setting>
    {
    protected:
        // Renders `seconds` of random playing with blocks from `nextSize`.
        template <typename Sample, typename SizeFn>
        OutputCheck play (KorvaneAudioProcessor& processor, double seconds, SizeFn&& nextSize, juce::int64 seed)
        {
            const double rate = GetParam().sampleRate;
            validation::RandomPlayer player (seed);
            OutputCheck check;
            juce::MidiBuffer midi;

            for (int done = 0; done < (int) (seconds * rate);)
            {
                const int n = nextSize (player.random);
                juce::AudioBuffer<Sample> buffer (2, n);
                buffer.clear();
                player.fill (midi, n, rate);
                processor.processBlock (buffer, midi);
                check.add (buffer);
                midi.clear();
                done += n;
            }
            return check;
        }
    };

    TEST_P (AudioProcessingTest, RandomPlayingStaysFiniteNormalAndBounded)
    {
        const auto [rate, block] = GetParam();
        auto processor = validation::makePrepared (rate, block);

        // A sweep of extreme settings in turn: resonance and drive at full,
        // cutoff at both ends, both voice types.
        juce::Random random (7);
        validation::moveEveryParameter (*processor, random);
        const auto doubleCheck = play<double> (*processor, 0.4, [block] (juce::Random&) { return block; }, 1);
        doubleCheck.expectClean ("double, steady blocks");

        for (auto* p : processor->getParameters())
            p->setValueNotifyingHost (1.0f);
        const auto floatCheck = play<float> (*processor, 0.4, [block] (juce::Random&) { return block; }, 2);
        floatCheck.expectClean ("float, every parameter at maximum");
        EXPECT_GT (floatCheck.peak, 0.0) << "random playing must make sound";
    }

    TEST_P (AudioProcessingTest, BlocksSmallerAndLargerThanAnnounced)
    {
        const auto [rate, block] = GetParam();
        auto processor = validation::makePrepared (rate, block);

        // Up to four times the announced size, down to a single sample.
        const auto irregular = [block] (juce::Random& r) { return 1 + r.nextInt (block * 4); };
        play<float> (*processor, 0.3, irregular, 3).expectClean ("float, irregular blocks");
        play<double> (*processor, 0.3, irregular, 4).expectClean ("double, irregular blocks");
    }

    INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, AudioProcessingTest, ::testing::ValuesIn (allSettings()));

    // After every key is up and the release has run its course, what is left
    // must be quiet and must not decay into subnormal numbers.
    TEST (SilenceAfterPlaying, DecaysWithoutSubnormals)
    {
        constexpr double rate = 48000.0;
        auto processor = validation::makePrepared (rate, 512);
        validation::RandomPlayer player (5);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, 512);

        for (int b = 0; b < 100; ++b)
        {
            player.fill (midi, 512, rate);
            processor->processBlock (buffer, midi);
            midi.clear();
        }
        player.releaseAll (midi);

        OutputCheck tail;
        for (int b = 0; b < (int) (20.0 * rate / 512); ++b)
        {
            processor->processBlock (buffer, midi);
            midi.clear();
            tail.add (buffer);
        }
        tail.expectClean ("the release tail");

        OutputCheck last;
        last.add (buffer);
        EXPECT_LT (last.peak, 1.0e-3) << "twenty seconds after the last note-off";
    }
}
