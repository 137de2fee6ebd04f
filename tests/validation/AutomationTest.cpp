#include "ValidationSupport.h"

#include <thread>

// Hosts automate every parameter while notes play; controller boxes move the
// bound parameters at the same time, and the message thread writes them too.
namespace
{
    using validation::OutputCheck;

    TEST (Automation, EveryParameterEvery32SamplesWithControllers)
    {
        for (double rate : { 44100.0, 96000.0 })
        {
            constexpr int block = 32;
            auto processor = validation::makePrepared (rate, 512);
            validation::RandomPlayer player (11);
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> buffer (2, block);
            OutputCheck check;

            for (int b = 0; b < (int) (1.5 * rate / block); ++b)
            {
                validation::moveEveryParameter (*processor, player.random);
                player.fill (midi, block, rate, 400.0);
                processor->processBlock (buffer, midi);
                midi.clear();
                check.add (buffer);
            }
            check.expectClean ("automation at " + std::to_string ((int) rate) + " Hz");
        }
    }

    // Within a block a controller lands anywhere: the parameter it is bound
    // to ends up at the last value sent, as a learned binding promises.
    TEST (Automation, LastControllerOfABlockWins)
    {
        auto processor = validation::makePrepared (48000.0, 256);
        juce::MidiBuffer midi;
        for (int i = 0; i < 50; ++i)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, i * 2), i * 5);
        juce::AudioBuffer<double> buffer (2, 256);
        processor->processBlock (buffer, midi);

        EXPECT_NEAR (processor->parameters.getParameter ("cutoff")->getValue(), 98.0f / 127.0f, 0.01f);
    }

    // The message thread and the audio thread write parameters at once, the
    // audio thread also through controllers, while a learn is started and
    // cancelled; the values stay in range and the output clean.
    TEST (Automation, MessageAndAudioThreadsWriteAtOnce)
    {
        constexpr double rate = 48000.0;
        constexpr int block = 128;
        auto processor = validation::makePrepared (rate, block);
        std::atomic<bool> done { false };
        OutputCheck check;

        std::thread audio ([&]
        {
            validation::RandomPlayer player (21);
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> buffer (2, block);
            for (int b = 0; b < 600; ++b)
            {
                validation::moveEveryParameter (*processor, player.random);
                player.fill (midi, block, rate, 2000.0);
                processor->processBlock (buffer, midi);
                midi.clear();
                check.add (buffer);
            }
            done = true;
        });

        juce::Random random (22);
        for (int round = 0; ! done; ++round)
        {
            validation::moveEveryParameter (*processor, random);
            if (round % 16 == 0)
                processor->startMidiLearn (ParameterIds::all[(size_t) random.nextInt (ParameterIds::count)]);
            if (round % 16 == 8)
                processor->cancelMidiLearn();
        }
        audio.join();

        check.expectClean ("concurrent writers");
        for (auto* p : processor->getParameters())
        {
            EXPECT_GE (p->getValue(), 0.0f);
            EXPECT_LE (p->getValue(), 1.0f);
        }
    }
}
