#include "DialogTexts.h"

namespace DialogTexts
{
    namespace
    {
        // Name and version come from the plug-in's build settings.
        const char* const productName = JucePlugin_Name;
        const char* const version = JucePlugin_VersionString;

        // Text with non-ASCII characters; the framework reads plain char
        // strings as ASCII.
        juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

        struct Credit
        {
            const char* english;
            const char* japanese;
            const char* name;
        };

        // Each entry pairs a role label in both languages with the credited name; their order here
        // is the order of lines in the About message.
        const Credit credits[] {
            { "Sound design : ", "サウンドデザイン : ", "VELTO-AUDIO" },
            { "UI Design : ", "UIデザイン : ", "VELTO-AUDIO" },
            { "Rave Dance : ", "Rave Dance : ", "VELTO-AUDIO" },
            { "Development : ", "開発 : ", "VELTO-AUDIO" },
            { "Distribute : ", "販売 : ", "VELTO-AUDIO" },
        };

        const char* const copyrightLine = "Copyright (C) VELTO-AUDIO. All rights reserved.";
    }

    // A case-sensitive prefix test: "ja-JP" and "ja" give Japanese, "JA" gives English.
    bool isJapanese (const juce::String& displayLanguage) { return displayLanguage.startsWith ("ja"); }

    About about (const juce::String& displayLanguage)
    {
        const bool japanese = isJapanese (displayLanguage);

        juce::String message;
        message << "Version:" << version << "\n\n";
        for (const auto& credit : credits)
            message << utf8 (japanese ? credit.japanese : credit.english) << credit.name << "\n";
        message << "\n" << copyrightLine;

        // The Japanese title appends a suffix to the product name; the English one puts "About "
        // before it.
        return { japanese ? productName + utf8 ("について") : juce::String ("About ") + productName,
                 message,
                 aboutButton };
    }

    UpdatePrompt updatePrompt (const juce::String& displayLanguage)
    {
        if (isJapanese (displayLanguage))
            return { utf8 ("新しいバージョンの") + productName + utf8 ("がリリースされています"),
                     utf8 ("Webサイトから新しいバージョンを入手しますか？ "),
                     utf8 ("はい"),
                     utf8 ("いいえ") };

        return { juce::String ("New ") + productName + " is released",
                 "Do you want to get the new version ? ",
                 "Yes, open the webpage",
                 "No, check later" };
    }

    // The prompt whenever an update is available, otherwise the About box.
    Dialog dialogFor (bool updateAvailable) { return updateAvailable ? Dialog::updatePrompt : Dialog::about; }
}
