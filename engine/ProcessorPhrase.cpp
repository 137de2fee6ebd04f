/*
 * Builds new phrases on the calling thread and hands them to the audio thread, which plays them in
 * playPhrase. A finished phrase goes through the triple buffer; start, stop and new-phrase
 * requests follow as commands on a queue. The atomics stored here let the other side read the
 * running and held-key state without a lock.
 */
#include "KorvaneAudioProcessor.h"

void KorvaneAudioProcessor::generatePhrase (int root)
{
    rootNote = clampPhraseRoot (root);

    juce::Random random; // seeded from the system: every call gives a new phrase
    // The generator reads and updates whether the previous phrase's last step slid or rested;
    // storing them back lets the next phrase continue from this one.
    PhraseMemory memory { lastStepSlid, lastStepRested };
    phraseSteps = generatePhraseSteps (rootNote, { accentsEnabled, slidesEnabled, restsEnabled }, memory,
                                       accentActive, random);
    lastStepSlid = memory.lastStepSlid;
    lastStepRested = memory.lastStepRested;

    // Fill the writer slot first, then publish, so the audio thread only ever reads a whole
    // phrase.
    phraseHandover.writeBuffer() = PhrasePlayer::Phrase::from (phraseSteps);
    phraseHandover.publish();

    // The audio thread drops the sounding note along with the old phrase.
    publishedHeldKeyCount.store (0, std::memory_order_relaxed);
    commands.push ({ AudioCommand::Kind::newPhrase });
}

void KorvaneAudioProcessor::startPhrase()
{
    // Without a phrase yet, start from the lowest key of the editor's range.
    if (phraseSteps.empty())
        generatePhrase (rootNote >= 0 ? rootNote : 48);

    phraseRunning.store (true, std::memory_order_relaxed);
    commands.push ({ AudioCommand::Kind::startPhrase });
}

void KorvaneAudioProcessor::stopPhrase()
{
    phraseRunning.store (false, std::memory_order_relaxed);
    commands.push ({ AudioCommand::Kind::stopPhrase });
}

void KorvaneAudioProcessor::playPhrase (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (phrasePlayer.isRunning())
        if (auto* head = getPlayHead())
            position = head->getPosition();

    // The player reports which kinds of state it released in this block; each flag clears that
    // state below.
    const auto release = phrasePlayer.renderBlock (buffer.getNumSamples(), getSampleRate(), position, midi);

    if (release.heldKeys)
    {
        heldNotes.clear();
        heldKeyCount = 0;
        publishKeyState();
    }
    if (release.gates)
    {
        voiceA.clearGate();
        voiceB.clearGate();
    }
    if (release.legatoAndAccent)
    {
        legatoActive.store (false, std::memory_order_relaxed);
        accentActive.store (false, std::memory_order_relaxed);
    }
}
