#pragma once

#include <string_view>

// Decides whether a saved state's XML text may be handed to the framework's
// parser. That parser expands entities declared in a DOCTYPE and reads nested
// elements by recursion, so a crafted state of a few bytes, or one nested
// deeply enough, overflows the host thread's stack. A state this plug-in
// writes holds one declaration, one root and one level of children, so the
// screen accepts only well-formed text of the parser's own grammar (elements,
// quoted attributes, the predefined and numeric entities, text) no deeper
// than `maximumDepth`, and refuses everything else, `<!` first of all.
namespace StateXmlScreen
{
    // Root 1, its parameters 2: the rest is room for the format to grow.
    constexpr int maximumDepth = 16;

    // `text` ends at its first zero byte, as the parser reads it. Only the
    // text up to the root element's end is looked at; the parser stops there.
    bool isSafeToParse (std::string_view text);
}
