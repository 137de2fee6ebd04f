// Talks to the built VST 2.4 library through its raw entry point, as a VST2
// host does. Every opcode and flag below, and every structure offset in
// Vst2Abi.h, is written out as the number VST 2.4 hosts use: the test shares
// no interface header with the plug-in, so a wrong number on the plug-in's
// side cannot agree with it.
#include <gtest/gtest.h>

#include "PluginLibrary.h"
#include "vst2/Vst2Abi.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace
{
    using namespace vst2abi;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // What the plug-in asked of the host, from any of its threads.
    struct HostRecord
    {
        std::mutex lock;
        std::vector<std::int32_t> opcodes;
        std::vector<std::pair<std::int32_t, float>> automated;   // audioMasterAutomate: index, value
        std::unique_ptr<TimeInfo> time;
    };
    HostRecord host;

    IntPtr hostCallback (Effect*, std::int32_t opcode, std::int32_t index, IntPtr, void*, float opt)
    {
        std::lock_guard<std::mutex> guard (host.lock);
        host.opcodes.push_back (opcode);
        switch (opcode)
        {
            case 0:  host.automated.emplace_back (index, opt); return 0;   // audioMasterAutomate
            case 1:  return 2400;                                          // audioMasterVersion
            case 7:  return host.time != nullptr ? (IntPtr) host.time.get() : 0;   // audioMasterGetTime
            case 16: return (IntPtr) sampleRate;                           // audioMasterGetSampleRate
            case 17: return blockSize;                                     // audioMasterGetBlockSize
            case 23: return 2;                                             // audioMasterGetCurrentProcessLevel: realtime
            default: return 0;
        }
    }

    using EntryPoint = Effect* (*) (HostCallback);


    class Vst2EntryPoint : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            {
                std::lock_guard<std::mutex> guard (host.lock);
                host.opcodes.clear();
                host.automated.clear();
                host.time = std::make_unique<TimeInfo>();
                *host.time = {};
                host.time->sampleRate = sampleRate;
                host.time->tempo = 120.0;
                host.time->timeSigNumerator = 4;
                host.time->timeSigDenominator = 4;
                host.time->smpteFrameRate = 1;   // 25 fps
                // playing, tempo, time signature, SMPTE and PPQ position valid
                host.time->flags = 2 | 1024 | 8192 | 16384 | 512;
            }

            library = openLibrary (KORVANE_VST2_PATH);
            ASSERT_NE (library, nullptr) << loadError();
            auto entry = reinterpret_cast<EntryPoint> (findSymbol (library, "VSTPluginMain"));
            ASSERT_NE (entry, nullptr);
            effect = entry (&hostCallback);
            ASSERT_NE (effect, nullptr);
            dispatch (0); // effOpen
        }

        void TearDown() override
        {
            if (effect != nullptr)
                dispatch (1); // effClose
            // The framework keeps threads of its own in the library: leave it loaded.
        }

        IntPtr dispatch (std::int32_t opcode, std::int32_t index = 0, IntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
        {
            return effect->dispatcher (effect, opcode, index, value, ptr, opt);
        }

        std::string text (std::int32_t opcode, std::int32_t index = 0)
        {
            char buffer[256] {};
            dispatch (opcode, index, 0, buffer);
            return buffer;
        }

        IntPtr canDo (const char* what)
        {
            std::string copy (what);
            return dispatch (51, 0, 0, copy.data()); // effCanDo
        }

        void startProcessing()
        {
            dispatch (10, 0, 0, nullptr, (float) sampleRate); // effSetSampleRate
            dispatch (11, 0, blockSize);                      // effSetBlockSize
            dispatch (12, 0, 1);                              // effMainsChanged: resume
            dispatch (71);                                    // effStartProcess
        }

        void sendMidi (unsigned char status, unsigned char data1, unsigned char data2)
        {
            SingleMidiEvent message (status, data1, data2);
            dispatch (25, 0, 0, &message.events); // effProcessEvents
        }

        // Renders a few blocks through processReplacing; the RMS of the last.
        double render (int blocks = 4)
        {
            std::vector<float> left (blockSize), right (blockSize);
            float* outputs[] { left.data(), right.data() };
            float* inputs[] { nullptr, nullptr };
            for (int b = 0; b < blocks; ++b)
                effect->processReplacing (effect, inputs, outputs, blockSize);

            double sum = 0.0;
            for (int i = 0; i < blockSize; ++i)
                sum += (double) left[(size_t) i] * left[(size_t) i] + (double) right[(size_t) i] * right[(size_t) i];
            return std::sqrt (sum / (2.0 * blockSize));
        }

        std::vector<std::int32_t> opcodesSeen()
        {
            std::lock_guard<std::mutex> guard (host.lock);
            return host.opcodes;
        }

        void* library = nullptr;
        Effect* effect = nullptr;
    };
}

