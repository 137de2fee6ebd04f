#include "PhrasePlayer.h"

#include <cmath>

namespace
{
    constexpr double alignmentWindow = 0.01; // beats
    constexpr double silenceThreshold = 3.9; // beats into a four-beat group
}

PhrasePlayer::Phrase PhrasePlayer::Phrase::from (const std::vector<PhraseStep>& source) noexcept
{
    Phrase result;
    result.size = (int) juce::jmin (source.size(), result.steps.size());
    for (int i = 0; i < result.size; ++i)
    {
        result.steps[(size_t) i] = source[(size_t) i];
        result.steps[(size_t) i].sounding = false;
    }
    return result;
}

void PhrasePlayer::setPhrase (const Phrase& newPhrase) noexcept
{
    phrase = newPhrase;
    clearSounding();
}

void PhrasePlayer::start() noexcept
{
    running = true;
    phraseStopHandled = false;
    barSyncDone = false;

    // With the host playing, the next on-beat block lines the position up.
    if (! hostWasPlaying)
        phraseTicks = 0.0;
}

void PhrasePlayer::stop() noexcept
{
    running = false;
    phraseTicks = 0.0;
}

void PhrasePlayer::clearSounding() noexcept
{
    for (int i = 0; i < phrase.size; ++i)
        phrase.steps[(size_t) i].sounding = false;
}

void PhrasePlayer::followHost (const juce::AudioPlayHead::PositionInfo& position, KeyRelease& release) noexcept
{
    // Like the voices, the player counts a stopped or broken host clock as
    // 120 BPM: a NaN or negative tempo would stall or poison its position.
    if (const auto bpm = position.getBpm())
        phraseBpm = (std::isfinite (*bpm) && *bpm > 0.0) ? *bpm : 120.0;

    const bool wasPlaying = hostWasPlaying;
    hostWasPlaying = position.getIsPlaying();

    if (hostWasPlaying)
    {
        // A position that is not finite counts as none: it would make the
        // phrase's own position NaN, silent until the host plays again.
        if (const auto ppq = position.getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
        {
            double x = std::fmod (*ppq, 4.0);
            if (x < 0.0)
                x += 4.0;
            if (x >= 4.0) // a tiny negative position rounds up to 4
                x = 0.0;

            hostBeatInFour = x;
            const double whole = std::floor (x);
            const double fraction = x - whole;

            // Snap to the host's beat once per bar; between beats, only the
            // very first time, so a player started mid-beat is not left adrift.
            if (fraction < alignmentWindow)
            {
                if (! barSyncDone)
                {
                    phraseTicks = whole * ticksPerBeat;
                    barSyncDone = true;
                }
            }
            else if (! barSyncDone && ! startSyncDone)
            {
                phraseTicks = x * ticksPerBeat;
                startSyncDone = true;
            }
        }

        // The host just started: notes held from the free-running phrase
        // would otherwise block their steps from sounding again.
        if (! wasPlaying && phrase.size > 0)
        {
            release.heldKeys = true;
            clearSounding();
        }
    }

    // A bar of no beats has no length to wrap at.
    if (const auto signature = position.getTimeSignature())
        if (signature->numerator > 0)
            beatsPerBar = signature->numerator;
}

PhrasePlayer::KeyRelease PhrasePlayer::renderBlock (int numSamples, double sampleRate,
                                                    const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                                                    juce::MidiBuffer& midi) noexcept
{
    KeyRelease release;

    if (! running)
    {
        // Released once after a stop, without note-offs: the keys are dropped
        // directly, so nothing is left waiting for an event.
        if (phrase.size == 0 || phraseStopHandled)
            return release;

        release.heldKeys = true;
        release.gates = true;
        clearSounding();
        hostWasPlaying = false;
        phraseStopHandled = true;
        return release;
    }

    if (position.hasValue())
        followHost (*position, release);

    const double pos = std::fmod (phraseTicks / ticksPerBeat, (double) beatsPerBar);
    const double samplesPerBeat = 60.0 / phraseBpm * sampleRate;
    const double blockBeats = ((double) numSamples / sampleRate) * (phraseBpm / 60.0);
    const double windowEnd = pos + blockBeats;

    // Rounding can push an offset computed for a beat inside the window onto
    // the block length; such an event belongs on the last sample.
    auto offsetOf = [&] (double beat) { return juce::jmin ((int) ((beat - pos) * samplesPerBeat), numSamples - 1); };

    // The last tenth of a four-beat group is kept silent while the host
    // plays; a host stopped there leaves the phrase (and the keys) alone.
    const bool silent = hostWasPlaying && hostBeatInFour > silenceThreshold;

    for (int i = 0; i < phrase.size; ++i)
    {
        auto& step = phrase.steps[(size_t) i];

        if (silent)
        {
            release.heldKeys = release.gates = release.legatoAndAccent = true;
            step.sounding = false;
            continue;
        }

        const double startBeat = step.start * beatsPerBar;
        const double endBeat = (step.start + step.length) * beatsPerBar;

        if (pos <= startBeat && startBeat < windowEnd && ! step.sounding)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, step.note & 0x7f, (juce::uint8) step.velocity),
                           offsetOf (startBeat));
            step.sounding = true;
        }

        if (pos <= endBeat && endBeat < windowEnd)
        {
            midi.addEvent (juce::MidiMessage::noteOff (1, step.note & 0x7f), offsetOf (endBeat));
            step.sounding = false;
        }
    }

    phraseTicks += numSamples / (samplesPerBeat / ticksPerBeat);
    if (phraseTicks >= beatsPerBar * ticksPerBeat)
    {
        phraseTicks = 0.0;
        barSyncDone = false;
    }

    return release;
}
