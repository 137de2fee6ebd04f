#include "EditorFixture.h"
#include "MessagePump.h"

// The LEARN toggles, RUN/STOP and the reset as a user drives them: a click
// flips a toggle's state before the editor hears of it.
namespace
{
    void click (juce::Button& b) { b.setToggleState (! b.getToggleState(), juce::sendNotificationSync); }
}

TEST_F (EditorTest, EveryLearnClickWhilePendingEndsTheLearnWithAllTogglesOff)
{
    struct Case
    {
        const char* first;
        const char* second;
    };

    auto& e = openEditor();
    auto& display = recordDisplay();

    for (const auto& c : { Case { "cutoff", "cutoff" }, Case { "cutoff", "decay" }, Case { "osc", "output" } })
    {
        SCOPED_TRACE (testing::Message() << c.first << " then " << c.second);

        click (Access::learn (e, c.first));
        EXPECT_EQ (processor->getLearnTarget(), c.first);
        EXPECT_TRUE (Access::learn (e, c.first).getToggleState());
        EXPECT_TRUE (display.bannerVisible);

        click (Access::learn (e, c.second));
        EXPECT_EQ (processor->getLearnTarget(), "");
        EXPECT_FALSE (Access::isLearning (e));
        EXPECT_FALSE (display.bannerVisible);
        for (auto id : { c.first, c.second })
            EXPECT_FALSE (Access::learn (e, id).getToggleState()) << id;
    }
}

// What a host hears of a diablo click: one gesture around one value, so the
// click is one automation point and one undo step.
TEST_F (EditorTest, DiabloClickIsOneHostGesture)
{
    struct HostEars final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            heard.add ("value " + juce::String (index) + " " + juce::String (value));
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            heard.add ("begin " + juce::String (index));
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            heard.add ("end " + juce::String (index));
        }
        juce::StringArray heard;
    } host;

    auto& e = openEditor();
    const auto index = juce::String (processor->parameters.getParameter ("diablo")->getParameterIndex());
    processor->addListener (&host);

    click (Access::diablo (e));
    click (Access::diablo (e));
    processor->removeListener (&host);

    const juce::StringArray expected { "begin " + index, "value " + index + " 1", "end " + index,
                                       "begin " + index, "value " + index + " 0", "end " + index };
    EXPECT_EQ (host.heard, expected);
}

// Both 5000 ms time-outs run for real: the processor's, started first, fires
// first and unbinds a parameter that got no controller; the editor's then
// ends its display. Two instances run side by side to share the wait.
TEST_F (EditorTest, ALearnEndsByItselfAfterItsTimeOut)
{
    UpdateCheckTesting::ScopedThreadStartFailure noUpdateCheck;
    auto answeredProcessor = std::make_unique<KorvaneAudioProcessor>();
    std::unique_ptr<KorvaneAudioProcessorEditor> answeredEditor (
        static_cast<KorvaneAudioProcessorEditor*> (answeredProcessor->createEditor()));

    auto& silent = openEditor();
    auto& silentDisplay = recordDisplay();
    auto answeredDisplayOwner = std::make_unique<RecordingDisplay>();
    auto& answeredDisplay = *answeredDisplayOwner;
    Access::setDisplay (*answeredEditor, std::move (answeredDisplayOwner));

    ASSERT_EQ (processor->getMidiBinding ("cutoff"), 74);
    const auto started = juce::Time::getMillisecondCounter();
    click (Access::learn (silent, "cutoff"));
    click (Access::learn (*answeredEditor, "resonance"));

    // The answered learn binds at once but keeps its toggle and banner.
    answeredProcessor->handleMidiLearnMessage (juce::MidiMessage::controllerEvent (1, 20, 64));
    EXPECT_EQ (answeredProcessor->getMidiBinding ("resonance"), 20);
    EXPECT_TRUE (Access::learn (*answeredEditor, "resonance").getToggleState());
    EXPECT_TRUE (answeredDisplay.bannerVisible);

    const auto bothEnded = [&] { return ! Access::isLearning (silent) && ! Access::isLearning (*answeredEditor); };
    ASSERT_TRUE (pumpMessagesUntil (bothEnded, patienceMs));
    EXPECT_GE (juce::Time::getMillisecondCounter() - started, 4900u);

    EXPECT_EQ (processor->getMidiBinding ("cutoff"), std::nullopt);
    EXPECT_FALSE (Access::learn (silent, "cutoff").getToggleState());
    EXPECT_FALSE (silentDisplay.bannerVisible);

    EXPECT_EQ (answeredProcessor->getMidiBinding ("resonance"), 20);
    EXPECT_FALSE (Access::learn (*answeredEditor, "resonance").getToggleState());
    EXPECT_FALSE (answeredDisplay.bannerVisible);

    answeredEditor.reset();
}

// The framework reports every state change (mouse over, press) to RUN/STOP;
// when the toggle and the player agree, nothing but a repaint follows.
TEST_F (EditorTest, RunStopStateChangesThatAgreeWithThePlayerChangeNothing)
{
    auto& e = openEditor();
    auto& runStop = Access::runStop (e);

    runStop.onStateChange();
    EXPECT_TRUE (processor->phraseSteps.empty());
    EXPECT_FALSE (processor->phraseRunning);

    click (runStop);
    ASSERT_TRUE (processor->phraseRunning);
    const auto notes = [this]
    {
        std::vector<std::pair<int, double>> n;
        for (const auto& s : processor->phraseSteps)
            n.emplace_back (s.note, s.start);
        return n;
    };
    const auto before = notes();
    const auto root = processor->rootNote;

    for (int i = 0; i < 3; ++i)
        runStop.onStateChange();
    EXPECT_TRUE (processor->phraseRunning);
    EXPECT_EQ (notes(), before);
    EXPECT_EQ (processor->rootNote, root);
}

TEST_F (EditorTest, ResetForgetsTheHeldKeys)
{
    processor->setPlayConfigDetails (0, 2, 48000.0, 256);
    processor->prepareToPlay (48000.0, 256);
    const auto block = [this] (juce::MidiBuffer midi)
    {
        juce::AudioBuffer<double> buffer (2, 256);
        buffer.clear();
        processor->processBlock (buffer, midi);
    };

    auto& e = openEditor();
    juce::MidiBuffer held;
    held.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);
    held.addEvent (juce::MidiMessage::noteOn (1, 43, (juce::uint8) 100), 10);
    block (held);
    ASSERT_EQ (processor->getHeldKeyCount(), 2);

    Access::reset (e).onClick();
    EXPECT_EQ (processor->getHeldKeyCount(), 0);

    juce::MidiBuffer released;
    released.addEvent (juce::MidiMessage::noteOff (1, 40), 0);
    block (released);
    EXPECT_EQ (processor->getHeldKeyCount(), 0);
}
