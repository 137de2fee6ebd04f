/*
 * Checks the processor's MIDI learn from the outside. It covers the default controller bindings,
 * how controller values map onto parameters, learning a new controller, retargeting and
 * cancelling, the time-out, and a race between a controller on one thread and the time-out on
 * another. The fixture sends controllers through runBlock as a single block at sample 0 and
 * snapshots every raw parameter value in ParameterIds order. Most tests compare a snapshot taken
 * before a block with one taken after, so a controller that moves the wrong parameter fails with
 * that parameter's id.
 */
#include "ProcessorFixture.h"

#include <thread>

namespace
{
    using Values = std::array<float, ParameterIds::count>;

    class MidiLearnTest : public ProcessorTest
    {
    protected:
        // The channel is 1-based, as juce::MidiMessage::controllerEvent expects, so the default of
        // 1 is the first MIDI channel.
        static juce::MidiMessage cc (int controller, int value, int channel = 1)
        {
            return juce::MidiMessage::controllerEvent (channel, controller, value);
        }

        // One block carrying the messages, in order, all at sample 0.
        void send (std::initializer_list<juce::MidiMessage> messages)
        {
            juce::MidiBuffer midi;
            for (const auto& m : messages)
                midi.addEvent (m, 0);
            runBlock (midi);
        }

        // Reads the parameter's raw atomic value, the one the tests compare, not the host-facing
        // normalised value.
        float valueOf (const char* id) const { return processor->parameters.getRawParameterValue (id)->load(); }

        // Index i of the snapshot is ParameterIds::all[i], so ParameterIds::indexOf gives the slot
        // that expectOthersUnchanged skips.
        Values values() const
        {
            Values v {};
            for (size_t i = 0; i < v.size(); ++i)
                v[i] = valueOf (ParameterIds::all[i]);
            return v;
        }

        // An empty optional means no controller moves the parameter.
        std::optional<int> binding (const char* id) const { return processor->getMidiBinding (id); }
    };

    // Every parameter other than `changed` still holds its value from `before`.
    void expectOthersUnchanged (const Values& before, const Values& after, int changed = -1)
    {
        // With changed left at -1 no index matches, so every parameter is compared.
        for (int i = 0; i < ParameterIds::count; ++i)
        {
            if (i != changed)
            {
                EXPECT_EQ (after[(size_t) i], before[(size_t) i]) << ParameterIds::all[(size_t) i];
            }
        }
    }
}

TEST_F (MidiLearnTest, EachDefaultControllerMovesOnlyItsParameter)
{
    struct Default { const char* id; int controller; };
    const Default defaults[] {
        { "osc", 75 }, { "tune", 76 }, { "detune", 77 }, { "cutoff", 74 }, { "resonance", 71 },
        { "envMod", 19 }, { "decay", 16 }, { "release", 72 }, { "accent", 17 }, { "subAmount", 79 },
        { "drive", 81 }, { "output", 85 }, { "diablo", 83 },
    };

    // "type" starts with no controller, which is why it is missing from the table above.
    EXPECT_FALSE (binding ("type").has_value());

    for (const auto& d : defaults)
    {
        SCOPED_TRACE (d.id);
        EXPECT_EQ (binding (d.id), d.controller);

        // A fresh snapshot each round, because the previous round left its own parameter at 1.0.
        const auto before = values();
        send ({ cc (d.controller, 127) });
        EXPECT_EQ (valueOf (d.id), 1.0f);
        // Only the bound parameter may differ; a controller shared by two parameters would fail
        // here.
        expectOthersUnchanged (before, values(), ParameterIds::indexOf (d.id));
    }
}

TEST_F (MidiLearnTest, ControllerValuesMapOntoTheParameter)
{
    struct Case { int controller; int value; int channel; const char* id; float expected; };
    const Case cases[] {
        { 74, 127, 1, "cutoff", 1.0f },
        { 74, 0, 1, "cutoff", 0.0f },
        { 74, 64, 1, "cutoff", 0.5f },   // 64/127, on the parameter's 0.01 step
        { 74, 127, 16, "cutoff", 1.0f }, // the channel does not matter
        { 74, 0, 9, "cutoff", 0.0f },
        { 83, 64, 1, "diablo", 1.0f },   // the switch turns on from 64 up...
        { 83, 63, 1, "diablo", 0.0f },   // ...and off up to 63
        { 83, 127, 3, "diablo", 1.0f },
        { 83, 0, 3, "diablo", 0.0f },
    };

    for (const auto& c : cases)
    {
        // Each case is a separate block and sets an absolute value, so one case's result does not
        // depend on the case before it.
        SCOPED_TRACE (juce::String (c.controller) + "/" + juce::String (c.value) + " ch " + juce::String (c.channel));
        send ({ cc (c.controller, c.value, c.channel) });
        EXPECT_FLOAT_EQ (valueOf (c.id), c.expected);
    }
}

