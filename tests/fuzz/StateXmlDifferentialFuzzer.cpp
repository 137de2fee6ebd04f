#include "StateXmlReader.h"
#include "StateXmlScreen.h"

#include <juce_core/juce_core.h>

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The screen and the framework's parser read the same text: whatever the
// screen lets through, the parser must read as the same tree (as many
// elements, as deep), whatever it refuses must never reach the parser, and
// no text the screen accepts may take the loader deeper into the stack than
// the deepest legitimate one does. Input is the XML text; the block around it
// is made as the plug-in writes it.
namespace
{
    using StateXmlScreen::maximumDepth;
    using StateXmlScreen::Outline;

    [[noreturn]] void fail (const char* what, long long found, long long expected)
    {
        std::fprintf (stderr, "state-xml fuzzer: %s: %lld, expected %lld\n", what, found, expected);
        std::abort();
    }

    void check (bool condition, const char* what, long long found, long long expected)
    {
        if (! condition)
            fail (what, found, expected);
    }

    std::vector<char> blockFor (const std::uint8_t* text, std::size_t size)
    {
        std::vector<char> block { 'V', 'C', '2', '!' };
        for (int shift = 0; shift < 32; shift += 8)
            block.push_back ((char) ((size >> shift) & 0xff));
        block.insert (block.end(), text, text + size);
        block.push_back (0);
        return block;
    }

