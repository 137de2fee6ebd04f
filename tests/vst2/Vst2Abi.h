/*
 * Declares the VST 2.4 structures in their 64-bit layout for test code that acts as the host.
 * static_asserts pin the key offsets and sizes, so a layout change fails to compile. Effect is
 * what the entry point returns. PinProperties and SpeakerArrangement answer the output queries,
 * MidiEvent and Events carry MIDI in, and TimeInfo is what the host returns for a time query.
 * SingleMidiEvent ties one event to an Events list that points at it.
 */
#pragma once

// The VST 2.4 binary interface as 64-bit hosts see it, for the tests that
// play the host: every structure written out with the offsets hosts use, and
// nothing taken from the plug-in's side, so that a wrong number there cannot
// agree with it.
#include <cstddef>
#include <cstdint>

namespace vst2abi
{
    // Every pointer and IntPtr here is 8 bytes, and every offset asserted below depends on that.
    static_assert (sizeof (void*) == 8, "the layouts below are those of 64-bit hosts");

    using IntPtr = std::intptr_t;
    struct Effect;
    using HostCallback = IntPtr (*) (Effect*, std::int32_t opcode, std::int32_t index, IntPtr value, void* ptr, float opt);
    using Dispatcher = IntPtr (*) (Effect*, std::int32_t opcode, std::int32_t index, IntPtr value, void* ptr, float opt);
    using Process = void (*) (Effect*, float** inputs, float** outputs, std::int32_t frames);
    using ProcessDouble = void (*) (Effect*, double** inputs, double** outputs, std::int32_t frames);

    // The effect structure the plug-in hands the host.
    struct Effect
    {
        // A 4-byte gap follows magic because the pointer after it aligns to 8, putting dispatcher
        // at 8.
        std::int32_t magic;
        Dispatcher dispatcher;
        Process process;
        void (*setParameter) (Effect*, std::int32_t index, float value);
        float (*getParameter) (Effect*, std::int32_t index);
        // Five int32s fill 40 to 60, and reserved1 lands at 64 after 4 bytes of padding.
        std::int32_t numPrograms, numParams, numInputs, numOutputs, flags;
        IntPtr reserved1, reserved2;
        std::int32_t initialDelay, realQualities, offQualities;
        float ioRatio;
        void* object;
        void* user;
        std::int32_t uniqueID, version;
        Process processReplacing;
        ProcessDouble processDoubleReplacing;
        // After processDoubleReplacing ends at 136, 56 spare bytes bring the size to 192.
        char future[56];
    };
    static_assert (offsetof (Effect, dispatcher) == 8 && offsetof (Effect, setParameter) == 24
                   && offsetof (Effect, getParameter) == 32 && offsetof (Effect, numPrograms) == 40
                   && offsetof (Effect, numOutputs) == 52 && offsetof (Effect, flags) == 56
                   && offsetof (Effect, initialDelay) == 80 && offsetof (Effect, object) == 96
                   && offsetof (Effect, uniqueID) == 112 && offsetof (Effect, version) == 116
                   && offsetof (Effect, processReplacing) == 120 && offsetof (Effect, processDoubleReplacing) == 128
                   && sizeof (Effect) == 192);

    struct PinProperties
    {
        char label[64];
        std::int32_t flags, arrangementType;
        char shortLabel[8];
        char future[48];
    };
    // 64 label bytes, two int32s and an 8-byte short label end at 80, so 48 spare bytes make 128.
    static_assert (offsetof (PinProperties, flags) == 64 && offsetof (PinProperties, arrangementType) == 68
                   && offsetof (PinProperties, shortLabel) == 72 && sizeof (PinProperties) == 128);

    struct SpeakerProperties
    {
        float azimuth, elevation, radius, reserved;
        char name[64];
        std::int32_t type;
        char future[28];
    };
    struct SpeakerArrangement
    {
        std::int32_t type, numChannels;
        // Room for eight speakers; numChannels says how many are filled, so this sits at 8 + 8 ×
        // 112 bytes.
        SpeakerProperties speakers[8];
    };
    // 16 bytes of floats and a 64-byte name put type at 80, and 84 + 28 spare bytes make 112.
    static_assert (offsetof (SpeakerProperties, type) == 80 && sizeof (SpeakerProperties) == 112
                   && offsetof (SpeakerArrangement, speakers) == 8);

    struct MidiEvent
    {
        std::int32_t type, byteSize, deltaFrames, flags, noteLength, noteOffset;
        unsigned char midiData[4];
        char detune, noteOffVelocity, reserved1, reserved2;
    };
    // Six int32s end at 24; four data bytes and four chars make 32.
    static_assert (offsetof (MidiEvent, midiData) == 24 && sizeof (MidiEvent) == 32);

    struct Events
    {
        std::int32_t numEvents;
        IntPtr reserved;
        MidiEvent* events[2];
    };
    // numEvents is followed by 4 bytes of padding, reserved sits at 8, and the pointer array
    // starts at 16.
    static_assert (offsetof (Events, events) == 16);

    // The host's time info: exactly the size hosts allocate, so that a
    // plug-in reading past it shows up under AddressSanitizer.
    struct TimeInfo
    {
        double samplePos, sampleRate, nanoSeconds, ppqPos, tempo, barStartPos, cycleStartPos, cycleEndPos;
        // Eight doubles end at 64; the six int32s that follow run to 88, with no padding.
        std::int32_t timeSigNumerator, timeSigDenominator, smpteOffset, smpteFrameRate, samplesToNextClock, flags;
    };
    static_assert (offsetof (TimeInfo, timeSigNumerator) == 64 && offsetof (TimeInfo, smpteOffset) == 72
                   && offsetof (TimeInfo, smpteFrameRate) == 76 && offsetof (TimeInfo, flags) == 84
                   && sizeof (TimeInfo) == 88);

    // One MIDI message as effProcessEvents (opcode 25) takes it: pass &events.
    struct SingleMidiEvent
    {
        // Only type, byteSize and three MIDI bytes are set; the rest stay zero from the {}
        // initialisers, so deltaFrames 0 puts the event at the start of the block.
        SingleMidiEvent (unsigned char status, unsigned char data1, unsigned char data2)
        {
            event.type = 1;   // kVstMidiType
            event.byteSize = (std::int32_t) sizeof (MidiEvent);
            event.midiData[0] = status;
            event.midiData[1] = data1;
            event.midiData[2] = data2;
            events.numEvents = 1;
            events.events[0] = &event;
        }
        // events.events[0] points at this object's own event, so a copy would point back at the
        // original; copying is deleted.
        SingleMidiEvent (const SingleMidiEvent&) = delete;
        SingleMidiEvent& operator= (const SingleMidiEvent&) = delete;

        MidiEvent event {};
        Events events {};
    };
}
