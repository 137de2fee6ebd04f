/*
 * Drives the real About box and update prompt through the editor's logo and notice buttons, and
 * checks the AlertWindows that reach the desktop. The helpers find alert windows among the
 * desktop's components, read their TextButton labels, and press a button and pump messages until
 * the window hides. SetUp gives the editor a launcher that only records URLs in launched. TearDown
 * destroys the editor before delivering queued messages, so the results of windows still pending
 * arrive with no editor present.
 */
#include "DialogTexts.h"
#include "EditorFixture.h"
#include "MessagePump.h"
#include "XDisplay.h"

// The About box and the update prompt as real windows. They need a display:
// scripts/test.sh runs these under xvfb-run; without one they skip.
namespace
{
    // Hidden windows are included, unlike in visibleAlertWindows; counting both is how a reused
    // window is told from a new one.
    std::vector<juce::AlertWindow*> alertWindows()
    {
        std::vector<juce::AlertWindow*> result;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* w = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
                result.push_back (w);
        return result;
    }

    std::vector<juce::AlertWindow*> visibleAlertWindows()
    {
        auto all = alertWindows();
        all.erase (std::remove_if (all.begin(), all.end(), [] (auto* w) { return ! w->isVisible(); }), all.end());
        return all;
    }

    // Only TextButton children are collected, in child order, so expectations list the labels in
    // the order the window holds them.
    juce::StringArray buttonTexts (juce::AlertWindow& w)
    {
        juce::StringArray texts;
        for (auto* child : w.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
                texts.add (b->getButtonText());
        return texts;
    }

    // The editor's callback for a dialog's result hides the dialog and then
    // acts on the result, all in one go: once it is hidden, the result has
    // been acted on.
    void waitUntilHidden (juce::AlertWindow& w)
    {
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! w.isVisible(); }, patienceMs)) << "the dialog stayed open";
    }

    // Clicks the window's button as a user would, and lets the callback run.
    void answer (juce::AlertWindow& w, const juce::String& buttonText)
    {
        for (auto* child : w.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == buttonText)
            {
                // JUCE's triggerClick acts asynchronously, so the dialog's result only arrives
                // while waitUntilHidden pumps messages.
                b->triggerClick();
                waitUntilHidden (w);
                return;
            }
        ADD_FAILURE() << "no button " << buttonText;
    }
}

class DialogWindowTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // Skipping before EditorTest::SetUp means no processor is made when there is no display.
        if (! openDisplay())
            GTEST_SKIP() << "no display: run under xvfb-run";

        EditorTest::SetUp();
        // Each editor these tests open gets this recorder in place of its launcher, so choosing to
        // open the page only adds the URL to launched.
        openEditor().launchWebSite = [this] (const juce::URL& url) { launched.add (url.toString (true)); };
    }

    void TearDown() override
    {
        EditorTest::TearDown();
        deliverQueuedMessages();   // the results of windows that went with the editor
    }

    // The editor builds its dialogs from the system's display language, so the expected texts are
    // fetched for that same language rather than fixed to one.
    const juce::String language = juce::SystemStats::getDisplayLanguage();
    juce::StringArray launched;
};

TEST_F (DialogWindowTest, WithoutAnUpdateTheLogoOpensTheAboutBox)
{
    const auto texts = DialogTexts::about (language);

    // Two rounds, so a fresh request after OK must show the box again.
    for (int request = 0; request < 2; ++request)
    {
        editor->buttonClicked (&Access::logo (*editor));

        const auto visible = visibleAlertWindows();
        ASSERT_EQ (visible.size(), 1u);
        auto& about = *visible[0];
        EXPECT_EQ (about.getName(), texts.title);
        EXPECT_TRUE (about.getDescription().endsWith (texts.message));
        EXPECT_EQ (about.getAlertType(), juce::MessageBoxIconType::NoIcon);
        EXPECT_EQ (buttonTexts (about), juce::StringArray ("  OK  "));

        answer (about, "  OK  ");
        EXPECT_FALSE (about.isVisible());

        // A second request replaces the hidden window rather than adding one.
        EXPECT_EQ (alertWindows().size(), 1u);
    }
    EXPECT_TRUE (launched.isEmpty());
}

TEST_F (DialogWindowTest, WithAnUpdateTheLogoAndTheNoticeOfferTheWebSite)
{
    const auto prompt = DialogTexts::updatePrompt (language);
    const auto about = DialogTexts::about (language);
    processor->updateAvailable = true;

    struct Case
    {
        bool fromNotice;
        int result; // 1 open, 2 later, 0 dismissed without a button
    };

    // The cases cover open from the logo and from the notice, later from the logo, and a plain
    // dismissal from the notice.
    for (const auto& c : { Case { false, 1 }, Case { true, 1 }, Case { false, 2 }, Case { true, 0 } })
    {
        SCOPED_TRACE (testing::Message() << (c.fromNotice ? "notice" : "logo") << ", result " << c.result);
        launched.clear();
        editor->buttonClicked (c.fromNotice ? &Access::notice (*editor) : &Access::logo (*editor));

        auto visible = visibleAlertWindows();
        ASSERT_EQ (visible.size(), 1u);
        auto& window = *visible[0];
        EXPECT_EQ (window.getName(), prompt.title);
        EXPECT_TRUE (window.getDescription().endsWith (prompt.message));
        EXPECT_EQ (window.getAlertType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (buttonTexts (window), juce::StringArray (prompt.openButton, prompt.laterButton));

        if (c.result == 1)
            answer (window, prompt.openButton);
        else if (c.result == 2)
            answer (window, prompt.laterButton);
        else
        {
            // exitModalState(0) closes the window as no button does, giving the result 0.
            window.exitModalState (0);
            waitUntilHidden (window);
        }

        EXPECT_FALSE (window.isVisible());
        visible = visibleAlertWindows();
        if (c.result == 1)
        {
            // Only the open choice launches the page and leaves no dialog. Later and dismissal
            // hand over to the About box, which is answered so the next case starts with nothing
            // visible.
            EXPECT_EQ (launched, juce::StringArray (KORVANE_WEBSITE_URL));
            EXPECT_TRUE (visible.empty());
        }
        else
        {
            EXPECT_TRUE (launched.isEmpty());
            ASSERT_EQ (visible.size(), 1u);
            EXPECT_EQ (visible[0]->getName(), about.title);
            answer (*visible[0], "  OK  ");
        }
    }
}

TEST_F (DialogWindowTest, ClosingTheEditorWithADialogOpenIsHarmless)
{
    for (const bool update : { true, false })
    {
        processor->updateAvailable = update;
        // The first pass ends with editor null, so the second pass reopens it with the same
        // recorder.
        if (editor == nullptr)
            openEditor().launchWebSite = [this] (const juce::URL& url) { launched.add (url.toString (true)); };

        editor->buttonClicked (&Access::logo (*editor));
        ASSERT_EQ (visibleAlertWindows().size(), 1u);

        // The framework still delivers the dismissed window's result, after
        // the editor is gone.
        editor.reset();
        EXPECT_TRUE (deliverQueuedMessages());

        // Whether the update prompt or the About box was open, destroying the editor and
        // delivering its result leaves no alert window and launches nothing.
        EXPECT_TRUE (alertWindows().empty());
        EXPECT_TRUE (launched.isEmpty());
    }
}