TEST_F (Vst2EntryPoint, DeclaresItsIdentityAndCapabilities)
{
    EXPECT_EQ (effect->magic, 0x56737450); // 'VstP'
    EXPECT_EQ (effect->uniqueID, 0x4F786E75); // 'Oxnu'
    EXPECT_EQ (effect->version, 0x00020000);
    EXPECT_EQ (effect->flags, 0x1131);
    EXPECT_EQ (effect->numPrograms, 1);
    EXPECT_EQ (effect->numParams, 14);
    EXPECT_EQ (effect->numInputs, 0);
    EXPECT_EQ (effect->numOutputs, 2);
    EXPECT_NE (effect->processReplacing, nullptr);
    EXPECT_NE (effect->processDoubleReplacing, nullptr);

    EXPECT_EQ (text (45), "Korvane");        // effGetEffectName
    EXPECT_EQ (text (48), "Korvane");        // effGetProductString
    EXPECT_EQ (text (47), "VELTO-AUDIO");    // effGetVendorString
    EXPECT_EQ (text (8, 3), "Cutoff");       // effGetParamName
    EXPECT_EQ (dispatch (49), 0x00020000);   // effGetVendorVersion
    EXPECT_EQ (dispatch (35), 2);            // effGetPlugCategory: synth
    EXPECT_EQ (dispatch (58), 2400);         // effGetVstVersion
    EXPECT_EQ (dispatch (78), 16);           // effGetNumMidiInputChannels
    EXPECT_EQ (dispatch (79), 0);            // effGetNumMidiOutputChannels
    EXPECT_EQ (dispatch (52), 0);            // effGetTailSize: no tail
    EXPECT_EQ (dispatch (57), 0);            // effKeysRequired: the editor needs no keys
}

TEST_F (Vst2EntryPoint, NamesItsOneProgram)
{
    EXPECT_EQ (dispatch (3), 0);             // effGetProgram
    EXPECT_EQ (text (5), "Default");         // effGetProgramName

    char name[64] {};
    EXPECT_EQ (dispatch (29, 0, 0, name), 1); // effGetProgramNameIndexed
    EXPECT_STREQ (name, "Default");
    EXPECT_EQ (dispatch (29, 1, 0, name), 0); // there is no second program

    char rename[] = "Other";
    dispatch (4, 0, 0, rename);              // effSetProgramName changes nothing
    EXPECT_EQ (text (5), "Default");
}

TEST_F (Vst2EntryPoint, AnswersTheHostsQuestions)
{
    struct Case { const char* question; IntPtr answer; };
    const Case cases[] {
        { "receiveVstEvents", 1 }, { "receiveVstMidiEvent", 1 }, { "receiveVstMidiEvents", 1 },
        { "sendVstEvents", -1 }, { "sendVstMidiEvent", -1 }, { "sendVstMidiEvents", -1 },
        { "receiveVstTimeInfo", 1 }, { "conformsToWindowRules", 1 }, { "supportsViewDpiScaling", 1 },
        { "bypass", 1 }, { "openCloseAnyThread", -1 }, { "MPE", 0 },
        { "hasCockosExtensions", (IntPtr) 0xBEEF0000 }, { "somethingElse", 0 },
    };

    // Answers are 32-bit values in a pointer-sized return.
    for (const auto& c : cases)
        EXPECT_EQ ((std::int32_t) canDo (c.question), (std::int32_t) c.answer) << c.question;
}

