#pragma once

#include <juce_core/juce_core.h>

// The About box's and the update prompt's texts, and which of the two a
// click opens. Japanese when the display language begins with "ja" (case
// sensitive, as the system reports it), English otherwise.
namespace DialogTexts
{
    bool isJapanese (const juce::String& displayLanguage);

    // The same in every language.
    constexpr const char* aboutButton = "  OK  ";

    struct About
    {
        juce::String title, message, button;
    };

    struct UpdatePrompt
    {
        juce::String title, message, openButton, laterButton;
    };

    // Button results of the prompt; 0 is a dismissal without a button.
    constexpr int openWebSiteResult = 1;
    constexpr int checkLaterResult = 2;
    constexpr int aboutOkResult = 1;

    About about (const juce::String& displayLanguage);
    UpdatePrompt updatePrompt (const juce::String& displayLanguage);

    enum class Dialog
    {
        about,
        updatePrompt
    };

    // While an update is known, both the logo and the notice offer it.
    Dialog dialogFor (bool updateAvailable);
}
