#include "ProcessorFixture.h"

#include <random>
#include <thread>

// The audio thread renders while the message thread does everything the
// editor and the host do between blocks. Run under ThreadSanitizer in CI.
TEST (ConcurrentHandover, MessageThreadOperationsDuringAudio)
{
    KorvaneAudioProcessor processor;
    processor.setPlayConfigDetails (0, 2, 48000.0, 128);
    processor.prepareToPlay (48000.0, 128);

    std::atomic<bool> audioDone { false };
    std::atomic<bool> messageThreadAtWork { false };
    std::thread audio ([&]
    {
        // However this thread ends, the others must stop waiting for it.
        struct Finish { std::atomic<bool>& done; ~Finish() { done = true; } } finish { audioDone };
        // Audio starts once the message thread is at work, so that the two
        // overlap however a busy machine schedules them.
        while (! messageThreadAtWork)
            std::this_thread::yield();
        std::mt19937 rng (7);
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        for (int block = 0; block < 1500; ++block)
        {
            midi.clear();
            const int note = 30 + (int) (rng() % 30);
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (80 + rng() % 48)), (int) (rng() % 128));
            if (block % 3 == 0)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 127);
            // Controllers bind a pending learn or move their parameter.
            midi.addEvent (juce::MidiMessage::controllerEvent (1 + block % 16, block % 2 == 0 ? 74 : 20 + (int) (rng() % 4),
                                                               (int) (rng() % 128)), (int) (rng() % 128));
            processor.processBlock (buffer, midi);
            for (int i = 0; i < 128; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
        }
    });

    // The host saves and restores its project on a thread of its own.
    std::thread host ([&]
    {
        juce::MemoryBlock saved;
        while (! audioDone)
        {
            processor.getStateInformation (saved);
            processor.setStateInformation (saved.getData(), (int) saved.getSize());
            std::this_thread::yield();
        }
    });

    double sum = 0.0;
    int round = 0;
    while (! audioDone)
    {
        processor.resetVoices();
        if (round % 7 == 0)
            processor.generatePhrase (48 + round % 12);
        if (round % 5 == 0)
            processor.startPhrase();
        else if (round % 5 == 3)
            processor.stopPhrase();
        processor.parameters.getParameter ("cutoff")->setValueNotifyingHost ((float) (round % 100) / 100.0f);
        if (round % 11 == 0)
            processor.startMidiLearn (round % 22 == 0 ? "decay" : "type");
        else if (round % 11 == 4)
            processor.cancelMidiLearn();
        else if (round % 11 == 8)
            processor.timerCallback(); // the learn time-out
        sum += processor.getLearnTarget().length() + processor.getMidiBinding ("decay").value_or (0);
        sum += processor.displayBuffer.read()[(size_t) (round % 736)];
        sum += processor.hostBpm.load() + processor.getHeldKeyCount();
        sum += processor.eighthToggle.load() + processor.legatoActive.load() + processor.accentActive.load();
        sum += processor.phraseRunning.load() + (double) processor.phraseSteps.size();
        ++round;
        messageThreadAtWork = true;
        std::this_thread::yield();
    }
    audio.join();
    host.join();

    EXPECT_TRUE (std::isfinite (sum));
}
