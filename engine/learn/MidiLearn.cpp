/*
 * Maps each parameter to a MIDI controller number kept in an atomic slot, with learnTarget shared
 * between the audio thread and the editor and timer side. A control-change message either
 * completes a pending learn, binding its controller to the target, or sets the parameter bound to
 * that controller. start, cancel and timeOut change only the target, except that a time-out also
 * unbinds it.
 */
#include "MidiLearn.h"

// Every slot starts unbound, and the defaults below then overwrite their own slots.
MidiLearn::MidiLearn (juce::AudioProcessorValueTreeState& tree)
{
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        parameters[i] = tree.getParameter (ParameterIds::all[i]);
        jassert (parameters[i] != nullptr);
        midiCCMap[i].store (unbound, std::memory_order_relaxed);
    }

    struct DefaultBinding { ParamIndex index; int controller; };
    static constexpr DefaultBinding defaults[] {
        { ParamIndex::decay, 16 },     { ParamIndex::release, 72 },  { ParamIndex::accent, 17 },
        { ParamIndex::envMod, 19 },    { ParamIndex::resonance, 71 }, { ParamIndex::cutoff, 74 },
        { ParamIndex::osc, 75 },       { ParamIndex::subAmount, 79 }, { ParamIndex::drive, 81 },
        { ParamIndex::output, 85 },    { ParamIndex::tune, 76 },     { ParamIndex::detune, 77 },
        { ParamIndex::diablo, 83 },
    };

    for (const auto& binding : defaults)
        setBinding ((int) binding.index, binding.controller);
}

void MidiLearn::handleMessage (const juce::uint8* data, int size) noexcept
{
    // Only control change on any channel passes: the status nibble must be 0xB, and the channel
    // nibble is ignored.
    if (size < 3 || (data[0] & 0xf0) != 0xb0)
        return;

    const int controller = data[1] & 0x7f;
    const int value = data[2] & 0x7f;

    // The time-out may clear the target, and the editor may retarget it, while
    // this runs: whoever changes it first wins, and a retarget is simply taken.
    int target = learnTarget.load (std::memory_order_acquire);
    // On failure, compare_exchange_weak reloads target, so the loop retries with whatever value
    // won.
    while (target != noTarget)
    {
        if (learnTarget.compare_exchange_weak (target, noTarget, std::memory_order_acq_rel))
        {
            midiCCMap[(size_t) target].store (controller, std::memory_order_release);
            return;
        }
    }

    // Index order decides: if two parameters share a controller, only the first is set. A value of
    // 64 gives 64/127, about 0.504.
    for (size_t i = 0; i < midiCCMap.size(); ++i)
    {
        if (midiCCMap[i].load (std::memory_order_acquire) == controller)
        {
            parameters[i]->setValueNotifyingHost ((float) value / 127.0f);
            return;
        }
    }
}

void MidiLearn::start (int parameterIndex) noexcept
{
    jassert (juce::isPositiveAndBelow (parameterIndex, ParameterIds::count));
    learnTarget.store (parameterIndex, std::memory_order_release);
}

void MidiLearn::cancel() noexcept
{
    learnTarget.store (noTarget, std::memory_order_release);
}

bool MidiLearn::timeOut() noexcept
{
    // Only the audio thread changes the target behind this thread's back, and
    // only to take it; losing that race means the learn succeeded.
    int target = learnTarget.load (std::memory_order_acquire);
    // Clearing a timed-out target also unbinds that parameter, dropping any binding it had before
    // the learn.
    if (target == noTarget || ! learnTarget.compare_exchange_strong (target, noTarget, std::memory_order_acq_rel))
        return false;

    midiCCMap[(size_t) target].store (unbound, std::memory_order_release);
    return true;
}

std::optional<int> MidiLearn::getBinding (int parameterIndex) const noexcept
{
    const auto number = midiCCMap[(size_t) parameterIndex].load (std::memory_order_acquire);
    if (number == unbound)
        return std::nullopt;
    return (int) number;
}

void MidiLearn::setBinding (int parameterIndex, int controllerNumber) noexcept
{
    midiCCMap[(size_t) parameterIndex].store (controllerNumber, std::memory_order_release);
}
