#include "KorvaneAudioProcessor.h"
#include "StateXmlReader.h"
#include "StateXmlScreen.h"
#include "update/UpdateCheck.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

// What a restore costs when the saved state is the worst the screen still
// lets through. The framework's parser is not linear in its text: an
// attribute value grows by one copy per entity or run of characters,
// attribute and tag names go through a global sorted pool, and the value
// tree searches its property set on every insert. Each text below fills the
// screen's bound with the slowest shape found for one of those costs; the
// plug-in's own state is the baseline, and two refused texts show the cost
// of the screen alone.
namespace
{
    constexpr auto bound = StateXmlScreen::maximumBytes;

    struct Text
    {
        std::string name;
        std::string xml;
        // Names the global pool does not hold yet, as on the first load of
        // such a state: the pool drops them again before every pass.
        bool freshNames = false;
        bool refused = false;
        juce::MemoryBlock block {};
    };

    // The framework's binary XML, as copyXmlToBinary writes it.
    juce::MemoryBlock toBinary (const std::string& xml)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356); // "VC2!"
        out.writeInt ((int) xml.size());
        out.write (xml.data(), xml.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    using Unit = std::function<std::string (int)>;

    // head, then unit (0), unit (1), ... as long as the whole fits in `size`.
    std::string fill (std::string head, const Unit& unit, const std::string& tail, std::size_t size = bound)
    {
        for (int i = 0;; ++i)
        {
            auto next = unit (i);
            if (head.size() + next.size() + tail.size() > size)
                return head + tail;
            head += next;
        }
    }

    Unit repeat (std::string unit)
    {
        return [unit] (int) { return unit; };
    }

    // Distinct names, shortest first, from every character both the screen
    // and the parser take in a name.
    std::string nameNumber (int i)
    {
        static const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.:";
        const int base = (int) letters.size();
        int length = 1;
        for (int count = base; i >= count; count *= base)
        {
            i -= count;
            ++length;
        }

        std::string name;
        for (int k = 0; k < length; ++k, i /= base)
            name += letters[(size_t) (i % base)];
        return name;
    }

    // `levels` elements, each inside the one before, named from `firstName`
    // on. Both the screen and the parser close an element at any "</...>",
    // so the shortest one leaves room for more elements.
    std::string chain (int levels, int firstName)
    {
        std::string open, close;
        for (int k = 1; k < levels; ++k)
        {
            open += "<" + nameNumber (firstName + k) + ">";
            close += "</>";
        }
        return open + "<" + nameNumber (firstName) + "/>" + close;
    }

    // Real IDs in turn with ones no parameter has.
    std::string param (int i)
    {
        const auto id = i % 2 == 0 ? std::string (ParameterIds::all[(size_t) (i / 2) % ParameterIds::count])
                                   : "x" + std::to_string (i);
        return "<PARAM id=\"" + id + "\" value=\"0.5\"/>";
    }

    std::vector<Text> makeTexts (const juce::MemoryBlock& ownState)
    {
        const std::string root = "<Korvane", value = root + " a=\"";
        // A character of four UTF-8 bytes between entities: the parser
        // appends twice per unit, and the string grows most per byte.
        const std::string wide = "\xf0\x90\x80\x80";
        const int belowRoot = StateXmlScreen::maximumDepth - 1;

        std::vector<Text> texts {
            { "value_named_entities",   fill (value, repeat (wide + "&lt;"), "\"/>") },
            { "value_numeric_entities", fill (value, repeat (wide + "&#65536;"), "\"/>") },
            { "root_attribute_names",   fill (root + " ", [] (int i) { return nameNumber (i) + "=''"; }, "/>"), true },
            { "param_siblings",         fill (root + ">", param, "</Korvane>") },
            { "text_entities",          fill (root + ">", repeat (wide + "&lt;"), "</Korvane>") },
            { "deep_subtrees",          fill (root + ">", [belowRoot] (int i) { return chain (belowRoot, i * belowRoot); }, "</Korvane>"), true },
            { "flat_siblings",          fill (root + ">", repeat ("<a/>"), "</Korvane>") },
            { "own_state",              std::string (static_cast<const char*> (ownState.getData()) + 8, ownState.getSize() - 9) },
            { "refused_8MiB",           fill (value, repeat ("&amp;"), "\"/>", 8 << 20), false, true },
            { "refused_at_last_byte",   fill (value, repeat ("&amp;"), "\"/", bound - 1) + "!", false, true },
        };

        for (auto& text : texts)
            text.block = toBinary (text.xml);
        return texts;
    }

    bool setUp (benchmark::State& state, const Text& text)
    {
        state.counters["bytes"] = (double) text.xml.size();

        // A text that the screen judges otherwise than meant would time the
        // wrong path.
        if (StateXmlScreen::isSafeToParse (text.xml) == text.refused)
        {
            state.SkipWithError (text.refused ? "the screen accepts this text" : "the screen refuses this text");
            return false;
        }

        // Every name lookup searches the pool, and names an earlier text
        // left there would slow this one (twice as slow for flat_siblings
        // after deep_subtrees).
        juce::StringPool::getGlobalPool().garbageCollect();
        return true;
    }

    void beforePass (benchmark::State& state, const Text& text)
    {
        if (! text.freshNames)
            return;
        state.PauseTiming();
        juce::StringPool::getGlobalPool().garbageCollect();
        state.ResumeTiming();
    }

    void readOnly (benchmark::State& state, const Text* text)
    {
        if (! setUp (state, *text))
            return;

        for (auto _ : state)
        {
            beforePass (state, *text);
            auto xml = readStateXml (text->block.getData(), (int) text->block.getSize());
            benchmark::DoNotOptimize (xml.get());
        }
    }

    void restore (benchmark::State& state, const Text* text)
    {
        if (! setUp (state, *text))
            return;

        KorvaneAudioProcessor processor;
        for (auto _ : state)
        {
            beforePass (state, *text);
            processor.setStateInformation (text->block.getData(), (int) text->block.getSize());
            benchmark::ClobberMemory();
        }
    }
}

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    // The processors made here would ask only a closed local port, and their
    // check's thread never starts: nothing goes on the network, and nothing
    // shares the measured core.
    const UpdateCheckTesting::ScopedLoopbackServer closedPort { 9 };
    const UpdateCheckTesting::ScopedThreadStartFailure noCheckThread;

    juce::MemoryBlock ownState;
    KorvaneAudioProcessor().getStateInformation (ownState);
    static const auto texts = makeTexts (ownState);

    for (const auto& text : texts)
    {
        benchmark::RegisterBenchmark (("read/" + text.name).c_str(), readOnly, &text)->Unit (benchmark::kMillisecond);
        benchmark::RegisterBenchmark (("restore/" + text.name).c_str(), restore, &text)->Unit (benchmark::kMillisecond);
    }

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
