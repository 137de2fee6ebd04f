#include "ValidationSupport.h"

#include <thread>

// What hosts do to an instance's life: scan-style create and destroy, several
// instances made on different threads, re-preparing without releasing, and
// the bus layouts a host may pick.
namespace
{
    using validation::OutputCheck;

    void playBriefly (KorvaneAudioProcessor& processor, double rate, int block, int blocks, OutputCheck& check,
                      juce::int64 seed)
    {
        validation::RandomPlayer player (seed);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), block);
        for (int b = 0; b < blocks; ++b)
        {
            player.fill (midi, block, rate, 200.0);
            processor.processBlock (buffer, midi);
            midi.clear();
            check.add (buffer);
        }
    }

    // Upward zero crossings of a held note's second quarter second.
    int upwardCrossings (KorvaneAudioProcessor& processor)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
        juce::AudioBuffer<double> buffer (2, (int) processor.getSampleRate() / 2);
        processor.processBlock (buffer, midi);

        const double* x = buffer.getReadPointer (0);
        int crossings = 0;
        for (int i = buffer.getNumSamples() / 2 + 1; i < buffer.getNumSamples(); ++i)
            if (x[i - 1] < 0.0 && x[i] >= 0.0)
                ++crossings;
        return crossings;
    }

    TEST (Lifecycle, HundredInstancesInARow)
    {
        OutputCheck check;
        for (int i = 0; i < 100; ++i)
        {
            auto processor = validation::makePrepared (48000.0, 256);
            if (i % 10 == 0)
                playBriefly (*processor, 48000.0, 256, 4, check, i);
            // Some are destroyed with a phrase running and a learn pending.
            if (i % 3 == 0)
            {
                processor->startPhrase();
                processor->startMidiLearn ("cutoff");
            }
        }
        check.expectClean ("instances in a row");
    }

    TEST (Lifecycle, SeveralInstancesAtOnceOnThreads)
    {
        constexpr int numThreads = 4;
        std::array<OutputCheck, numThreads> checks;
        std::vector<std::thread> threads;

        for (int t = 0; t < numThreads; ++t)
            threads.emplace_back ([t, &checks]
            {
                for (int i = 0; i < 8; ++i)
                {
                    auto processor = validation::makePrepared (44100.0, 128);
                    playBriefly (*processor, 44100.0, 128, 20, checks[(size_t) t], t * 100 + i);
                    juce::MemoryBlock state;
                    processor->getStateInformation (state);
                    processor->setStateInformation (state.getData(), (int) state.getSize());
                }
            });

        for (auto& thread : threads)
            thread.join();
        for (const auto& check : checks)
            check.expectClean ("an instance on its own thread");
    }

    // Hosts change the rate and block size by preparing again, without a
    // releaseResources in between, sometimes in the middle of held notes.
    TEST (Lifecycle, RepreparedAtChangingRatesWithoutRelease)
    {
        auto processor = std::make_unique<KorvaneAudioProcessor>();
        const std::pair<double, int> configs[] {
            { 44100.0, 512 }, { 192000.0, 64 }, { 48000.0, 1024 }, { 96000.0, 1 }, { 22050.0, 256 }, { 44100.0, 2048 },
        };

        OutputCheck check;
        juce::int64 seed = 1;
        for (const auto& [rate, block] : configs)
        {
            processor->setPlayConfigDetails (0, 2, rate, block);
            processor->prepareToPlay (rate, block);
            playBriefly (*processor, rate, juce::jmax (block, 32), juce::jmax (8, 4096 / block), check, seed++);
        }
        check.expectClean ("re-prepared");

        // After a re-prepare a note sounds as it does in an instance that
        // only ever knew the new rate: a voice left at an old rate's
        // increments would be off by the ratio.
        processor->setPlayConfigDetails (0, 2, 96000.0, 512);
        processor->prepareToPlay (96000.0, 512);
        const auto fresh = validation::makePrepared (96000.0, 512);
        juce::MemoryBlock settings;
        processor->getStateInformation (settings);
        fresh->setStateInformation (settings.getData(), (int) settings.getSize());
        EXPECT_NEAR (upwardCrossings (*processor), upwardCrossings (*fresh), 3);
    }

    struct Layout
    {
        const char* label;
        // A maker, not a set: sets kept in the static test table would outlive
        // the framework's leak detector.
        juce::AudioChannelSet (*output)();
        bool supported;
    };

    void PrintTo (const Layout& l, std::ostream* os) { *os << l.label; }

    class BusLayoutTest : public ::testing::TestWithParam<Layout> {};

    TEST_P (BusLayoutTest, LayoutIsAcceptedOrRefusedAndPlays)
    {
        const auto& layout = GetParam();
        KorvaneAudioProcessor processor;
        juce::AudioProcessor::BusesLayout buses;
        buses.outputBuses.add (layout.output());

        EXPECT_EQ (processor.checkBusesLayoutSupported (buses), layout.supported);
        if (! layout.supported)
            return;

        ASSERT_TRUE (processor.setBusesLayout (buses));
        processor.prepareToPlay (48000.0, 256);
        const int channels = processor.getTotalNumOutputChannels();
        ASSERT_EQ (channels, layout.output().size());

        OutputCheck check;
        playBriefly (processor, 48000.0, 256, 40, check, 9);
        check.expectClean (layout.label);
        if (channels > 0)
        {
            EXPECT_GT (check.peak, 0.0);
        }
    }

    INSTANTIATE_TEST_SUITE_P (Layouts, BusLayoutTest, ::testing::Values (
        Layout { "mono", &juce::AudioChannelSet::mono, true },
        Layout { "stereo", &juce::AudioChannelSet::stereo, true },
        Layout { "quadraphonic", &juce::AudioChannelSet::quadraphonic, false }),
        [] (const auto& layoutInfo) { return std::string (layoutInfo.param.label); });

    // A disabled output is refused, yet hosts that switch the bus off may go
    // on calling with no channels, or with fewer than the layout has; neither
    // may crash or write past what was given, and playing resumes after.
    TEST (Lifecycle, DisabledOutputIsRefusedAndNarrowBuffersPlay)
    {
        auto processor = validation::makePrepared (48000.0, 256);
        juce::AudioProcessor::BusesLayout disabled;
        disabled.outputBuses.add (juce::AudioChannelSet::disabled());
        EXPECT_FALSE (processor->checkBusesLayoutSupported (disabled));
        EXPECT_FALSE (processor->getBus (false, 0)->enable (false));
        EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);

        validation::RandomPlayer player (31);
        juce::MidiBuffer midi;
        validation::OutputCheck check;
        for (int channels : { 0, 1, 0, 2 })
            for (int b = 0; b < 30; ++b)
            {
                juce::AudioBuffer<float> buffer (channels, 256);
                buffer.clear();
                player.fill (midi, 256, 48000.0, 200.0);
                processor->processBlock (buffer, midi);
                midi.clear();
                check.add (buffer);
            }
        check.expectClean ("narrow buffers");
        EXPECT_GT (check.peak, 0.0);
    }
}
