// Talks to the built VST 2.4 library through its raw entry point, as a VST2
// host does, and checks what it declares about itself.
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#ifdef _WIN32
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

#include <string>

namespace
{
    t_fstPtrInt hostCallback (AEffect*, int opcode, int, t_fstPtrInt, void* const, float)
    {
        return opcode == audioMasterVersion ? 2400 : 0;
    }

    using EntryPoint = AEffect* (*) (decltype (&hostCallback));

   #ifdef _WIN32
    void* openLibrary (const char* path) { return (void*) LoadLibraryA (path); }
    void* findSymbol (void* library, const char* name) { return (void*) GetProcAddress ((HMODULE) library, name); }
    std::string loadError() { return "error " + std::to_string (GetLastError()); }
   #else
    void* openLibrary (const char* path) { return dlopen (path, RTLD_NOW | RTLD_LOCAL); }
    void* findSymbol (void* library, const char* name) { return dlsym (library, name); }
    std::string loadError() { return dlerror(); }
   #endif

    class Vst2EntryPoint : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            library = openLibrary (KORVANE_VST2_PATH);
            ASSERT_NE (library, nullptr) << loadError();
            auto entry = reinterpret_cast<EntryPoint> (findSymbol (library, "VSTPluginMain"));
            ASSERT_NE (entry, nullptr);
            effect = entry (&hostCallback);
            ASSERT_NE (effect, nullptr);
            dispatch (effOpen);
        }

        void TearDown() override
        {
            if (effect != nullptr)
                dispatch (effClose);
            // The framework keeps threads of its own in the library: leave it loaded.
        }

        t_fstPtrInt dispatch (int opcode, int index = 0, t_fstPtrInt value = 0, void* ptr = nullptr)
        {
            return effect->dispatcher (effect, opcode, index, value, ptr, 0.0f);
        }

        std::string text (int opcode)
        {
            char buffer[256] {};
            dispatch (opcode, 0, 0, buffer);
            return buffer;
        }

        t_fstPtrInt canDo (const char* what)
        {
            std::string copy (what);
            return dispatch (effCanDo, 0, 0, copy.data());
        }

        void* library = nullptr;
        AEffect* effect = nullptr;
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

    EXPECT_EQ (text (effGetEffectName), "Korvane");
    EXPECT_EQ (text (effGetProductString), "Korvane");
    EXPECT_EQ (text (effGetVendorString), "VELTO-AUDIO");
    EXPECT_EQ (dispatch (effGetVendorVersion), 0x00020000);
    EXPECT_EQ (dispatch (effGetPlugCategory), 2); // synth
    EXPECT_EQ (dispatch (effGetVstVersion), 2400);
}

TEST_F (Vst2EntryPoint, AnswersTheHostsQuestions)
{
    struct Case { const char* question; t_fstPtrInt answer; };
    const Case cases[] {
        { "receiveVstEvents", 1 }, { "receiveVstMidiEvent", 1 }, { "receiveVstMidiEvents", 1 },
        { "sendVstEvents", -1 }, { "sendVstMidiEvent", -1 }, { "sendVstMidiEvents", -1 },
        { "receiveVstTimeInfo", 1 }, { "conformsToWindowRules", 1 }, { "supportsViewDpiScaling", 1 },
        { "bypass", 1 }, { "openCloseAnyThread", -1 }, { "MPE", 0 },
        { "hasCockosExtensions", (t_fstPtrInt) 0xBEEF0000 }, { "somethingElse", 0 },
    };

    // Answers are 32-bit values in a pointer-sized return.
    for (const auto& c : cases)
        EXPECT_EQ ((t_fstInt32) canDo (c.question), (t_fstInt32) c.answer) << c.question;
}