TEST_F (MidiLearnTest, UnboundControllersMoveNothing)
{
    // Moving "type" off its default first means a stray change back to the default would also be
    // caught.
    setParameter ("type", 0.3f);
    const auto before = values();
    // None of 0, 1 or 127 is in the default table, and 64 is sent on channel 10 to show that
    // channel does not bind it either.
    send ({ cc (0, 127), cc (1, 127), cc (127, 0), cc (64, 100, 10) });
    expectOthersUnchanged (before, values());
}

TEST_F (MidiLearnTest, LearnRebindsAndTheLearningMessageMovesNothing)
{
    processor->startMidiLearn ("cutoff");
    EXPECT_EQ (processor->getLearnTarget(), "cutoff");
    EXPECT_TRUE (processor->isTimerRunning());
    // The learn waits 5000 ms on the timer before timing out.
    EXPECT_EQ (processor->getTimerInterval(), 5000);

    const auto before = values();
    // Sent at 127, this controller would set cutoff to 1.0 if the learning message also applied
    // its value; the snapshot check below proves it does not.
    send ({ cc (20, 127, 5) });
    EXPECT_EQ (binding ("cutoff"), 20);
    EXPECT_EQ (processor->getLearnTarget(), "");
    expectOthersUnchanged (before, values());

    // The old default 74 no longer reaches cutoff once 20 has replaced it.
    send ({ cc (74, 127) });
    EXPECT_FLOAT_EQ (valueOf ("cutoff"), before[(size_t) ParamIndex::cutoff]);
    send ({ cc (20, 127) });
    EXPECT_EQ (valueOf ("cutoff"), 1.0f);
}

TEST_F (MidiLearnTest, ALaterControllerInTheLearningBlockAlreadyFollowsTheNewBinding)
{
    processor->startMidiLearn ("cutoff");
    // The first message (value 5) is used up by the learn, and the second already moves cutoff
    // through the new binding.
    send ({ cc (20, 5), cc (20, 127) });
    EXPECT_EQ (binding ("cutoff"), 20);
    EXPECT_EQ (valueOf ("cutoff"), 1.0f);
}

TEST_F (MidiLearnTest, TheFirstParameterInHostOrderWinsASharedController)
{
    processor->startMidiLearn ("decay");
    send ({ cc (74, 0) });
    EXPECT_EQ (binding ("decay"), 74);
    // Learning does not take 74 away from cutoff, so the two parameters now share it.
    EXPECT_EQ (binding ("cutoff"), 74);

    // Decay's value after the learn, which the learning message left unchanged.
    const float decay = valueOf ("decay");
    send ({ cc (74, 127) });
    EXPECT_EQ (valueOf ("cutoff"), 1.0f);
    // Only cutoff, which comes before decay in host order, takes the shared controller's value.
    EXPECT_EQ (valueOf ("decay"), decay);
}

TEST_F (MidiLearnTest, StartingAgainRetargetsAndCancelKeepsTheBinding)
{
    processor->startMidiLearn ("cutoff");
    // Starting again replaces the target, so the next controller goes to resonance and cutoff
    // keeps 74.
    processor->startMidiLearn ("resonance");
    send ({ cc (30, 10) });
    EXPECT_EQ (binding ("resonance"), 30);
    EXPECT_EQ (binding ("cutoff"), 74);

    processor->startMidiLearn ("accent");
    // Cancelling leaves accent on its default 17 and stops the timer, so controller 31 binds
    // nothing.
    processor->cancelMidiLearn();
    EXPECT_EQ (processor->getLearnTarget(), "");
    EXPECT_FALSE (processor->isTimerRunning());
    send ({ cc (31, 10) });
    EXPECT_EQ (binding ("accent"), 17);
}

