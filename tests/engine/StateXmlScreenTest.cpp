#include "StateXmlScreen.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
    std::string repeated (const std::string& piece, int times)
    {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    }

    // `open` repeated `depth` times, closed as many times.
    std::string nestedText (int depth, const std::string& open = "<a>")
    {
        return repeated (open, depth) + repeated ("</a>", depth);
    }

    int depthOf (const juce::XmlElement& element)
    {
        int deepest = 0;
        for (auto* child : element.getChildIterator())
            if (! child->isTextElement())
                deepest = std::max (deepest, depthOf (*child));
        return deepest + 1;
    }

    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
}

TEST (StateXmlScreen, AcceptsWhatTheWriterWritesAndRefusesWhatWouldRecurse)
{
    struct Case { const char* label; std::string text; bool safe; };
    const Case cases[] {
        // What a state holds, and the parser's own leeway around it.
        { "a saved state", declaration + "<Korvane decay_midi_cc=\"16\"><PARAM id=\"osc\" value=\"0.0\"/>"
                                          "<PARAM id=\"tune\" value=\"0.5\"/></Korvane>", true },
        { "no declaration", "<Korvane/>", true },
        { "white space and single quotes", " \n<Korvane\ta = 'x' ><PARAM id='y'\n/>\r\n</Korvane > ", true },
        { "entities", "<Korvane v=\"&amp;&quot;&apos;&lt;&gt;&#60;&#x3c;\">a &lt; b</Korvane>", true },
        { "a gap after '<'", "< Korvane>< PARAM/></Korvane>", true },
        { "text after the root is not read", "<Korvane/><!DOCTYPE x>&bad;", true },
        { "sixteen levels", nestedText (16), true },
        { "sixteen levels beside many siblings", "<a>" + repeated ("<b/>", 5000) + nestedText (15) + "</a>", true },

        // Declarations and the like, which the parser expands or skips.
        { "a DOCTYPE with a recursive entity",
          "<!DOCTYPE Korvane [x y z <!ENTITY a \"&bcdea;\">]><Korvane v=\"&a;\"/>", false },
        { "a DOCTYPE before the declaration", "<!DOCTYPE x>" + declaration + "<Korvane/>", false },
        { "a comment", "<Korvane><!-- c --></Korvane>", false },
        { "a CDATA section", "<Korvane><![CDATA[<a>]]></Korvane>", false },
        { "an instruction inside the root", "<Korvane><?pi?></Korvane>", false },
        { "a second declaration", declaration + declaration + "<Korvane/>", false },
        { "an unfinished declaration", "<?xml version=\"1.0\"", false },

        // Entities other than the predefined and numeric ones.
        { "an undeclared entity in a value", "<Korvane v=\"&a;\"/>", false },
        { "an undeclared entity in text", "<Korvane>&a;</Korvane>", false },
        { "an entity without ';'", "<Korvane v=\"&amp\"/>", false },
        { "a numeric entity swallowing the quote", "<Korvane v=\"&#1\"><a/>;\"/>", false },
        { "an empty numeric entity", "<Korvane>&#;</Korvane>", false },
        { "a hex entity too long", "<Korvane>&#x123456789;</Korvane>", false },

        // Depth, however the tags are spelt.
        { "seventeen levels", nestedText (17), false },
        { "fifty thousand levels", nestedText (50000), false },
        { "'/>' inside a quoted value opens", nestedText (17, "<a v=\"/>\">"), false },
        { "'</' inside a quoted value does not close",
          repeated ("<a v='</a>'>", 17) + repeated ("</a>", 17), false },

        // Tags the parser would read past with an error, then read on.
        { "an unquoted value", "<Korvane v=x><a/></Korvane>", false },
        { "an attribute without a value", "<Korvane v><a/></Korvane>", false },
        { "a stray quote in a tag", "<a \"b>" + nestedText (17) + "</a>", false },
        { "a tag without a name", "<Korvane><>", false },
        { "a name with a non-ASCII letter", "<Korvan\xc3\xa9/>", false },
        { "unclosed", "<Korvane><PARAM/>", false },
        { "an unclosed closing tag", "<Korvane></Korvane", false },
        { "empty", "", false },
        { "text alone", "just text", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (StateXmlScreen::isSafeToParse (c.text), c.safe);

        // What the screen lets through, the framework reads no deeper than
        // the bound (and without a DOCTYPE to expand).
        if (! StateXmlScreen::isSafeToParse (c.text))
            continue;
        const auto xml = juce::parseXML (juce::String::fromUTF8 (c.text.data(), (int) c.text.size()));
        ASSERT_NE (xml, nullptr);
        EXPECT_LE (depthOf (*xml), StateXmlScreen::maximumDepth);
    }
}
