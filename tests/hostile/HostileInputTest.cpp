// Plays the host's part against the built VST 2.4 and VST3 modules with
// hostile input: state chunks (markup hidden in overlong UTF-8 among them),
// a NaN on each parameter, a non-finite play-head position. Every row of the
// tables runs in a process of its own (ctest runs each discovered test
// alone), so a crash fails that row only, and a watchdog ends a row whose
// chunk hangs the plug-in. After each, the plug-in must answer sanely:
// finite output, a new note that sounds, and parameters and saved state that
// read back finite.
//
// VST 2.4 is spoken with the literal opcodes, flags and offsets hosts use;
// VST3 through the format's own interface headers. Nothing is shared with
// the plug-in's code.
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstattributes.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <gtest/gtest.h>

#include "PluginLibrary.h"
#include "vst2/Vst2Abi.h"

#ifndef _WIN32
 #include <pthread.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numParameters = 14;
    constexpr double soundingRms = 0.01;
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();

    // The plug-in's parameters in the order both formats list them.
    const char* const parameterNames[numParameters] {
        "Wave Form", "Tuning", "Detune", "Cutoff", "Resonance", "Env Mod", "Decay",
        "Release", "Accent", "Sub Osc", "Drive", "Output", "Diablo", "Type",
    };
    const char* const parameterKeys[numParameters] {
        "osc", "tune", "detune", "cutoff", "resonance", "envMod", "decay",
        "release", "accent", "subAmount", "drive", "output", "diablo", "type",
    };

    using Bytes = std::vector<char>;


    // A built module, loaded as a host loads it; a case cannot run without it.
    void* loadModule (const char* path)
    {
        auto* library = openLibrary (path);
        if (library == nullptr)
            throw std::runtime_error (std::string ("cannot load ") + path + ": " + loadError());
        return library;
    }

    template <typename Function>
    Function exported (void* library, const char* name)
    {
        return reinterpret_cast<Function> (findSymbol (library, name));
    }

    // Runs the call on a thread with a stack of the given size, as some hosts
    // give their threads. A stack overflow there takes the process down, or
    // under Wine only the thread: so the call must be seen to return.
    void onThreadWithStack (std::size_t stackBytes, const std::function<void()>& call)
    {
        bool returned = false;
        const std::function<void()> body = [&] { call(); returned = true; };
       #ifdef _WIN32
        struct Entry { static DWORD WINAPI run (LPVOID arg) { (*static_cast<const std::function<void()>*> (arg)) (); return 0; } };
        HANDLE thread = CreateThread (nullptr, stackBytes, &Entry::run, (LPVOID) &body, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        ASSERT_NE (thread, nullptr);
        WaitForSingleObject (thread, INFINITE);
        CloseHandle (thread);
       #else
        pthread_attr_t attributes;
        pthread_attr_init (&attributes);
        ASSERT_EQ (pthread_attr_setstacksize (&attributes, stackBytes), 0);
        auto entry = [] (void* arg) -> void* { (*static_cast<const std::function<void()>*> (arg)) (); return nullptr; };
        pthread_t thread;
        ASSERT_EQ (pthread_create (&thread, &attributes, entry, (void*) &body), 0);
        pthread_join (thread, nullptr);
        pthread_attr_destroy (&attributes);
       #endif
        EXPECT_TRUE (returned) << "the thread ended inside the call";
    }

    // A call that has not returned after this long counts as a hang: the
    // process ends at once, failing its row, rather than at ctest's limit.
    // Every call watched here takes milliseconds when all is well.
    void withWatchdog (const std::function<void()>& call)
    {
        constexpr int limitSeconds = 30;
        std::mutex mutex;
        std::condition_variable condition;
        bool returned = false;
        std::thread watchdog ([&] {
            std::unique_lock<std::mutex> lock (mutex);
            if (! condition.wait_for (lock, std::chrono::seconds (limitSeconds), [&] { return returned; }))
            {
                std::cerr << "HANG: the call has not returned in " << limitSeconds << " s" << std::endl;
                std::_Exit (3);
            }
        });
        call();
        {
            std::lock_guard<std::mutex> lock (mutex);
            returned = true;
        }
        condition.notify_one();
        watchdog.join();
    }

    //==============================================================================
    // The framework's binary XML: "VC2!", the text's length (little-endian),
    // the UTF-8 text, a zero byte.
    Bytes binaryXml (const std::string& xml, std::uint32_t lengthField)
    {
        Bytes chunk { 'V', 'C', '2', '!' };
        for (int shift = 0; shift < 32; shift += 8)
            chunk.push_back ((char) ((lengthField >> shift) & 0xff));
        chunk.insert (chunk.end(), xml.begin(), xml.end());
        chunk.push_back (0);
        return chunk;
    }

    Bytes binaryXml (const std::string& xml) { return binaryXml (xml, (std::uint32_t) xml.size()); }

    // The XML text inside a chunk this plug-in saved.
    std::string xmlOf (const Bytes& chunk)
    {
        EXPECT_GE (chunk.size(), 9u);
        if (chunk.size() < 9)
            return {};
        EXPECT_EQ (std::string (chunk.data(), 4), "VC2!");
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= (std::uint32_t) (unsigned char) chunk[(size_t) (4 + i)] << (8 * i);
        EXPECT_EQ ((std::size_t) length + 9, chunk.size()) << "length field, text, zero byte";
        return std::string (chunk.data() + 8, std::min<std::size_t> (length, chunk.size() - 8));
    }

    // Each parameter's value="..." in a saved state, as the text says it, in
    // the parameters' order (the state lists them by name); "" where missing.
    std::vector<std::string> stateValueTexts (const Bytes& chunk)
    {
        const auto xml = xmlOf (chunk);
        std::vector<std::string> values (numParameters);
        for (int i = 0; i < numParameters; ++i)
        {
            const auto element = xml.find ("<PARAM id=\"" + std::string (parameterKeys[i]) + "\"");
            const std::string key = " value=\"";
            const auto at = xml.find (key, element);
            if (element == std::string::npos || at == std::string::npos || at > xml.find ('>', element))
                continue;
            const auto start = at + key.size();
            values[(size_t) i] = xml.substr (start, xml.find ('"', start) - start);
        }
        return values;
    }

    std::vector<double> stateValues (const Bytes& chunk)
    {
        std::vector<double> values;
        for (auto& text : stateValueTexts (chunk))
            values.push_back (text.empty() ? notANumber : std::strtod (text.c_str(), nullptr));
        return values;
    }

    std::string replaceValues (std::string xml, const std::string& replacement)
    {
        const std::string key = " value=\"";
        for (auto at = xml.find (key); at != std::string::npos; at = xml.find (key, at + 1))
        {
            const auto start = at + key.size();
            xml.replace (start, xml.find ('"', start) - start, replacement);
        }
        return xml;
    }

    //==============================================================================
    enum class ChunkKind
    {
        selfRecursiveEntity, nested50000, nested2000, empty, randomBytes, headerThenGarbage,
        truncated, lengthFieldHuge, valuesNan, valuesInf, valuesExponentOverflow, asSaved,
        // Markup the framework's decoder reads out of an overlong UTF-8 form.
        hiddenMarkup, hiddenInstructionInElement, hiddenInstructionAfterRoot, hiddenNesting50000,
        hiddenNesting2000, hiddenDoctype, hiddenEntityPastTheEnd,
        leafBeyondTheDepth, entities8MB, attributeNames200000, asSavedAtTheSizeBound, asSavedOverTheSizeBound
    };

    const char* nameOf (ChunkKind kind)
    {
        switch (kind)
        {
            case ChunkKind::selfRecursiveEntity: return "SelfRecursiveEntity";
            case ChunkKind::nested50000:         return "Nested50000";
            case ChunkKind::nested2000:          return "Nested2000";
            case ChunkKind::empty:               return "Empty";
            case ChunkKind::randomBytes:         return "RandomBytes";
            case ChunkKind::headerThenGarbage:   return "HeaderThenGarbage";
            case ChunkKind::truncated:           return "Truncated";
            case ChunkKind::lengthFieldHuge:     return "LengthField7fffffff";
            case ChunkKind::valuesNan:           return "ValuesNan";
            case ChunkKind::valuesInf:           return "ValuesInf";
            case ChunkKind::valuesExponentOverflow: return "ValuesExponentOverflow";
            case ChunkKind::asSaved:             return "AsSaved";
            case ChunkKind::hiddenMarkup:        return "Hidden";
            case ChunkKind::hiddenInstructionInElement: return "HiddenInstructionInElement";
            case ChunkKind::hiddenInstructionAfterRoot: return "HiddenInstructionAfterRoot";
            case ChunkKind::hiddenNesting50000:  return "HiddenNesting50000";
            case ChunkKind::hiddenNesting2000:   return "HiddenNesting2000";
            case ChunkKind::hiddenDoctype:       return "HiddenDoctype";
            case ChunkKind::hiddenEntityPastTheEnd: return "HiddenEntityPastTheEnd";
            case ChunkKind::leafBeyondTheDepth:  return "LeafBeyondTheDepth";
            case ChunkKind::entities8MB:         return "Entities8MB";
            case ChunkKind::attributeNames200000: return "AttributeNames200000";
            case ChunkKind::asSavedAtTheSizeBound: return "AsSavedAtTheSizeBound";
            case ChunkKind::asSavedOverTheSizeBound: return "AsSavedOverTheSizeBound";
        }
        return "?";
    }

    // The plug-in reads at most this much text (64 KiB).
    constexpr std::size_t stateTextBound = 65536;

    // A character the parser reads as markup, and a text in which it matters:
    // before + the character + after, read as it stands, is a state that
    // sets the cutoff to 0.5 or does worse. With the character in an
    // overlong form, a screen reading bytes sees other markup than that.
    struct Markup
    {
        const char* name;
        char character;
        const char* before;
        const char* after;
    };

    const Markup markups[] {
        { "LessThan",    '<',  "<Korvane>", "PARAM id=\"cutoff\" value=\"0.5\"/></Korvane>" },
        { "GreaterThan", '>',  "<Korvane><a></a", "<PARAM id=\"cutoff\" value=\"0.5\"/></Korvane>" },
        { "Question",    '?',  "<?xml", "><Korvane><PARAM id=\"cutoff\" value=\"0.5\"/></Korvane>?><Korvane/>" },
        { "Ampersand",   '&',  "<Korvane><PARAM id=\"cutoff\" value=\"0.5\"/><a>", "#x</a></Korvane></Korvane>" },
        { "Quote",       '"',  "<Korvane a=\"x", "><PARAM id='cutoff' value='0.5'/></Korvane>\"/>" },
        { "Apostrophe",  '\'', "<Korvane a='x", "><PARAM id=\"cutoff\" value=\"0.5\"/></Korvane>'/>" },
        { "Slash",       '/',  "<Korvane><PARAM id=\"cutoff\" value=\"0.5\"", "></Korvane>" },
        { "Exclamation", '!',  "<Korvane><PARAM id=\"cutoff\" value=\"0.5\"/><", "-- x --></Korvane>" },
        { "Equals",      '=',  "<Korvane><PARAM id=\"cutoff\" value", "\"0.5\"/></Korvane>" },
        { "Nul",         '\0', "<Korvane><PARAM id=\"cutoff\" value=\"0.5\"/></Korvane", ">" },
    };

    // An ASCII character in the 2-, 3- or 4-byte form that the framework's
    // own UTF-8 check accepts and its decoder reads as that character.
    std::string overlong (char character, int width)
    {
        const auto c = (unsigned) (unsigned char) character;
        const char low = (char) (0x80 | (c & 0x3f)), high = (char) (0x80 | (c >> 6));
        switch (width)
        {
            case 2:  return { (char) (0xc0 | (c >> 6)), low };
            case 3:  return { (char) 0xe0, high, low };
            default: return { (char) 0xf0, (char) 0x80, high, low };
        }
    }

    std::string repeated (const std::string& piece, std::size_t times)
    {
        std::string text;
        text.reserve (piece.size() * times);
        for (std::size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    }

    // `insert` placed in a saved state's text just before `marker`.
    std::string insertedBefore (std::string xml, const std::string& marker, const std::string& insert)
    {
        const auto at = xml.find (marker);
        EXPECT_NE (at, std::string::npos) << marker;
        return at == std::string::npos ? xml : xml.insert (at, insert);
    }

    Bytes noise (std::size_t size, std::uint32_t seed)
    {
        Bytes bytes (size);
        for (auto& b : bytes)
        {
            seed = seed * 1664525u + 1013904223u;
            b = (char) (seed >> 24);
        }
        return bytes;
    }

    std::string nested (int depth)
    {
        std::string xml = "<Korvane>";
        for (int i = 0; i < depth; ++i)
            xml += "<a>";
        for (int i = 0; i < depth; ++i)
            xml += "</a>";
        return xml + "</Korvane>";
    }

    // The plug-in's chunk to send, made from one it has just saved; `markup`
    // and `width` choose a hidden character.
    Bytes hostileChunk (ChunkKind kind, const Bytes& saved, int markup = 0, int width = 2)
    {
        const auto hiddenLessThan = overlong ('<', 2);
        switch (kind)
        {
            case ChunkKind::hiddenMarkup:
            {
                const auto& m = markups[markup];
                return binaryXml (m.before + overlong (m.character, width) + m.after);
            }
            // The parser loops for ever on an instruction followed by text
            // inside an element, here where the screen saw text, and where it
            // saw the root closed.
            case ChunkKind::hiddenInstructionInElement:
                return binaryXml ("<Korvane>" + hiddenLessThan + "?x?>a</Korvane>");
            case ChunkKind::hiddenInstructionAfterRoot:
                return binaryXml ("<Korvane>" + hiddenLessThan + "a></Korvane><?x?>a</Korvane>");
            case ChunkKind::hiddenNesting50000:
                return binaryXml ("<Korvane>" + repeated (hiddenLessThan + "a>", 50000) + "</Korvane>");
            case ChunkKind::hiddenNesting2000:
                return binaryXml ("<Korvane>" + repeated (hiddenLessThan + "a>", 2000) + "</Korvane>");
            // The declaration ends early for the parser, which then reads a
            // DOCTYPE whose entity expands into itself.
            case ChunkKind::hiddenDoctype:
                return binaryXml ("<?xml" + overlong ('?', 2) + "><!DOCTYPE Korvane [x y z <!ENTITY a \"&bcdea;\">]>"
                                  "<Korvane v=\"&a;\"/>?><Korvane/>");
            // A hex entity cut off by the end of the text: the parser steps
            // over the terminator and reads on past its buffer.
            case ChunkKind::hiddenEntityPastTheEnd:
                return binaryXml ("<Korvane v=\"" + overlong ('&', 2) + "#x" + overlong ('\0', 2) + "\"/>");
            // 16 levels are the most the plug-in reads; the leaf is the 17th.
            case ChunkKind::leafBeyondTheDepth:
                return binaryXml (insertedBefore (xmlOf (saved), "</Korvane>",
                                                  repeated ("<a>", 15) + "<b/>" + repeated ("</a>", 15)));
            // The parser's strings and its attribute names grow by copying:
            // each of these kept a host busy for most of a minute.
            case ChunkKind::entities8MB:
                return binaryXml (insertedBefore (xmlOf (saved), "<PARAM", "<e v=\"" + repeated ("&amp;", (8u << 20) / 5) + "\"/>"));
            case ChunkKind::attributeNames200000:
            {
                std::string names;
                for (int i = 0; i < 200000; ++i)
                    names += " a" + std::to_string (i) + "=\"\"";
                return binaryXml (insertedBefore (xmlOf (saved), "<PARAM", "<e" + names + "/>"));
            }
            case ChunkKind::asSavedAtTheSizeBound:
            case ChunkKind::asSavedOverTheSizeBound:
            {
                const auto size = stateTextBound + (kind == ChunkKind::asSavedOverTheSizeBound ? 1 : 0);
                auto xml = xmlOf (saved);
                xml.resize (size, ' ');
                return binaryXml (xml);
            }
            case ChunkKind::selfRecursiveEntity:
                return binaryXml ("<!DOCTYPE Korvane [x y z <!ENTITY a \"&bcdea;\">]><Korvane v=\"&a;\"/>");
            case ChunkKind::nested50000: return binaryXml (nested (50000));
            case ChunkKind::nested2000:  return binaryXml (nested (2000));
            case ChunkKind::empty:       return {};
            case ChunkKind::randomBytes: return noise (4096, 28);
            case ChunkKind::headerThenGarbage:
            {
                auto garbage = noise (600, 1);
                Bytes chunk (saved.begin(), saved.begin() + 8);
                chunk.insert (chunk.end(), garbage.begin(), garbage.end());
                return chunk;
            }
            case ChunkKind::truncated:   return Bytes (saved.begin(), saved.begin() + (std::ptrdiff_t) saved.size() / 2);
            case ChunkKind::lengthFieldHuge: return binaryXml (xmlOf (saved), 0x7fffffffu);
            case ChunkKind::valuesNan:   return binaryXml (replaceValues (xmlOf (saved), "nan"));
            case ChunkKind::valuesInf:   return binaryXml (replaceValues (xmlOf (saved), "inf"));
            // Ten exponent digits overflow the framework's number reader,
            // which then reads 1e1.
            case ChunkKind::valuesExponentOverflow: return binaryXml (replaceValues (xmlOf (saved), "1e4294967297"));
            case ChunkKind::asSaved:     return saved;
        }
        return {};
    }

    //==============================================================================
    struct Transport
    {
        bool playing = false;
        double position = 0.0;   // quarter notes
    };

    // What a case needs of a host, in either format.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual void noteOn (int key) = 0;
        virtual void noteOff (int key) = 0;
        virtual void setParameter (int index, double value) = 0;   // as automation does
        virtual std::vector<float> render (int blocks) = 0;         // both channels of every block
        virtual Bytes saveChunk() = 0;                             // the plug-in's own chunk
        // The parameter values the plug-in itself reports, where it reports them.
        virtual std::vector<double> reportedParameters() = 0;

        Transport transport;

    protected:
        // After each block: keeps both channels and moves the clock on.
        void blockDone (std::vector<float>& all, const std::vector<float>& left, const std::vector<float>& right)
        {
            all.insert (all.end(), left.begin(), left.end());
            all.insert (all.end(), right.begin(), right.end());
            samplePosition += blockSize;
            if (transport.playing && std::isfinite (transport.position))
                transport.position += blockSize / sampleRate * 2.0;   // 120 BPM
        }

        double samplePosition = 0.0;
    };

    void expectFinite (const std::vector<float>& samples, const char* when)
    {
        const auto bad = std::find_if (samples.begin(), samples.end(), [] (float s) { return ! std::isfinite (s); });
        if (bad != samples.end())
            ADD_FAILURE() << when << ": sample " << (bad - samples.begin()) << " of " << samples.size() << " is " << *bad;
    }

    // Of the last block rendered (both channels).
    double rmsOfLastBlock (const std::vector<float>& samples)
    {
        const auto count = std::min<std::size_t> (samples.size(), 2 * blockSize);
        double sum = 0.0;
        for (auto i = samples.size() - count; i < samples.size(); ++i)
            sum += (double) samples[i] * samples[i];
        return count > 0 ? std::sqrt (sum / (double) count) : 0.0;
    }

    // Every parameter of this plug-in spans 0..1, so its saved values do too.
    void expectReportsFinite (Host& host, const char* when)
    {
        const auto reported = host.reportedParameters();
        for (size_t i = 0; i < reported.size(); ++i)
            EXPECT_TRUE (std::isfinite (reported[i]) && reported[i] >= 0.0 && reported[i] <= 1.0)
                << when << ": " << parameterKeys[i] << " reads " << reported[i];
        const auto texts = stateValueTexts (host.saveChunk());
        for (int i = 0; i < numParameters; ++i)
        {
            const auto& text = texts[(size_t) i];
            char* end = nullptr;
            const auto value = std::strtod (text.c_str(), &end);
            EXPECT_TRUE (std::isfinite (value) && end != text.c_str() && *end == 0)
                << when << ": the saved " << parameterKeys[i] << " reads \"" << text << "\"";
        }
    }

    // What every case ends with: once the input is sane again, a new note
    // sounds, the output is finite, and what the plug-in reports is finite.
    void expectSoundsAgain (Host& host)
    {
        host.noteOff (45);
        host.render (2);
        host.noteOn (50);
        const auto after = host.render (8);
        expectFinite (after, "after a new note");
        EXPECT_GT (rmsOfLastBlock (after), soundingRms) << "a new note should sound";
        expectReportsFinite (host, "after a new note");
    }

    // Each parameter moved halfway from its default towards the middle, so
    // that a value kept and a value reset to the default differ (but for the
    // Diablo switch, which stays off).
    void moveParameters (Host& host)
    {
        const auto defaults = stateValues (host.saveChunk());
        for (int i = 0; i < numParameters; ++i)
            ASSERT_TRUE (std::isfinite (defaults[(size_t) i])) << parameterKeys[i];
        for (int i = 0; i < numParameters; ++i)
            host.setParameter (i, std::round ((defaults[(size_t) i] + 0.5) * 50.0) / 100.0);
        host.render (1);
    }

    //==============================================================================
    // VST 2.4, with the numbers hosts use.
    namespace vst2
    {
        using namespace vst2abi;

        TimeInfo timeInfo {};

        IntPtr hostCallback (Effect*, std::int32_t opcode, std::int32_t, IntPtr, void*, float)
        {
            switch (opcode)
            {
                case 1:  return 2400;                      // audioMasterVersion
                case 7:  return (IntPtr) &timeInfo;        // audioMasterGetTime
                case 16: return (IntPtr) sampleRate;       // audioMasterGetSampleRate
                case 17: return blockSize;                 // audioMasterGetBlockSize
                case 23: return 2;                         // audioMasterGetCurrentProcessLevel: realtime
                default: return 0;
            }
        }

        class Vst2Host : public Host
        {
        public:
            Vst2Host()
            {
                auto* library = loadModule (KORVANE_VST2_PATH);
                auto entry = exported<Effect* (*) (HostCallback)> (library, "VSTPluginMain");
                effect = entry != nullptr ? entry (&hostCallback) : nullptr;
                if (effect == nullptr || effect->numParams != numParameters)
                    throw std::runtime_error ("no effect of 14 parameters");
                dispatch (0);                                      // effOpen
                dispatch (10, 0, 0, nullptr, (float) sampleRate);  // effSetSampleRate
                dispatch (11, 0, blockSize);                       // effSetBlockSize
                dispatch (12, 0, 1);                               // effMainsChanged: resume
                dispatch (71);                                     // effStartProcess
            }

            ~Vst2Host() override
            {
                dispatch (72);         // effStopProcess
                dispatch (12, 0, 0);   // effMainsChanged: suspend
                dispatch (1);          // effClose
                // The framework keeps threads of its own in the library: leave it loaded.
            }

            IntPtr dispatch (std::int32_t opcode, std::int32_t index = 0, IntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
            {
                return effect->dispatcher (effect, opcode, index, value, ptr, opt);
            }

            void midi (unsigned char status, unsigned char data1, unsigned char data2)
            {
                SingleMidiEvent message (status, data1, data2);
                dispatch (25, 0, 0, &message.events);   // effProcessEvents
            }

            void noteOn (int key) override  { midi (0x90, (unsigned char) key, 100); }
            void noteOff (int key) override { midi (0x80, (unsigned char) key, 0); }

            void setParameter (int index, double value) override
            {
                effect->setParameter (effect, index, (float) value);
            }

            void setParameterFromText (int index, const char* text)
            {
                std::string copy (text);
                dispatch (27, index, 0, copy.data());   // effString2Parameter
            }

            std::vector<float> render (int blocks) override
            {
                std::vector<float> all;
                std::vector<float> left (blockSize), right (blockSize);
                float* outputs[] { left.data(), right.data() };
                float* inputs[] { nullptr, nullptr };
                for (int b = 0; b < blocks; ++b)
                {
                    timeInfo = {};
                    timeInfo.samplePos = samplePosition;
                    timeInfo.sampleRate = sampleRate;
                    timeInfo.ppqPos = transport.position;
                    timeInfo.tempo = 120.0;
                    timeInfo.timeSigNumerator = 4;
                    timeInfo.timeSigDenominator = 4;
                    // tempo, time signature and PPQ position valid, and playing
                    timeInfo.flags = 1024 | 8192 | 512 | (transport.playing ? 2 : 0);

                    effect->processReplacing (effect, inputs, outputs, blockSize);

                    blockDone (all, left, right);
                }
                return all;
            }

            Bytes saveChunk() override { return chunk (0); }

            Bytes chunk (std::int32_t index)
            {
                void* data = nullptr;
                const auto size = dispatch (23, index, 0, &data);   // effGetChunk
                if (size <= 0 || data == nullptr)
                    return {};
                return Bytes ((const char*) data, (const char*) data + size);
            }

            void loadChunk (Bytes bytes, std::int32_t index)
            {
                dispatch (24, index, (IntPtr) bytes.size(), bytes.empty() ? nullptr : bytes.data());   // effSetChunk
            }

            std::vector<double> reportedParameters() override
            {
                std::vector<double> values;
                for (int i = 0; i < numParameters; ++i)
                    values.push_back (effect->getParameter (effect, i));
                return values;
            }

            Effect* effect = nullptr;
        };
    }

    //==============================================================================
    // VST3, through the format's interfaces.
    namespace vst3
    {
        using namespace Steinberg;

        // Host-side objects live on the test's stack or heap; plug-ins may
        // hold references for a while, so counts are kept honestly.
        template <typename Interface, const TUID& ownIid>
        class Counted : public Interface
        {
        public:
            virtual ~Counted() = default;
            tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
            {
                if (FUnknownPrivate::iidEqual (iid, ownIid) || FUnknownPrivate::iidEqual (iid, FUnknown_iid))
                {
                    addRef();
                    *obj = static_cast<Interface*> (this);
                    return kResultOk;
                }
                *obj = nullptr;
                return kNoInterface;
            }
            uint32 PLUGIN_API addRef() override { return ++references; }
            uint32 PLUGIN_API release() override
            {
                const auto left = --references;
                if (left == 0 && owned)
                    delete this;
                return left;
            }

        protected:
            std::atomic<uint32> references { 1 };
            bool owned = false;   // deleted on the last release
        };

        class AttributeList : public Counted<Vst::IAttributeList, Vst::IAttributeList_iid>
        {
        public:
            AttributeList() { owned = true; }
            tresult PLUGIN_API setInt (AttrID id, int64 value) override { ints[id] = value; return kResultOk; }
            tresult PLUGIN_API getInt (AttrID id, int64& value) override
            {
                auto found = ints.find (id);
                if (found == ints.end())
                    return kResultFalse;
                value = found->second;
                return kResultOk;
            }
            tresult PLUGIN_API setFloat (AttrID, double) override { return kResultFalse; }
            tresult PLUGIN_API getFloat (AttrID, double&) override { return kResultFalse; }
            tresult PLUGIN_API setString (AttrID, const Vst::TChar*) override { return kResultFalse; }
            tresult PLUGIN_API getString (AttrID, Vst::TChar*, uint32) override { return kResultFalse; }
            tresult PLUGIN_API setBinary (AttrID, const void*, uint32) override { return kResultFalse; }
            tresult PLUGIN_API getBinary (AttrID, const void*&, uint32&) override { return kResultFalse; }

        private:
            std::map<std::string, int64> ints;
        };

        class Message : public Counted<Vst::IMessage, Vst::IMessage_iid>
        {
        public:
            Message() { owned = true; }
            ~Message() override { attributes->release(); }
            FIDString PLUGIN_API getMessageID() override { return id.c_str(); }
            void PLUGIN_API setMessageID (FIDString newId) override { id = newId != nullptr ? newId : ""; }
            Vst::IAttributeList* PLUGIN_API getAttributes() override { return attributes; }

        private:
            std::string id;
            AttributeList* attributes = new AttributeList;
        };

        // The controller finds its processor through a message the host makes.
        class HostApplication : public Counted<Vst::IHostApplication, Vst::IHostApplication_iid>
        {
        public:
            tresult PLUGIN_API getName (Vst::String128 name) override
            {
                const char text[] = "Hostile host";
                for (size_t i = 0; i < sizeof (text); ++i)
                    name[i] = (Vst::TChar) text[i];
                return kResultOk;
            }
            tresult PLUGIN_API createInstance (TUID cid, TUID iid, void** obj) override
            {
                if (FUnknownPrivate::iidEqual (cid, Vst::IMessage_iid) && FUnknownPrivate::iidEqual (iid, Vst::IMessage_iid))
                {
                    *obj = static_cast<Vst::IMessage*> (new Message);
                    return kResultOk;
                }
                *obj = nullptr;
                return kResultFalse;
            }
        };

        HostApplication hostApplication;

        class Stream : public Counted<IBStream, IBStream_iid>, public ISizeableStream
        {
        public:
            explicit Stream (Bytes initial = {}) : data (std::move (initial)) {}

            tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
            {
                if (FUnknownPrivate::iidEqual (iid, ISizeableStream_iid))
                {
                    addRef();
                    *obj = static_cast<ISizeableStream*> (this);
                    return kResultOk;
                }
                return Counted::queryInterface (iid, obj);
            }
            uint32 PLUGIN_API addRef() override { return Counted::addRef(); }
            uint32 PLUGIN_API release() override { return Counted::release(); }

            tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
            {
                const auto count = (int32) std::max<int64> (0, std::min<int64> (numBytes, (int64) data.size() - position));
                if (count > 0)
                    std::memcpy (buffer, data.data() + position, (size_t) count);
                position += count;
                if (numBytesRead != nullptr)
                    *numBytesRead = count;
                return kResultOk;
            }
            tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
            {
                if (numBytes < 0)
                    return kInvalidArgument;
                if ((size_t) (position + numBytes) > data.size())
                    data.resize ((size_t) (position + numBytes));
                std::memcpy (data.data() + position, buffer, (size_t) numBytes);
                position += numBytes;
                if (numBytesWritten != nullptr)
                    *numBytesWritten = numBytes;
                return kResultOk;
            }
            tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
            {
                const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (int64) data.size();
                if (base + pos < 0)
                    return kResultFalse;
                position = base + pos;
                if (result != nullptr)
                    *result = position;
                return kResultOk;
            }
            tresult PLUGIN_API tell (int64* pos) override
            {
                if (pos != nullptr)
                    *pos = position;
                return kResultOk;
            }
            tresult PLUGIN_API getStreamSize (int64& size) override { size = (int64) data.size(); return kResultOk; }
            tresult PLUGIN_API setStreamSize (int64 size) override { data.resize ((size_t) size); return kResultOk; }

            Bytes data;
            int64 position = 0;
        };

        class ParamQueue : public Counted<Vst::IParamValueQueue, Vst::IParamValueQueue_iid>
        {
        public:
            ParamQueue (Vst::ParamID idIn, double valueIn) : id (idIn), value (valueIn) {}
            Vst::ParamID PLUGIN_API getParameterId() override { return id; }
            int32 PLUGIN_API getPointCount() override { return 1; }
            tresult PLUGIN_API getPoint (int32 index, int32& offset, Vst::ParamValue& v) override
            {
                if (index != 0)
                    return kResultFalse;
                offset = 0;
                v = value;
                return kResultOk;
            }
            tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

            Vst::ParamID id;
            double value;
        };

        class ParameterChanges : public Counted<Vst::IParameterChanges, Vst::IParameterChanges_iid>
        {
        public:
            int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }
            Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
            {
                return index >= 0 && index < (int32) queues.size() ? queues[(size_t) index].get() : nullptr;
            }
            Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

            std::vector<std::unique_ptr<ParamQueue>> queues;
        };

        class EventList : public Counted<Vst::IEventList, Vst::IEventList_iid>
        {
        public:
            int32 PLUGIN_API getEventCount() override { return (int32) events.size(); }
            tresult PLUGIN_API getEvent (int32 index, Vst::Event& e) override
            {
                if (index < 0 || index >= (int32) events.size())
                    return kResultFalse;
                e = events[(size_t) index];
                return kResultOk;
            }
            tresult PLUGIN_API addEvent (Vst::Event& e) override { events.push_back (e); return kResultOk; }

            std::vector<Vst::Event> events;
        };

        template <typename Interface>
        Interface* query (FUnknown* object, const TUID iid)
        {
            void* result = nullptr;
            if (object == nullptr || object->queryInterface (iid, &result) != kResultOk)
                return nullptr;
            return static_cast<Interface*> (result);
        }

        // What the framework's wrapper puts after the plug-in's own chunk in
        // the VST3 state, as read from a state the module saved: eight zero
        // bytes, its private data, that data's size (eight bytes, little-
        // endian), and the text "JUCEPrivateData".
        Bytes wrapperTrailer (const Bytes& state)
        {
            const std::string magic = "JUCEPrivateData";
            EXPECT_GT (state.size(), 9 + 8 + 8 + magic.size());
            std::uint32_t length = 0;
            for (int i = 0; i < 4; ++i)
                length |= (std::uint32_t) (unsigned char) state[(size_t) (4 + i)] << (8 * i);
            const auto chunkEnd = (std::size_t) length + 9;
            EXPECT_EQ (std::string (state.data(), 4), "VC2!");
            EXPECT_LE (chunkEnd + 8 + 8 + magic.size(), state.size());
            if (chunkEnd + 8 + 8 + magic.size() > state.size())
                return {};
            const Bytes trailer (state.begin() + (std::ptrdiff_t) chunkEnd, state.end());
            EXPECT_EQ (std::string (trailer.end() - (std::ptrdiff_t) magic.size(), trailer.end()), magic);
            EXPECT_EQ (std::count (trailer.begin(), trailer.begin() + 8, 0), 8);
            std::uint64_t privateSize = 0;
            for (int i = 0; i < 8; ++i)
                privateSize |= (std::uint64_t) (unsigned char) trailer[trailer.size() - magic.size() - 8 + (size_t) i] << (8 * i);
            EXPECT_EQ (privateSize + 8 + 8 + magic.size(), trailer.size());
            return trailer;
        }

        class Vst3Host : public Host
        {
        public:
            Vst3Host()
            {
                auto* library = loadModule (KORVANE_VST3_MODULE);
               #ifdef _WIN32
                auto init = exported<bool (*)()> (library, "InitDll");
                if (init == nullptr || ! init())
               #else
                auto init = exported<bool (*) (void*)> (library, "ModuleEntry");
                if (init == nullptr || ! init (library))
               #endif
                    throw std::runtime_error ("the module does not start");
                auto getFactory = exported<IPluginFactory* (*)()> (library, "GetPluginFactory");
                factory = getFactory != nullptr ? getFactory() : nullptr;
                if (factory == nullptr)
                    throw std::runtime_error ("no factory");

                const TUID componentId = INLINE_UID (0xABCDEF01, 0x9182FAEB, 0x4D616E75, 0x4F786E75);
                if (factory->createInstance (componentId, Vst::IComponent_iid, (void**) &component) != kResultOk)
                    throw std::runtime_error ("no component");
                component->initialize (&hostApplication);

                TUID controllerId {};
                if (component->getControllerClassId (controllerId) != kResultOk
                    || factory->createInstance (controllerId, Vst::IEditController_iid, (void**) &controller) != kResultOk)
                    throw std::runtime_error ("no controller");
                controller->initialize (&hostApplication);

                componentPoint = query<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
                controllerPoint = query<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);
                if (componentPoint == nullptr || controllerPoint == nullptr)
                    throw std::runtime_error ("no connection points");
                controllerPoint->connect (componentPoint);
                componentPoint->connect (controllerPoint);

                processor = query<Vst::IAudioProcessor> (component, Vst::IAudioProcessor_iid);
                if (processor == nullptr)
                    throw std::runtime_error ("no audio processor");

                if (controller->getParameterCount() < numParameters)
                    throw std::runtime_error ("too few parameters");
                for (int i = 0; i < numParameters; ++i)
                {
                    Vst::ParameterInfo info {};
                    controller->getParameterInfo (i, info);
                    std::string title;
                    for (int c = 0; c < 128 && info.title[c] != 0; ++c)
                        title += (char) info.title[c];
                    if (title != parameterNames[i])
                        throw std::runtime_error ("parameter " + std::to_string (i) + " is " + title);
                    ids[(size_t) i] = info.id;
                }

                component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
                component->activateBus (Vst::kEvent, Vst::kInput, 0, true);
                Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
                processor->setupProcessing (setup);
                component->setActive (true);
                processor->setProcessing (true);
            }

            ~Vst3Host() override
            {
                processor->setProcessing (false);
                component->setActive (false);
                componentPoint->disconnect (controllerPoint);
                controllerPoint->disconnect (componentPoint);
                componentPoint->release();
                controllerPoint->release();
                processor->release();
                controller->terminate();
                component->terminate();
                controller->release();
                component->release();
                factory->release();
                // The framework keeps threads of its own in the library: leave it loaded.
            }

            void note (bool on, int key)
            {
                Vst::Event event {};
                event.busIndex = 0;
                event.sampleOffset = 0;
                if (on)
                {
                    event.type = Vst::Event::kNoteOnEvent;
                    event.noteOn = { 0, (int16) key, 0.0f, 0.8f, 0, -1 };
                }
                else
                {
                    event.type = Vst::Event::kNoteOffEvent;
                    event.noteOff = { 0, (int16) key, 0.0f, -1, 0.0f };
                }
                events.events.push_back (event);
            }

            void noteOn (int key) override  { note (true, key); }
            void noteOff (int key) override { note (false, key); }

            void setParameter (int index, double value) override
            {
                changes.queues.push_back (std::make_unique<ParamQueue> (ids[(size_t) index], value));
            }

            std::vector<float> render (int blocks) override
            {
                std::vector<float> all;
                std::vector<float> left (blockSize), right (blockSize);
                float* channels[] { left.data(), right.data() };
                for (int b = 0; b < blocks; ++b)
                {
                    Vst::AudioBusBuffers output {};
                    output.numChannels = 2;
                    output.channelBuffers32 = channels;

                    Vst::ProcessContext context {};
                    context.state = Vst::ProcessContext::kProjectTimeMusicValid | Vst::ProcessContext::kTempoValid
                                  | Vst::ProcessContext::kTimeSigValid | (transport.playing ? Vst::ProcessContext::kPlaying : 0);
                    context.sampleRate = sampleRate;
                    context.projectTimeSamples = samplePosition;
                    context.projectTimeMusic = transport.position;
                    context.tempo = 120.0;
                    context.timeSigNumerator = 4;
                    context.timeSigDenominator = 4;

                    Vst::ProcessData data {};
                    data.processMode = Vst::kRealtime;
                    data.symbolicSampleSize = Vst::kSample32;
                    data.numSamples = blockSize;
                    data.numOutputs = 1;
                    data.outputs = &output;
                    data.inputParameterChanges = &changes;
                    data.inputEvents = &events;
                    data.processContext = &context;

                    EXPECT_EQ (processor->process (data), kResultOk);
                    changes.queues.clear();
                    events.events.clear();

                    blockDone (all, left, right);
                }
                return all;
            }

            Bytes saveState()
            {
                Stream stream;
                EXPECT_EQ (component->getState (&stream), kResultOk);
                return stream.data;
            }

            Bytes saveChunk() override
            {
                auto state = saveState();
                const auto trailer = wrapperTrailer (state);
                state.resize (state.size() - std::min (state.size(), trailer.size()));
                return state;
            }

            // As hosts restore a session: the component, then the controller.
            void loadState (const Bytes& state)
            {
                Stream stream (state);
                component->setState (&stream);
                Stream again (state);
                controller->setComponentState (&again);
            }

            // The processor's values, as its saved state holds them: the
            // plug-in's own answer (the controller's copy is the framework's).
            std::vector<double> reportedParameters() override
            {
                return stateValues (saveChunk());
            }

            IPluginFactory* factory = nullptr;
            Vst::IComponent* component = nullptr;
            Vst::IEditController* controller = nullptr;
            Vst::IAudioProcessor* processor = nullptr;
            Vst::IConnectionPoint* componentPoint = nullptr;
            Vst::IConnectionPoint* controllerPoint = nullptr;
            Vst::ParamID ids[numParameters] {};
            ParameterChanges changes;
            EventList events;
        };
    }

    // A held note sounds before the hostile part, so the case starts sane.
    void startNote (Host& host)
    {
        host.noteOn (45);
        const auto before = host.render (4);
        expectFinite (before, "before");
        ASSERT_GT (rmsOfLastBlock (before), soundingRms) << "a held note should sound before anything hostile";
    }

    template <typename Case>
    std::string caseName (const testing::TestParamInfo<Case>& info) { return info.param.name(); }
}

