#include "ValidationSupport.h"

#include <thread>

// Saved state as hosts use it: projects reopened, states copied between
// instances, and whatever bytes a damaged project hands back.
namespace
{
    juce::MemoryBlock saveState (KorvaneAudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    TEST (State, EveryParameterAndBindingRestoredInAnotherInstance)
    {
        juce::Random random (41);
        for (int round = 0; round < 20; ++round)
        {
            auto source = validation::makePrepared (48000.0, 256);
            validation::moveEveryParameter (*source, random);

            // Learned bindings: a pending learn completed by a controller.
            const int learned = random.nextInt (ParameterIds::count);
            const int controller = 1 + random.nextInt (119);
            source->startMidiLearn (ParameterIds::all[(size_t) learned]);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, 0), 0);
            juce::AudioBuffer<double> buffer (2, 256);
            source->processBlock (buffer, midi);
            source->cancelMidiLearn();
            ASSERT_EQ (source->getMidiBinding (ParameterIds::all[(size_t) learned]), controller);

            const auto state = saveState (*source);

            // Into a fresh instance, and into a used one whose values differ.
            auto fresh = validation::makePrepared (44100.0, 512);
            auto used = validation::makePrepared (96000.0, 64);
            validation::moveEveryParameter (*used, random);

            for (auto* target : { fresh.get(), used.get() })
            {
                target->setStateInformation (state.getData(), (int) state.getSize());
                for (int i = 0; i < ParameterIds::count; ++i)
                {
                    const auto* id = ParameterIds::all[(size_t) i];
                    EXPECT_NEAR (validation::effectiveValue (*target, id), validation::effectiveValue (*source, id), 0.01f)
                        << id << " in round " << round;
                    EXPECT_EQ (target->getMidiBinding (id), source->getMidiBinding (id)) << id;
                }
                // The restored instance saves what it was given.
                EXPECT_EQ (saveState (*target), state) << "round " << round;
            }
        }
    }

    // Random bytes, and damaged copies of a real state (cut short, bytes
    // flipped, the length field lying), while the instance keeps playing.
    TEST (State, DamagedAndRandomStatesNeverCrashAndLeaveValidValues)
    {
        auto processor = validation::makePrepared (48000.0, 256);
        const auto good = saveState (*processor);
        juce::Random random (51);
        validation::RandomPlayer player (52);
        validation::OutputCheck check;
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, 256);

        for (int round = 0; round < 1500; ++round)
        {
            juce::MemoryBlock bytes;
            switch (round % 4)
            {
                case 0:
                    bytes.setSize ((size_t) random.nextInt (600));
                    for (size_t i = 0; i < bytes.getSize(); ++i)
                        bytes[i] = (char) random.nextInt (256);
                    break;
                case 1:
                    bytes = good;
                    bytes.setSize ((size_t) random.nextInt ((int) good.getSize()));
                    break;
                case 2:
                    bytes = good;
                    for (int flips = 1 + random.nextInt (8); --flips >= 0;)
                        bytes[(size_t) random.nextInt ((int) bytes.getSize())] = (char) random.nextInt (256);
                    break;
                default:
                    bytes = good;
                    bytes.copyFrom (&round, 4, sizeof (int)); // a length that is not the text's
                    break;
            }

            processor->setStateInformation (bytes.getData(), (int) bytes.getSize());

            for (auto* p : processor->getParameters())
            {
                ASSERT_TRUE (std::isfinite (p->getValue())) << "round " << round;
                ASSERT_GE (p->getValue(), 0.0f);
                ASSERT_LE (p->getValue(), 1.0f);
            }

            player.fill (midi, 256, 48000.0, 200.0);
            processor->processBlock (buffer, midi);
            midi.clear();
            check.add (buffer);
        }
        check.expectClean ("playing through damaged states");
    }

    // States with values outside the range, or not numbers at all, are what
    // a hand-edited or foreign project holds.
    TEST (State, OutOfRangeAndNonNumericValuesAreContained)
    {
        const char* values[] { "nan", "inf", "-inf", "1e30", "-5", "", "0x10", "2" };
        for (const char* value : values)
        {
            auto processor = validation::makePrepared (48000.0, 256);
            juce::XmlElement xml ("Korvane");
            for (const char* id : ParameterIds::all)
            {
                auto* child = xml.createNewChildElement ("PARAM");
                child->setAttribute ("id", id);
                child->setAttribute ("value", value);
            }
            juce::MemoryBlock state;
            juce::AudioProcessor::copyXmlToBinary (xml, state);
            processor->setStateInformation (state.getData(), (int) state.getSize());

            for (auto* p : processor->getParameters())
            {
                EXPECT_TRUE (std::isfinite (p->getValue())) << value;
                EXPECT_GE (p->getValue(), 0.0f) << value;
                EXPECT_LE (p->getValue(), 1.0f) << value;
            }

            validation::RandomPlayer player (61);
            validation::OutputCheck check;
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> buffer (2, 256);
            for (int b = 0; b < 40; ++b)
            {
                player.fill (midi, 256, 48000.0, 200.0);
                processor->processBlock (buffer, midi);
                midi.clear();
                check.add (buffer);
            }
            check.expectClean (std::string ("values \"") + value + "\"");
        }
    }

    // Hosts restore projects from a thread of their own while audio runs and
    // the message thread automates: no crash, clean output, and the last
    // state set is the one that stays.
    TEST (State, RestoredFromABackgroundThreadWhileAudioRuns)
    {
        constexpr double rate = 48000.0;
        constexpr int block = 128;
        auto processor = validation::makePrepared (rate, block);

        juce::Random random (71);
        std::vector<juce::MemoryBlock> states;
        for (int i = 0; i < 4; ++i)
        {
            validation::moveEveryParameter (*processor, random);
            states.push_back (saveState (*processor));
        }

        std::atomic<bool> done { false };
        validation::OutputCheck check;
        std::thread audio ([&]
        {
            validation::RandomPlayer player (72);
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> buffer (2, block);
            while (! done)
            {
                player.fill (midi, block, rate, 1000.0);
                processor->processBlock (buffer, midi);
                midi.clear();
                check.add (buffer);
            }
        });

        std::thread restorer ([&]
        {
            for (int i = 0; i < 200; ++i)
            {
                const auto& state = states[(size_t) i % states.size()];
                processor->setStateInformation (state.getData(), (int) state.getSize());
            }
        });

        juce::Random messageRandom (73);
        for (int i = 0; i < 400; ++i)
            validation::moveEveryParameter (*processor, messageRandom);

        restorer.join();
        done = true;
        audio.join();
        check.expectClean ("restores while playing");

        // Controllers kept moving parameters until the end; restore once
        // more with nothing else running, and that state must hold.
        const auto& last = states.back();
        processor->setStateInformation (last.getData(), (int) last.getSize());
        EXPECT_EQ (saveState (*processor), last);
    }
}
