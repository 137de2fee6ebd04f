// The About box and the update prompt. Both are shown modally without
// blocking: the framework calls back on the message thread when one closes.
#include "KorvaneAudioProcessorEditor.h"

#include "DialogTexts.h"

#ifndef KORVANE_WEBSITE_URL
 #error "KORVANE_WEBSITE_URL (the maker's home page) is set by the build"
#endif

void KorvaneAudioProcessorEditor::showAboutOrUpdatePrompt()
{
    // Read at every call, so a change of language shows at the next one.
    const auto language = juce::SystemStats::getDisplayLanguage();
    const auto about = DialogTexts::about (language);

    if (DialogTexts::dialogFor (audioProcessor.updateAvailable.load()) == DialogTexts::Dialog::about)
    {
        openAboutBox (about.title, about.message);
        return;
    }

    const auto texts = DialogTexts::updatePrompt (language);
    updatePrompt = std::make_unique<juce::AlertWindow> (texts.title, juce::String(),
                                                        juce::MessageBoxIconType::WarningIcon, nullptr);
    updatePrompt->addButton (texts.openButton, DialogTexts::openWebSiteResult);
    updatePrompt->addButton (texts.laterButton, DialogTexts::checkLaterResult);
    updatePrompt->setMessage (texts.message);

    // The window dies with the editor, but the framework still delivers its
    // result afterwards (as 0): the callback must not reach a deleted editor.
    const juce::Component::SafePointer<KorvaneAudioProcessorEditor> editor (this);
    const auto updatePromptFinished = [editor, about] (int result)
    {
        if (editor == nullptr)
            return;

        if (auto* window = editor->updatePrompt.get())
        {
            window->exitModalState (result);
            window->setVisible (false);
        }

        if (result == DialogTexts::openWebSiteResult)
            editor->launchWebSite (juce::URL (KORVANE_WEBSITE_URL));
        else
            editor->openAboutBox (about.title, about.message);
    };

    updatePrompt->enterModalState (true, juce::ModalCallbackFunction::create (updatePromptFinished), false);
    updatePrompt->grabKeyboardFocus();
}

void KorvaneAudioProcessorEditor::openAboutBox (const juce::String& title, const juce::String& message)
{
    aboutBox = std::make_unique<juce::AlertWindow> (title, juce::String(), juce::MessageBoxIconType::NoIcon, nullptr);
    aboutBox->addButton (DialogTexts::aboutButton, DialogTexts::aboutOkResult);
    aboutBox->setMessage (message);

    const juce::Component::SafePointer<KorvaneAudioProcessorEditor> editor (this);
    const auto aboutBoxFinished = [editor] (int result)
    {
        if (editor == nullptr)
            return;

        if (auto* window = editor->aboutBox.get())
        {
            window->exitModalState (result);
            window->setVisible (false);
        }
    };

    aboutBox->enterModalState (true, juce::ModalCallbackFunction::create (aboutBoxFinished), false);
    aboutBox->grabKeyboardFocus();
}