//==============================================================================
enum class ChunkRoute { vst2Bank, vst2Program, vst3State };

struct ChunkCase
{
    ChunkKind kind;
    ChunkRoute route;
    bool smallStack = false;
    int markup = 0;   // of a hidden character: which, and in how many bytes
    int width = 2;

    std::string name() const
    {
        const char* routes[] { "Vst2Bank", "Vst2Program", "Vst3State" };
        std::string kindName = nameOf (kind);
        if (kind == ChunkKind::hiddenMarkup)
            kindName += std::string (markups[markup].name) + "In" + std::to_string (width) + "Bytes";
        return std::string (routes[(int) route]) + "_" + kindName + (smallStack ? "_OnA256kStack" : "");
    }
};

class HostileChunk : public testing::TestWithParam<ChunkCase> {};

// A chunk is refused or read, never the end of the host. A refused one
// changes nothing; the state as saved is read back.
TEST_P (HostileChunk, ChangesNothingAndTheSoundComesBack)
{
    const auto c = GetParam();
    std::unique_ptr<Host> host;
    if (c.route == ChunkRoute::vst3State)
        host = std::make_unique<vst3::Vst3Host>();
    else
        host = std::make_unique<vst2::Vst2Host>();

    moveParameters (*host);
    startNote (*host);
    const auto saved = host->saveChunk();
    const auto savedValues = stateValues (saved);
    ASSERT_EQ (savedValues.size(), (std::size_t) numParameters);

    // Cutoff moves after the save, so a state that is read shows.
    host->setParameter (3, savedValues[3] < 0.5 ? 0.9 : 0.1);
    host->render (1);
    const auto current = stateValues (host->saveChunk());
    ASSERT_NE (current[3], savedValues[3]);

    std::function<void()> load;
    if (c.route == ChunkRoute::vst3State)
    {
        auto& vst3Host = static_cast<vst3::Vst3Host&> (*host);
        const auto trailer = vst3::wrapperTrailer (vst3Host.saveState());
        auto state = hostileChunk (c.kind, saved, c.markup, c.width);
        if (! state.empty())
            state.insert (state.end(), trailer.begin(), trailer.end());
        load = [&vst3Host, state] { vst3Host.loadState (state); };
    }
    else
    {
        auto& vst2Host = static_cast<vst2::Vst2Host&> (*host);
        const auto chunk = hostileChunk (c.kind, saved, c.markup, c.width);
        const std::int32_t index = c.route == ChunkRoute::vst2Bank ? 0 : 1;
        load = [&vst2Host, chunk, index] { vst2Host.loadChunk (chunk, index); };
    }

    withWatchdog ([&] {
        if (c.smallStack)
            onThreadWithStack (256 * 1024, load);
        else
            load();
    });

    const auto during = host->render (4);
    expectFinite (during, "after the chunk");
    EXPECT_GT (rmsOfLastBlock (during), soundingRms) << "the held note should sound on";

    const auto after = stateValues (host->saveChunk());
    ASSERT_EQ (after.size(), current.size());
    for (size_t i = 0; i < after.size(); ++i)
    {
        SCOPED_TRACE (parameterKeys[i]);
        if (c.kind == ChunkKind::asSaved || c.kind == ChunkKind::asSavedAtTheSizeBound)
            EXPECT_NEAR (after[i], savedValues[i], 1.0e-6);
        else if (c.kind == ChunkKind::lengthFieldHuge)   // its text is whole: read or refused
            EXPECT_TRUE (std::abs (after[i] - current[i]) < 1.0e-6 || std::abs (after[i] - savedValues[i]) < 1.0e-6) << after[i];
        else
            EXPECT_NEAR (after[i], current[i], 1.0e-6);
    }

    expectSoundsAgain (*host);
}

