/*
 * Checks the plain text tables behind the two dialogs without making any window. It covers which
 * language codes get Japanese, the line layout of the About text in both languages, the exact
 * strings of the update prompt, and which dialog the update flag picks.
 */
#include "DialogTexts.h"

#include <gtest/gtest.h>

namespace
{
    // The expected Japanese strings are UTF-8 literals; building them with fromUTF8 lets them
    // compare equal to the juce::String values the texts return.
    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }
}

TEST (DialogTexts, JapaneseOnlyForLanguagesBeginningWithLowerCaseJa)
{
    // The match is case-sensitive and needs the code to begin with lower-case ja. So JA and Ja-JP
    // fall back to English, and an empty code does too.
    const std::pair<const char*, bool> cases[] {
        { "ja-JP", true }, { "ja", true }, { "JA", false }, { "Ja-JP", false },
        { "en-US", false }, { "zh-CN", false }, { "de-DE", false }, { "", false },
    };

    for (const auto& [language, japanese] : cases)
    {
        // Each case checks the predicate and two texts that follow it, so about or updatePrompt
        // choosing the language differently from isJapanese shows up here.
        EXPECT_EQ (DialogTexts::isJapanese (language), japanese) << language;
        EXPECT_EQ (DialogTexts::about (language).title, japanese ? utf8 ("Korvaneについて") : "About Korvane") << language;
        EXPECT_EQ (DialogTexts::updatePrompt (language).openButton, japanese ? utf8 ("はい") : "Yes, open the webpage")
            << language;
    }
}

TEST (DialogTexts, AboutTextIsVersionCreditsAndCopyright)
{
    const char* const englishLabels[] { "Sound design : ", "UI Design : ", "Rave Dance : ", "Development : ", "Distribute : " };
    const char* const japaneseLabels[] { "サウンドデザイン : ", "UIデザイン : ", "Rave Dance : ", "開発 : ", "販売 : " };

    const auto english = DialogTexts::about ("en-US");
    const auto japanese = DialogTexts::about ("ja-JP");

    for (const auto* about : { &english, &japanese })
    {
        const auto& labels = about == &english ? englishLabels : japaneseLabels;
        // Nine lines are expected: the version, a blank line, five credit lines, a blank line and
        // a last non-empty line, with no newline after it.
        const auto lines = juce::StringArray::fromLines (about->message);

        ASSERT_EQ (lines.size(), 9) << about->message;
        EXPECT_TRUE (about->message.startsWith ("Version:2.0.0\n\n"));
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_TRUE (lines[2 + i].startsWith (utf8 (labels[i]))) << lines[2 + i];
            // A line holding only its label fails here, because each credit needs a name after the
            // label.
            EXPECT_GT (lines[2 + i].length(), utf8 (labels[i]).length()) << "no name after " << labels[i];
        }
        EXPECT_EQ (lines[7], "");
        EXPECT_TRUE (lines[8].isNotEmpty());
        EXPECT_FALSE (about->message.endsWithChar ('\n'));
        EXPECT_EQ (about->button, "  OK  ");
    }

    EXPECT_EQ (juce::StringArray::fromLines (english.message)[8], juce::StringArray::fromLines (japanese.message)[8]);
}

TEST (DialogTexts, UpdatePromptInBothLanguages)
{
    const auto english = DialogTexts::updatePrompt ("en-US");
    EXPECT_EQ (english.title, "New Korvane is released");
    EXPECT_EQ (english.message, "Do you want to get the new version ? ");
    EXPECT_EQ (english.openButton, "Yes, open the webpage");
    EXPECT_EQ (english.laterButton, "No, check later");

    const auto japanese = DialogTexts::updatePrompt ("ja-JP");
    EXPECT_EQ (japanese.title, utf8 ("新しいバージョンのKorvaneがリリースされています"));
    EXPECT_EQ (japanese.message, utf8 ("Webサイトから新しいバージョンを入手しますか？ "));
    EXPECT_EQ (japanese.openButton, utf8 ("はい"));
    EXPECT_EQ (japanese.laterButton, utf8 ("いいえ"));
}

TEST (DialogTexts, TheUpdateFlagChoosesThePrompt)
{
    EXPECT_EQ (DialogTexts::dialogFor (false), DialogTexts::Dialog::about);
    EXPECT_EQ (DialogTexts::dialogFor (true), DialogTexts::Dialog::updatePrompt);
}