TEST_F (MidiLearnTest, OnlyControllersBindDuringALearn)
{
    processor->startMidiLearn ("cutoff");
    const juce::MidiMessage others[] {
        on (40), off (40), juce::MidiMessage::noteOn (3, 50, (juce::uint8) 0),
        juce::MidiMessage::pitchWheel (1, 0), juce::MidiMessage::pitchWheel (2, 16383),
        juce::MidiMessage::channelPressureChange (1, 64), juce::MidiMessage::aftertouchChange (1, 40, 64),
        juce::MidiMessage::programChange (1, 5), juce::MidiMessage::midiClock(),
        juce::MidiMessage::createSysExMessage ("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10),
    };

    for (const auto& m : others)
    {
        SCOPED_TRACE (m.getDescription());
        // Calls the learn handler directly, without a block, so only the learn logic is tested.
        processor->handleMidiLearnMessage (m);
        EXPECT_EQ (processor->getLearnTarget(), "cutoff");
        EXPECT_EQ (binding ("cutoff"), 74);
    }

    // The first controller message after all of these still completes the learn.
    processor->handleMidiLearnMessage (cc (21, 0));
    EXPECT_EQ (binding ("cutoff"), 21);
}

TEST_F (MidiLearnTest, TimeOutUnbindsTheWaitingParameter)
{
    processor->startMidiLearn ("resonance");
    // Calling timerCallback directly acts as the time-out firing.
    processor->timerCallback();

    // A timed-out learn leaves the target unbound rather than keeping its old controller.
    EXPECT_FALSE (binding ("resonance").has_value());
    EXPECT_EQ (processor->getLearnTarget(), "");
    EXPECT_FALSE (processor->isTimerRunning());

    const auto before = values();
    send ({ cc (71, 127) });
    expectOthersUnchanged (before, values());

    // Until it is learned again.
    processor->startMidiLearn ("resonance");
    // Relearning takes 71 with value 0; the second block then moves resonance through the binding.
    send ({ cc (71, 0) });
    send ({ cc (71, 127) });
    EXPECT_EQ (valueOf ("resonance"), 1.0f);
}

TEST_F (MidiLearnTest, TimerAfterACompletedLearnChangesNothing)
{
    processor->startMidiLearn ("cutoff");
    send ({ cc (20, 0) });
    // With the learn already complete, the time-out has no pending target to unbind.
    processor->timerCallback();
    EXPECT_EQ (binding ("cutoff"), 20);

    // Nothing pending: the time-out has nothing to end, whatever the timer does.
    processor->cancelMidiLearn();
    processor->timerCallback();
    EXPECT_EQ (binding ("cutoff"), 20);
}

// A controller on the audio thread and the time-out on the message thread
// race for the same learn: exactly one of them takes it. While "resonance"
// learns, controller 74 either binds resonance (the controller wins) or,
// the learn having timed out, moves cutoff, which still holds 74.
TEST (MidiLearnConcurrent, ControllerAndTimeOutHaveExactlyOneWinner)
{
    // A plain processor rather than the fixture, so the test can drive it from two threads.
    KorvaneAudioProcessor processor;
    auto* cutoff = processor.parameters.getParameter ("cutoff");
    int controllerWins = 0, timeOutWins = 0;

    for (int round = 0; round < 500; ++round)
    {
        // Cutoff starts each round at 0, so a value of 1.0 can only come from controller 74 moving
        // it.
        cutoff->setValueNotifyingHost (0.0f);
        // Restores resonance's binding to 71 by index, because a round the time-out won leaves it
        // unbound.
        processor.midiLearn.setBinding ((int) ParamIndex::resonance, 71);
        processor.startMidiLearn ("resonance");

        // A spin barrier: each thread increments ready and waits for both, so the controller and
        // the time-out start as close together as possible.
        std::atomic<int> ready { 0 };
        std::thread audio ([&]
        {
            ++ready;
            while (ready.load() < 2) {}
            processor.handleMidiLearnMessage (juce::MidiMessage::controllerEvent (1, 74, 127));
        });

        ++ready;
        while (ready.load() < 2) {}
        processor.timerCallback();
        audio.join();

        const bool bound = processor.getMidiBinding ("resonance") == 74;
        const bool unbound = ! processor.getMidiBinding ("resonance").has_value();
        const bool cutoffMoved = cutoff->getValue() == 1.0f;
        // Exactly one outcome per round: either 74 was learned and cutoff stayed at 0, or the
        // learn had ended and 74 moved cutoff.
        ASSERT_TRUE ((bound && ! cutoffMoved) || (unbound && cutoffMoved)) << "round " << round;
        // Whichever side wins, no learn is left pending.
        ASSERT_EQ (processor.getLearnTarget(), "");
        (bound ? controllerWins : timeOutWins)++;
    }

    // Leaves no learn or timer running when the processor goes out of scope.
    processor.cancelMidiLearn();
    EXPECT_EQ (controllerWins + timeOutWins, 500);
}
