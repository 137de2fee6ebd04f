// Reads the built VST3 module's plug-in factory through its raw exports, as
// a VST3 host does before it creates anything, and checks what it declares.
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <gtest/gtest.h>

#include "PluginLibrary.h"

#include <cstring>
#include <map>
#include <string>

using namespace Steinberg;

namespace
{

    std::u16string text (const Vst::String128 s)
    {
        std::u16string result;
        for (int i = 0; i < 128 && s[i] != 0; ++i)
            result += (char16_t) s[i];
        return result;
    }

    std::string hex (const TUID id)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string text;
        for (int i = 0; i < 16; ++i)
        {
            const auto byte = (unsigned char) id[i];
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
        return text;
    }

    // The framework's VST3 identifiers are written as four 32-bit words;
    // on Windows the first half is stored in COM's byte order.
    std::string classId (unsigned l1, unsigned l2, unsigned l3, unsigned l4)
    {
        const TUID id = INLINE_UID (l1, l2, l3, l4);
        return hex (id);
    }

    class Vst3Factory : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            library = openLibrary (KORVANE_VST3_MODULE);
            ASSERT_NE (library, nullptr) << KORVANE_VST3_MODULE;
           #ifdef _WIN32
            auto init = reinterpret_cast<bool (*)()> (findSymbol (library, "InitDll"));
            ASSERT_NE (init, nullptr);
            ASSERT_TRUE (init());
           #else
            auto init = reinterpret_cast<bool (*) (void*)> (findSymbol (library, "ModuleEntry"));
            ASSERT_NE (init, nullptr);
            ASSERT_TRUE (init (library));
           #endif
            auto getFactory = reinterpret_cast<IPluginFactory* (*)()> (findSymbol (library, "GetPluginFactory"));
            ASSERT_NE (getFactory, nullptr);
            factory = getFactory();
            ASSERT_NE (factory, nullptr);
        }

        void TearDown() override
        {
            if (factory != nullptr)
                factory->release();
            // The framework keeps threads of its own in the library: leave it loaded.
        }

        void* library = nullptr;
        IPluginFactory* factory = nullptr;
    };
}

TEST_F (Vst3Factory, DeclaresTheVendor)
{
    PFactoryInfo info {};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "VELTO-AUDIO");
    EXPECT_STREQ (info.url, "https://www.velto-audio.com");
    EXPECT_STREQ (info.email, "support@velto-audio.com");
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
}

TEST_F (Vst3Factory, DeclaresTheComponentAndItsController)
{
    const std::map<std::string, std::string> ids {
        { "Audio Module Class", classId (0xABCDEF01, 0x9182FAEB, 0x4D616E75, 0x4F786E75) },
        { "Component Controller Class", classId (0xABCDEF01, 0x1234ABCD, 0x4D616E75, 0x4F786E75) },
    };

    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory->queryInterface (IPluginFactory2_iid, (void**) &factory2), kResultOk);
    ASSERT_EQ (factory->countClasses(), 2);

    std::map<std::string, std::string> seen;
    for (int32 i = 0; i < 2; ++i)
    {
        PClassInfo2 info {};
        ASSERT_EQ (factory2->getClassInfo2 (i, &info), kResultOk);
        seen[info.category] = hex (info.cid);
        SCOPED_TRACE (info.category);
        EXPECT_STREQ (info.name, "Korvane");
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (info.classFlags, 2u); // simple mode supported, as for a synth
        EXPECT_STREQ (info.subCategories, "Instrument|Synth");
        EXPECT_STREQ (info.vendor, "VELTO-AUDIO");
        EXPECT_STREQ (info.version, "2.0.0");
        EXPECT_EQ (std::strncmp (info.sdkVersion, "VST 3.", 6), 0) << info.sdkVersion;
    }
    factory2->release();
    EXPECT_EQ (seen, ids);
}

// Hosts read the component's program lists; the framework publishes the one
// program as the list "Factory Presets", and its entry must carry a name.
TEST_F (Vst3Factory, NamesTheOneProgramOfItsProgramList)
{
    const TUID componentId = INLINE_UID (0xABCDEF01, 0x9182FAEB, 0x4D616E75, 0x4F786E75);
    Vst::IComponent* component = nullptr;
    ASSERT_EQ (factory->createInstance (componentId, Vst::IComponent_iid, (void**) &component), kResultOk);
    ASSERT_NE (component, nullptr);

    Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (component->queryInterface (Vst::IUnitInfo_iid, (void**) &units), kResultOk);
    ASSERT_EQ (units->getProgramListCount(), 1);
    Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), kResultTrue);
    EXPECT_EQ (text (list.name), u"Factory Presets");
    ASSERT_EQ (list.programCount, 1);

    Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), kResultTrue);
    EXPECT_EQ (text (name), u"Default");

    units->release();
    component->release();
}