std::vector<ChunkCase> chunkCases()
{
    std::vector<ChunkCase> cases;
    for (auto route : { ChunkRoute::vst2Bank, ChunkRoute::vst2Program, ChunkRoute::vst3State })
    {
        for (auto kind : { ChunkKind::selfRecursiveEntity, ChunkKind::nested50000, ChunkKind::empty,
                           ChunkKind::randomBytes, ChunkKind::headerThenGarbage, ChunkKind::truncated,
                           ChunkKind::lengthFieldHuge, ChunkKind::valuesNan, ChunkKind::valuesInf,
                           ChunkKind::valuesExponentOverflow })
            cases.push_back ({ kind, route });

        // Hosts give some threads small stacks; no depth may need a big one.
        // A state as saved shows that such a thread still reads a real one.
        for (auto kind : { ChunkKind::selfRecursiveEntity, ChunkKind::nested2000, ChunkKind::asSaved,
                           ChunkKind::hiddenNesting2000 })
            cases.push_back ({ kind, route, true });

        // Markup in overlong UTF-8, which only the parser's decoder sees;
        // the other limits of what the plug-in reads; and the largest state
        // it reads, and one byte more.
        for (int markup = 0; markup < (int) std::size (markups); ++markup)
            for (int width : { 2, 3, 4 })
                cases.push_back ({ ChunkKind::hiddenMarkup, route, false, markup, width });
        for (auto kind : { ChunkKind::hiddenInstructionInElement, ChunkKind::hiddenInstructionAfterRoot,
                           ChunkKind::hiddenNesting50000, ChunkKind::hiddenDoctype, ChunkKind::hiddenEntityPastTheEnd,
                           ChunkKind::leafBeyondTheDepth, ChunkKind::entities8MB, ChunkKind::attributeNames200000,
                           ChunkKind::asSavedAtTheSizeBound, ChunkKind::asSavedOverTheSizeBound })
            cases.push_back ({ kind, route });
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Hostile, HostileChunk, testing::ValuesIn (chunkCases()), caseName<ChunkCase>);

//==============================================================================
enum class NanRoute { vst2SetParameter, vst2Text, vst3Process, vst3Controller };

struct NanCase
{
    NanRoute route;
    int index;

    std::string name() const
    {
        const char* routes[] { "Vst2SetParameter", "Vst2TextNan", "Vst3ProcessChange", "Vst3ControllerSet" };
        return std::string (routes[(int) route]) + "_" + parameterKeys[index];
    }
};

class NanParameter : public testing::TestWithParam<NanCase> {};

// A NaN is not a value: the parameter keeps the one it had, the sound stays
// finite while it is set, and comes back when the host sends sane values.
TEST_P (NanParameter, KeepsItsValueAndTheSoundComesBack)
{
    const auto c = GetParam();
    const bool isVst3 = c.route == NanRoute::vst3Process || c.route == NanRoute::vst3Controller;
    std::unique_ptr<Host> host;
    if (isVst3)
        host = std::make_unique<vst3::Vst3Host>();
    else
        host = std::make_unique<vst2::Vst2Host>();

    moveParameters (*host);
    startNote (*host);
    const auto before = stateValues (host->saveChunk());
    ASSERT_EQ (before.size(), (std::size_t) numParameters);

    switch (c.route)
    {
        case NanRoute::vst2SetParameter:
            host->setParameter (c.index, notANumber);
            break;
        case NanRoute::vst2Text:
            static_cast<vst2::Vst2Host&> (*host).setParameterFromText (c.index, "nan");
            break;
        case NanRoute::vst3Process:
            host->setParameter (c.index, notANumber);
            break;
        case NanRoute::vst3Controller:
        {
            auto& vst3Host = static_cast<vst3::Vst3Host&> (*host);
            const auto id = vst3Host.ids[c.index];
            vst3Host.controller->setParamNormalized (id, notANumber);
            // The framework's own copy on the controller side: shown, not judged.
            std::cout << "controller's copy of " << parameterKeys[c.index] << " after NaN: "
                      << vst3Host.controller->getParamNormalized (id) << std::endl;
            break;
        }
    }

    const auto during = host->render (4);
    expectFinite (during, "while the NaN is the last value sent");
    expectReportsFinite (*host, "after the NaN");
    const auto kept = stateValues (host->saveChunk());
    ASSERT_EQ (kept.size(), (std::size_t) numParameters);
    EXPECT_NEAR (kept[(size_t) c.index], before[(size_t) c.index], 1.0e-6) << "the parameter keeps its last value";

    host->setParameter (c.index, before[(size_t) c.index]);
    expectSoundsAgain (*host);
}

std::vector<NanCase> nanCases()
{
    std::vector<NanCase> cases;
    for (auto route : { NanRoute::vst2SetParameter, NanRoute::vst2Text, NanRoute::vst3Process, NanRoute::vst3Controller })
        for (int i = 0; i < numParameters; ++i)
            cases.push_back ({ route, i });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Hostile, NanParameter, testing::ValuesIn (nanCases()), caseName<NanCase>);

//==============================================================================
struct PositionCase
{
    bool vst3;
    double position;

    std::string name() const
    {
        return std::string (vst3 ? "Vst3" : "Vst2") + (std::isnan (position) ? "_Nan" : position > 0 ? "_PlusInf" : "_MinusInf");
    }
};

class PlayHeadPosition : public testing::TestWithParam<PositionCase> {};

// One playing block whose position is not a number, then sane blocks, then
// the transport stopped: the output stays finite and notes still sound.
TEST_P (PlayHeadPosition, NonFiniteIsNoPosition)
{
    const auto c = GetParam();
    std::unique_ptr<Host> host;
    if (c.vst3)
        host = std::make_unique<vst3::Vst3Host>();
    else
        host = std::make_unique<vst2::Vst2Host>();

    host->transport = { true, 0.0 };
    startNote (*host);

    // A slide starts in that block, so whatever the block's timing feeds is
    // in use while the position is not a number.
    const auto resumeAt = host->transport.position;
    host->transport.position = c.position;
    host->noteOn (57);
    expectFinite (host->render (1), "the block with a non-finite position");
    host->transport.position = resumeAt;
    expectFinite (host->render (4), "playing on");
    host->noteOff (57);
    host->transport.playing = false;
    expectFinite (host->render (4), "stopped");

    expectSoundsAgain (*host);
}

std::vector<PositionCase> positionCases()
{
    std::vector<PositionCase> cases;
    for (bool vst3 : { false, true })
        for (double position : { notANumber, infinity, -infinity })
            cases.push_back ({ vst3, position });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Hostile, PlayHeadPosition, testing::ValuesIn (positionCases()), caseName<PositionCase>);

#ifdef _WIN32
namespace
{
    // The framework's threads live on in the modules the rows leave loaded,
    // and under Wine a process that ends with them can hang in its exit,
    // after gtest has printed its result. That result is what counts, so the
    // process ends there at once.
    class EndAtOnce : public testing::EmptyTestEventListener
    {
        void OnTestProgramEnd (const testing::UnitTest& unitTest) override
        {
            std::fflush (stdout);
            std::fflush (stderr);
            TerminateProcess (GetCurrentProcess(), unitTest.Passed() ? 0 : 1);
        }
    };

    const bool endsAtOnce = (testing::UnitTest::GetInstance()->listeners().Append (new EndAtOnce), true);
}
#endif
