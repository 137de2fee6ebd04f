// What the editor's buttons and knobs do. Everything here runs on the
// message thread and reaches the audio side only through the processor's
// operations.
#include "KorvaneAudioProcessorEditor.h"

namespace
{
    constexpr int learnTimeoutMs = 5000;
}

void KorvaneAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    for (int i = 0; i < learnButtons.size(); ++i)
    {
        if (button == learnButtons[i])
        {
            learnClicked (i);
            return;
        }
    }

    if (button == diabloButton.get())
        diabloClicked();
    else if (button == displayButton.get())
        displayClicked();
    else if (button == &logoButton || button == &notificationButton)
        showAboutOrUpdatePrompt();
}

void KorvaneAudioProcessorEditor::learnClicked (int index)
{
    // A click while a learn is pending only ends it, whichever toggle it was.
    if (isLearning)
    {
        endMidiLearn();
        display->hideLearningBanner();
        return;
    }

    audioProcessor.startMidiLearn (parameterIDs[(size_t) index]);
    isLearning = true;
    learnButtons[index]->setToggleState (true, juce::dontSendNotification);
    midiTimer.startTimer (learnTimeoutMs);
    display->showLearningBanner();
}

void KorvaneAudioProcessorEditor::endMidiLearn()
{
    midiTimer.stopTimer();
    audioProcessor.cancelMidiLearn();
    isLearning = false;
    display->hideLearningBanner();

    for (auto* b : learnButtons)
        if (b->getToggleState())
            b->setToggleState (false, juce::dontSendNotification);
}

void KorvaneAudioProcessorEditor::diabloClicked()
{
    if (diabloParameter == nullptr)
        return;

    // From the parameter, not the toggle: the switch's picture may lag
    // behind host automation by a tick.
    diabloParameter->beginChangeGesture();
    const bool newState = diabloParameter->getValue() == 0.0f;
    diabloParameter->setValueNotifyingHost (newState ? 1.0f : 0.0f);
    diabloButton->setToggleState (newState, juce::dontSendNotification);
    diabloParameter->endChangeGesture();
}

void KorvaneAudioProcessorEditor::displayClicked()
{
    if (audioProcessor.hostPlaying.load (std::memory_order_relaxed))
        display->toggleScene();
}

void KorvaneAudioProcessorEditor::runStopStateChanged()
{
    // Called on every change of the button's state, mouse-over included.
    const bool on = runStopButton.getToggleState();
    const bool running = audioProcessor.phraseRunning.load (std::memory_order_relaxed);

    if (on)
    {
        if (audioProcessor.phraseSteps.empty())
            audioProcessor.generatePhrase ((int) keySlider.getValue());
        if (! running)
            audioProcessor.startPhrase();
    }
    else if (running)
    {
        audioProcessor.stopPhrase();
    }

    repaint();
}

void KorvaneAudioProcessorEditor::generateClicked()
{
    audioProcessor.generatePhrase ((int) keySlider.getValue());
    repaint();
}

void KorvaneAudioProcessorEditor::resetClicked()
{
    audioProcessor.resetVoices();
    repaint();
}
