#pragma once

#include "PhraseStep.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// Plays a phrase into a block's MIDI in time with the host. It lives on the
// audio thread: it owns its own copy of the phrase with the sounding flags,
// and its state fields are read and written there only.
class PhrasePlayer
{
public:
    static constexpr int maxSteps = 32;
    static constexpr double ticksPerBeat = 960.0;

    // A phrase in a form the audio thread can copy without allocating.
    struct Phrase
    {
        std::array<PhraseStep, maxSteps> steps {};
        int size = 0;

        static Phrase from (const std::vector<PhraseStep>& source) noexcept;
    };

    // What the owner must do to its keys before the block's events apply.
    struct KeyRelease
    {
        bool heldKeys = false;        // held notes and their count
        bool gates = false;           // both voices' gates, as clearGate does
        bool legatoAndAccent = false; // the legato and accent flags
    };

    void setPhrase (const Phrase& phrase) noexcept;
    void start() noexcept;
    void stop() noexcept;

    // Adds the note-ons and note-offs falling into this block to `midi`.
    // `position` is read only while running; pass none without a play head.
    KeyRelease renderBlock (int numSamples, double sampleRate,
                            const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                            juce::MidiBuffer& midi) noexcept;

    bool isRunning() const noexcept { return running; }
    int numSteps() const noexcept { return phrase.size; }
    const PhraseStep& step (int index) const noexcept { return phrase.steps[(size_t) index]; }

    bool hostWasPlaying = false;
    bool phraseStopHandled = true;
    bool barSyncDone = false;
    bool startSyncDone = false;
    double phraseBpm = 120.0;
    double hostBeatInFour = 0.0;
    double phraseTicks = 0.0;
    int beatsPerBar = 4;

private:
    void followHost (const juce::AudioPlayHead::PositionInfo& position, KeyRelease& release) noexcept;
    void clearSounding() noexcept;

    Phrase phrase;
    bool running = false;
};