    // Counted with a list of its own rather than by recursion, so that the
    // count adds nothing to the depth being measured.
    Outline shapeOf (const juce::XmlElement& root)
    {
        Outline shape;
        std::vector<std::pair<const juce::XmlElement*, int>> pending { { &root, 1 } };
        while (! pending.empty())
        {
            const auto [element, depth] = pending.back();
            pending.pop_back();
            ++shape.elements;
            shape.depth = std::max (shape.depth, depth);
            for (auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
                if (! child->isTextElement())
                    pending.push_back ({ child, depth + 1 });
        }
        return shape;
    }

    // One load as the processor does it, and the tree's destruction, which
    // recurses per level as the parser does.
    struct Load
    {
        const std::vector<char>* block = nullptr;
        bool parsed = false;
        Outline tree;

        static void* run (void* self)
        {
            auto& load = *static_cast<Load*> (self);
            auto xml = readStateXml (load.block->data(), (int) load.block->size());
            load.parsed = xml != nullptr;
            if (xml != nullptr)
                load.tree = shapeOf (*xml);
            xml.reset();
            return nullptr;
        }
    };

    // A thread stack of our own, painted before each call, so that the lowest
    // byte the call changed says how deep it went. A guard page below it turns
    // an overflow into a crash instead of a write into a neighbour.
    class PaintedStack
    {
    public:
        static constexpr std::size_t size = 256 * 1024;

        PaintedStack()
        {
            page = (std::size_t) sysconf (_SC_PAGESIZE);
            mapping = mmap (nullptr, page + size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapping == MAP_FAILED || mprotect (mapping, page, PROT_NONE) != 0)
                fail ("cannot map the measured stack, errno", errno, 0);
            low = static_cast<unsigned char*> (mapping) + page;
            paint (low);
        }

        ~PaintedStack() { munmap (mapping, page + size); }

        // Bytes of stack the load used, counted from the top, so the thread's
        // own start-up (its control block and TLS live up there) is included
        // and is the same for every call.
        std::size_t measure (Load& load)
        {
            pthread_attr_t attributes;
            pthread_attr_init (&attributes);
            pthread_attr_setstack (&attributes, low, size);

            // libFuzzer's hang alarm must reach the thread that waits here,
            // not the one that hangs; the new thread inherits this mask.
            sigset_t alarm, previous;
            sigemptyset (&alarm);
            sigaddset (&alarm, SIGALRM);
            pthread_sigmask (SIG_BLOCK, &alarm, &previous);
            pthread_t thread;
            const auto started = pthread_create (&thread, &attributes, &Load::run, &load);
            pthread_sigmask (SIG_SETMASK, &previous, nullptr);
            pthread_attr_destroy (&attributes);
            if (started != 0)
                fail ("cannot start the measured thread, error", started, 0);
            pthread_join (thread, nullptr);

            auto* lowest = lowestChanged();
            paint (lowest);
            return (std::size_t) (low + size - lowest);
        }

    private:
        static constexpr std::uint64_t pattern = 0x5a17c3e95a17c3e9ull;

        void* mapping = nullptr;
        std::size_t page = 0;
        unsigned char* low = nullptr;

        // The sanitizer's view of these bytes is the old thread's business,
        // and the harness's loops over them would only feed libFuzzer noise.
        __attribute__ ((no_sanitize ("address", "coverage")))
        void paint (unsigned char* from)
        {
            auto* word = reinterpret_cast<volatile std::uint64_t*> (low + (std::size_t) (from - low) / 8 * 8);
            auto* end = reinterpret_cast<volatile std::uint64_t*> (low + size);
            for (; word < end; ++word)
                *word = pattern;
        }

        __attribute__ ((no_sanitize ("address", "coverage")))
        unsigned char* lowestChanged() const
        {
            const auto* word = reinterpret_cast<const volatile std::uint64_t*> (low);
            const auto* end = reinterpret_cast<const volatile std::uint64_t*> (low + size);
            while (word < end && *word == pattern)
                ++word;
            auto* byte = reinterpret_cast<unsigned char*> (const_cast<std::uint64_t*> (word));
            while (byte < low + size && *byte == (unsigned char) (pattern >> ((byte - low) % 8 * 8)))
                ++byte;
            return byte;
        }
    };

    // Texts the screen accepts, `depth` levels deep, each stressing another
    // part of what the parser does per level: a bare chain; attributes full
    // of entities (the value grows entity by entity); text and entities
    // before every child (the text buffer, a text element per level); a leaf
    // at the deepest level; long values at the deepest level, so that the
    // strings reallocate many times down there; siblings around every level.
    std::string nested (int depth, const std::string& open, const std::string& innermost, const std::string& close)
    {
        std::string text;
        for (int level = 1; level < depth; ++level)
            text += open;
        text += innermost;
        for (int level = 1; level < depth; ++level)
            text += close;
        return text;
    }

    std::string repeated (const std::string& piece, int times)
    {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    }

    std::vector<std::pair<const char*, std::string>> legitimateTexts (int depth)
    {
        const std::string attributes = R"( id="x&amp;y" value='&lt;&#60;&#x1F3B9;&quot;&apos;&gt;' cc = "&#169;&#0;&#xFFFFFFFF;")";
        const std::string text = "\r\n  x &amp; \xC3\xA9&#x3C;y&#8364;&#0;&#xFFFFFFFF; ";
        const auto longAttribute = " v=\"" + repeated ("abcdefghijklmnopqrstuvwxyz&amp;", 150) + "\"";
        const auto longText = repeated ("&amp;x", 1000) + repeated ("\xE2\x82\xAC&#x20AC;", 300);
        const std::string sibling = "<s a=\"1\"/>";

        return {
            { "plain", nested (depth, "<a>", "<a></a>", "</a>") },
            { "attributes", nested (depth, "<e" + attributes + ">", "<e" + attributes + "></e>", "</e>") },
            { "text", nested (depth, "<t>" + text, "<t>" + text + "</t>", text + "</t>") },
            { "leaf", nested (depth, "<a>", "<PARAM" + attributes + "/>", "</a>") },
            { "long values", nested (depth, "<v>", "<v" + longAttribute + ">" + longText + "</v>", "</v>") },
            { "siblings", nested (depth, "<p>" + sibling + text + sibling, sibling + "<p></p>" + sibling, sibling + "</p>") },
            { "declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + nested (depth, "<a>", "<a/>", "</a>") + "\n" },
        };
    }

    // As the plug-in writes it: a declaration, the root with the controller
    // bindings, one child per parameter.
    std::string savedStateShape()
    {
        std::string text = R"(<?xml version="1.0" encoding="UTF-8"?> <Korvane cutoff_midi_cc="74" decay_midi_cc="16">)";
        for (const auto* id : { "osc", "tune", "detune", "cutoff", "resonance", "envMod", "decay", "accent", "drive" })
            text += std::string ("<PARAM id=\"") + id + "\" value=\"0.03999999910593033\"/>";
        return text + "</Korvane>";
    }

    PaintedStack& stack()
    {
        static PaintedStack s;
        return s;
    }

    // The deepest any of a text's loads went: the allocator's own paths vary
    // a little from call to call.
    std::size_t stackFor (const std::string& text, int expectedDepth)
    {
        const auto accepted = StateXmlScreen::outline (text);
        check (accepted.has_value(), "a legitimate text refused, size", (long long) text.size(), 0);
        check (accepted->depth == expectedDepth, "a legitimate text's depth", accepted->depth, expectedDepth);

        const auto block = blockFor (reinterpret_cast<const std::uint8_t*> (text.data()), text.size());
        std::size_t deepest = 0;
        for (int repeat = 0; repeat < 8; ++repeat)
        {
            Load load;
            load.block = &block;
            deepest = std::max (deepest, stack().measure (load));
            check (load.parsed && load.tree.depth == expectedDepth, "a legitimate text's tree depth", load.tree.depth, expectedDepth);
        }
        return deepest;
    }

    // Under this build a level (the parser's two recursive frames) costs
    // about 1.9 KB, but accepted texts of one depth differ by up to 2.4 KB:
    // what the deepest level does (a bare tag, entities in an attribute, text
    // growing a buffer, a name new to the string pool) decides it. No figure
    // then tells every text one level too deep from every legitimate one.
    // The bound is the deepest legitimate text plus half a level, so one
    // level more on that text, or two on any, exceeds it. Levels the tree
    // shows are caught exactly by the depth checks; recursion it does not
    // show (entity expansion, say) costs many levels at once. The half level
    // is also the margin for paths these texts miss: ten minutes of fuzzing
    // found no accepted text deeper than the deepest of them.
    std::size_t deriveBound()
    {
        // The first calls take paths later ones don't (the string pool and
        // the allocator filling up).
        for (int i = 0; i < 4; ++i)
            stackFor (savedStateShape(), 2);
        const auto savedState = stackFor (savedStateShape(), 2);

        const auto full = legitimateTexts (maximumDepth);
        const auto shorter = legitimateTexts (maximumDepth - 1);
        std::size_t deepest = 0, shallowest = SIZE_MAX, perLevel = SIZE_MAX;
        for (std::size_t i = 0; i < full.size(); ++i)
        {
            const auto used = stackFor (full[i].second, maximumDepth);
            const auto less = stackFor (shorter[i].second, maximumDepth - 1);
            check (used > less, "stack for one level more", (long long) used, (long long) less);
            deepest = std::max (deepest, used);
            shallowest = std::min (shallowest, used);
            perLevel = std::min (perLevel, used - less);
            std::fprintf (stderr, "state-xml fuzzer:   %-11s %zu bytes, %zu with a level fewer\n", full[i].first, used, less);
        }
        check (savedState < shallowest, "the saved state's stack", (long long) savedState, (long long) shallowest);

        const auto bound = deepest + perLevel / 2;
        std::fprintf (stderr,
                      "state-xml fuzzer: stack for %d levels %zu..%zu bytes (saved state %zu), "
                      "per level %zu, bound %zu\n",
                      maximumDepth, shallowest, deepest, savedState, perLevel, bound);
        return bound;
    }

    std::size_t bound = 0;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    bound = deriveBound();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto accepted = StateXmlScreen::outline (std::string_view (reinterpret_cast<const char*> (data), size));

    const auto block = blockFor (data, size);
    Load load;
    load.block = &block;
    const auto used = stack().measure (load);

    check (used <= bound, "stack bytes", (long long) used, (long long) bound);
    check (load.parsed == accepted.has_value(), "parsed, screened", load.parsed, accepted.has_value());
    if (accepted)
    {
        check (load.tree.elements == accepted->elements, "elements", load.tree.elements, accepted->elements);
        check (load.tree.depth == accepted->depth, "depth", load.tree.depth, accepted->depth);
        check (accepted->depth <= maximumDepth, "depth over the bound", accepted->depth, maximumDepth);
    }
    return 0;
}
