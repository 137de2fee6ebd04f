#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "AudioCommandQueue.h"
#include "DisplayRenderer.h"
#include "HeldKeyTable.h"
#include "ParameterLayout.h"
#include "TripleBuffer.h"
#include "SynthVoiceA.h"
#include "SynthVoiceB.h"
#include "learn/MidiLearn.h"
#include "phrase/PhraseGenerator.h"
#include "phrase/PhrasePlayer.h"
#include "update/UpdateCheck.h"

#include <array>
#include <atomic>
#include <thread>
#include <optional>
#include <vector>

// One plug-in instance. The audio thread owns the voices, the held keys and
// the capture ring; other threads reach them only through `commands`, and
// read back what the editor needs through atomics and the display buffer.
class KorvaneAudioProcessor : public juce::AudioProcessor,
                              public juce::Timer
{
public:
    static constexpr int displayWidth = 736;
    static constexpr int displayHeight = 144;
    using Waveform = std::array<double, displayWidth>;

    KorvaneAudioProcessor();
    ~KorvaneAudioProcessor() override;

    const juce::String getName() const override { return "Korvane"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Hosts list the one program by name; a nameless entry reads as broken.
    const juce::String getProgramName (int index) override { return index == 0 ? "Default" : juce::String(); }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void timerCallback() override;

    // Message-thread operations.
    void resetVoices();

    // Read on any thread: the number of keys the audio thread counts as held.
    int getHeldKeyCount() const noexcept { return publishedHeldKeyCount.load (std::memory_order_relaxed); }

    juce::AudioProcessorValueTreeState parameters;

    // Beat and host flags: written by the audio thread after each block,
    // read by the editor.
    std::atomic<bool> eighthToggle { false };
    std::atomic<bool> sixteenthToggle { false };
    std::atomic<bool> sixteenthPulse { false };
    std::atomic<bool> hostPlaying { false };
    std::atomic<double> hostBpm { 120.0 };
    std::atomic<bool> legatoActive { false };
    std::atomic<bool> accentActive { false };

    // The last complete capture cycle, 0.5 - 0.5 * sample; one reader (the
    // display) always sees a whole cycle.
    TripleBuffer<Waveform> displayBuffer;
    juce::Image displayImage;
    DisplayRenderer displayRenderer;   // draws displayImage; driven by the editor

    // Editor-owned values that outlive the editor (message thread).
    float savedEditorWidth = 0.0f;
    float savedEditorHeight = 0.0f;

    // Audio-thread state. Touched elsewhere only by prepareToPlay (which hosts
    // never run alongside processBlock) and by tests on the audio side.
    SynthVoiceA voiceA;
    SynthVoiceB voiceB;
    int heldKeyCount = 0;
    HeldKeyTable heldNotes;
    float pitchBend = 0.5f;

    // MIDI learn
    // The audio thread passes every incoming message to
    // handleMidiLearnMessage; the editor starts and cancels a learn on the
    // message thread, where the timer ends one that got no controller.
    void handleMidiLearnMessage (const juce::MidiMessage&) noexcept;
    void handleMidiLearnMessage (const juce::MidiMessageMetadata&) noexcept;
    void startMidiLearn (const juce::String& parameterID);
    void cancelMidiLearn();
    std::optional<int> getMidiBinding (const juce::String& parameterID) const; // any thread
    juce::String getLearnTarget() const;                                        // any thread; "" when none
    MidiLearn midiLearn { parameters };

    // Phrase
    // The message thread generates, starts and stops; the audio thread plays
    // its own copy in `phrasePlayer`, which also owns the sounding flags.
    void generatePhrase (int root);
    void startPhrase();
    void stopPhrase();
    void playPhrase (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi);

    std::atomic<bool> phraseRunning { false };   // set by start/stop, read by the editor
    std::vector<PhraseStep> phraseSteps;         // message thread (the MIDI-file drag-out)
    int rootNote = -1;                           // message thread; -1 until a phrase exists
    bool accentsEnabled = true;                  // message thread: generator options
    bool slidesEnabled = true;
    bool restsEnabled = false;
    bool lastStepSlid = false;                   // message thread: generator memory
    bool lastStepRested = false;
    PhrasePlayer phrasePlayer;                   // audio thread

private:
    struct MidiEvent
    {
        std::array<juce::uint8, 3> bytes {};
        int size = 0;
    };

    void applyCommand (const AudioCommand&);
    void applyPendingCommands();
    void prepareVoices (double sampleRate);
    void releaseAllKeys();
    void publishKeyState();

    void readPlayHead (double& sixteenthSeconds, double& beatPosition);
    void updateBeatFlags (double beatPosition);
    void applyEvent (const juce::uint8* data, int size);
    void noteOn (int note, int velocity);
    void noteOff (int note);
    void returnToKey (int note);
    void releaseEveryKey();
    static constexpr int allSoundOffController = 120;
    static constexpr int allNotesOffController = 123;
    void captureSample (double sample) noexcept;
    void renderChannelZero (juce::AudioBuffer<double>&, const juce::MidiBuffer&, double sixteenthSeconds);

    AudioCommandQueue commands;
    std::atomic<int> publishedHeldKeyCount { 0 };

    std::array<std::atomic<float>*, ParameterIds::count> rawParameters {};

    // Events the one-per-sample rule could not reach before the block ended:
    // they lead the next block, so no note-off is ever lost.
    static constexpr int maxCarriedEvents = 512;
    std::array<MidiEvent, maxCarriedEvents> carriedEvents {};
    int numCarriedEvents = 0;

    Waveform captureBuffer {};
    int captureWritePos = 0;

    juce::AudioBuffer<double> doublePrecisionBuffer;
    juce::MidiBuffer blockMidi;

    // Phrase: the latest generated phrase on its way to the audio thread.
    TripleBuffer<PhrasePlayer::Phrase> phraseHandover;

    // Update check
    // One background question to the maker's server per instance. The
    // destructor cancels it and joins the thread before anything else goes.
public:
    void startUpdateCheck();
    std::atomic<bool> updateAvailable { false }; // any thread reads; only the check writes

private:
    void checkForUpdate();
    void stopUpdateCheck();

    std::atomic<bool> updateCheckStarted { false };
    UpdateRequest updateRequest { UpdateServer::forNewCheck() };
    std::thread updateCheckThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneAudioProcessor)
};
