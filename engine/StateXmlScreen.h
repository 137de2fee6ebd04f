#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Decides whether a saved state's XML text may be handed to the framework's
// parser. That parser expands entities declared in a DOCTYPE, reads nested
// elements by recursion, loops on an instruction inside an element and grows
// its strings by copying, so a crafted state of a few bytes can overflow the
// host thread's stack or hang it. A state this plug-in writes is ASCII, about
// 1 KB, with one declaration, one root and one level of children, so the
// screen accepts only strict UTF-8 text of the parser's own grammar (elements,
// quoted attributes, the predefined and numeric entities, text) no deeper than
// `maximumDepth` and no longer than `maximumBytes`, and refuses everything
// else, `<!` first of all.
namespace StateXmlScreen
{
    // Root 1, its parameters 2: the rest is room for the format to grow.
    constexpr int maximumDepth = 16;

    // Sixty times the state the plug-in writes, and small enough that the
    // worst text the screen lets through parses in milliseconds.
    constexpr std::size_t maximumBytes = 64 * 1024;

    // What the screen found in a text it accepts: the parser must build a
    // tree of as many elements, as deep.
    struct Outline
    {
        int elements = 0;
        int depth = 0;
    };

    // `text` is what the parser is handed; like the parser, the screen reads
    // it up to its first zero byte. Nothing is found in a refused text.
    std::optional<Outline> outline (std::string_view text);

    inline bool isSafeToParse (std::string_view text) { return outline (text).has_value(); }
}