TEST_F (Vst2EntryPoint, PresentsOneActiveStereoOutputPair)
{
    struct Pin { const char* label; std::int32_t flags; };
    // active (1), first of a stereo pair (2), described by its speaker (4)
    const Pin pins[] { { "Output L", 1 | 2 | 4 }, { "Output R", 1 | 4 } };

    for (std::int32_t index = 0; index < 2; ++index)
    {
        SCOPED_TRACE (index);
        PinProperties pin {};
        ASSERT_EQ (dispatch (34, index, 0, &pin), 1);   // effGetOutputProperties
        EXPECT_STREQ (pin.label, pins[index].label);
        EXPECT_EQ (pin.flags, pins[index].flags);
        EXPECT_EQ (pin.arrangementType, 1);             // kSpeakerArrStereo
    }

    PinProperties none {};
    EXPECT_EQ (dispatch (34, 2, 0, &none), 0);           // no third output
    EXPECT_EQ (dispatch (33, 0, 0, &none), 0);           // effGetInputProperties: no input

    SpeakerArrangement* inputs = nullptr;
    SpeakerArrangement* outputs = nullptr;
    ASSERT_EQ (dispatch (69, 0, (IntPtr) &inputs, &outputs), 1);   // effGetSpeakerArrangement
    ASSERT_NE (outputs, nullptr);
    EXPECT_EQ (outputs->type, 1);                        // kSpeakerArrStereo
    ASSERT_EQ (outputs->numChannels, 2);
    EXPECT_EQ (outputs->speakers[0].type, 1);            // kSpeakerL
    EXPECT_EQ (outputs->speakers[1].type, 2);            // kSpeakerR
}

TEST_F (Vst2EntryPoint, BypassSilencesTheOutputAndReleasingItBringsItBack)
{
    startProcessing();
    sendMidi (0x90, 45, 100);
    const auto playing = render();
    ASSERT_GT (playing, 0.01) << "a held note should sound";

    EXPECT_EQ (dispatch (44, 0, 1), 1);   // effSetBypass: on
    EXPECT_LT (render(), 1.0e-6);

    EXPECT_EQ (dispatch (44, 0, 0), 1);   // effSetBypass: off
    EXPECT_GT (render(), 0.01) << "the held note should sound again";

    // A number no host sends is no bypass.
    EXPECT_EQ (dispatch (100300, 0, 1), 0);
    EXPECT_GT (render(), 0.01);
}

TEST_F (Vst2EntryPoint, CallsTheHostOnlyWithVst24Opcodes)
{
    startProcessing();
    sendMidi (0x90, 45, 100);
    render();
    sendMidi (0x80, 45, 0);
    render();

    // A state restore tells the host the value of every parameter it moves.
    void* chunk = nullptr;
    const auto size = dispatch (23, 0, 0, &chunk);   // effGetChunk
    ASSERT_GT (size, 0);
    ASSERT_NE (chunk, nullptr);
    const std::vector<char> saved ((const char*) chunk, (const char*) chunk + size);
    const auto cutoff = effect->getParameter (effect, 3);
    effect->setParameter (effect, 3, cutoff < 0.5f ? 0.9f : 0.1f);
    ASSERT_NE (effect->getParameter (effect, 3), cutoff);
    {
        std::lock_guard<std::mutex> guard (host.lock);
        host.automated.clear();
    }
    std::vector<char> copy (saved);
    dispatch (24, 0, (IntPtr) copy.size(), copy.data());   // effSetChunk
    EXPECT_FLOAT_EQ (effect->getParameter (effect, 3), cutoff);
    {
        std::lock_guard<std::mutex> guard (host.lock);
        bool told = false;
        for (auto& [index, value] : host.automated)
            told = told || (index == 3 && std::abs (value - cutoff) < 1.0e-6f);
        EXPECT_TRUE (told) << "audioMasterAutomate (0) for the restored parameter";
    }

    dispatch (12, 0, 0);   // effMainsChanged: suspend
    dispatch (72);         // effStopProcess

    const auto opcodes = opcodesSeen();
    const std::set<std::int32_t> seen (opcodes.begin(), opcodes.end());
    for (auto opcode : seen)
        EXPECT_TRUE (opcode >= 0 && opcode <= 49) << "host opcode " << opcode << " is not a VST 2.4 one";
    EXPECT_TRUE (seen.count (6)) << "audioMasterWantMidi on resume";
    EXPECT_TRUE (seen.count (7)) << "audioMasterGetTime while processing";
}
