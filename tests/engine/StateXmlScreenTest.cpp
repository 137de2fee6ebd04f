#include "StateXmlScreen.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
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

    int elementsIn (const juce::XmlElement& element)
    {
        int count = 1;
        for (auto* child : element.getChildIterator())
            if (! child->isTextElement())
                count += elementsIn (*child);
        return count;
    }

    // What the screen accepts, the framework parses into the tree the
    // screen outlined: as many elements, as deep, within the bound.
    void expectTheParserAgrees (const std::string& text)
    {
        const auto outline = StateXmlScreen::outline (text);
        if (! outline)
            return;
        const auto end = std::min (text.find ('\0'), text.size());
        const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) end));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (elementsIn (*xml), outline->elements);
        EXPECT_EQ (depthOf (*xml), outline->depth);
        EXPECT_LE (depthOf (*xml), StateXmlScreen::maximumDepth);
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
        { "white space after the root", "<Korvane/> \r\n\t ", true },
        { "sixteen levels", nestedText (16), true },
        { "fifteen levels and a leaf", repeated ("<a>", 15) + "<b/>" + repeated ("</a>", 15), true },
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
        { "sixteen levels and a leaf", repeated ("<a>", 16) + "<b/>" + repeated ("</a>", 16), false },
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

        // After the root, where the parser no longer looks, nothing but
        // white space: the screen would not see what hides there.
        { "text after the root", "<Korvane/>x", false },
        { "an instruction after the root", "<Korvane></Korvane><?x?>a", false },
        { "a DOCTYPE after the root", "<Korvane/><!DOCTYPE x>&bad;", false },
        { "a second root", "<Korvane/><Korvane/>", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (StateXmlScreen::isSafeToParse (c.text), c.safe);
        expectTheParserAgrees (c.text);
    }
}

TEST (StateXmlScreen, ReadsOnlyStrictUtf8)
{
    // Characters of every width, at the edges of what Unicode allows, in a
    // value and in text; and the forms the framework's decoder also takes.
    struct Case { const char* label; std::string bytes; bool safe; };
    const Case cases[] {
        { "two bytes, U+0080 and U+07FF", "\xc2\x80\xdf\xbf", true },
        { "three bytes, U+0800, U+D7FF, U+E000 and U+FFFF", "\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf", true },
        { "four bytes, U+10000 and U+10FFFF", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", true },
        { "overlong two bytes (C0, C1)", "\xc1\xbf", false },
        { "overlong three bytes", "\xe0\x9f\xbf", false },
        { "overlong four bytes", "\xf0\x8f\xbf\xbf", false },
        { "a high surrogate", "\xed\xa0\x80", false },
        { "a low surrogate", "\xed\xbf\xbf", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "a lead byte past F4", "\xf5\x80\x80\x80", false },
        { "five bytes", "\xf8\x88\x80\x80\x80", false },
        { "FE and FF", "\xfe\xff", false },
        { "a stray continuation byte", "\x80", false },
        { "a lead without its continuation", "\xe2\x82", false },
        { "a lead before ASCII", "\xe2\x82<", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (StateXmlScreen::isSafeToParse ("<Korvane v=\"" + c.bytes + "\"/>"), c.safe);
        EXPECT_EQ (StateXmlScreen::isSafeToParse ("<Korvane>" + c.bytes + "</Korvane>"), c.safe);
        expectTheParserAgrees ("<Korvane>" + c.bytes + "</Korvane>");
    }
}

TEST (StateXmlScreen, RefusesMarkupInOverlongForm)
{
    // Every character the parser reads as markup, in each longer form its
    // decoder also takes, where it would open an element, end a value or a
    // tag, an instruction, an entity or the text itself.
    struct Markup { char character; const char* before; const char* after; };
    const Markup markup[] {
        { '<',  "<Korvane>", "PARAM id=\"cutoff\" value=\"0.5\"/></Korvane>" },
        { '>',  "<Korvane><a></a", "<PARAM id=\"cutoff\" value=\"0.5\"/></Korvane>" },
        { '?',  "<?xml", "><Korvane/>?><Korvane/>" },
        { '&',  "<Korvane v=\"", "#x\"/>" },
        { '"',  "<Korvane a=\"x", "><a/></Korvane>\"/>" },
        { '\'', "<Korvane a='x", "><a/></Korvane>'/>" },
        { '/',  "<Korvane><a", "></Korvane>" },
        { '!',  "<Korvane><", "-- x --></Korvane>" },
        { '=',  "<Korvane a", "\"x\"/>" },
        { '\0', "<Korvane></Korvane", ">" },
    };

    for (const auto& m : markup)
    {
        const auto c = (unsigned) (unsigned char) m.character;
        const std::string forms[] {
            { (char) (0xc0 | (c >> 6)), (char) (0x80 | (c & 0x3f)) },
            { (char) 0xe0, (char) (0x80 | (c >> 6)), (char) (0x80 | (c & 0x3f)) },
            { (char) 0xf0, (char) 0x80, (char) (0x80 | (c >> 6)), (char) (0x80 | (c & 0x3f)) },
        };
        for (const auto& form : forms)
        {
            SCOPED_TRACE (std::string ("'") + (c != 0 ? std::string (1, m.character) : "\\0") + "' in "
                          + std::to_string (form.size()) + " bytes");
            // The framework's own check lets each form through, and its
            // decoder reads it as the character.
            const auto text = m.before + form + m.after;
            ASSERT_TRUE (juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()));
            EXPECT_EQ ((unsigned) *juce::CharPointer_UTF8 (form.data()), c);

            EXPECT_FALSE (StateXmlScreen::isSafeToParse (text));
        }
    }
}

TEST (StateXmlScreen, ReadsTheTextUpToItsZeroByteAndNoLongerThanTheBound)
{
    const std::string root = "<Korvane/>";
    const auto atTheBound = root + std::string (StateXmlScreen::maximumBytes - root.size(), ' ');

    EXPECT_TRUE (StateXmlScreen::isSafeToParse (atTheBound));
    EXPECT_FALSE (StateXmlScreen::isSafeToParse (atTheBound + " "));
    EXPECT_FALSE (StateXmlScreen::isSafeToParse (std::string (8 << 20, ' ') + root));

    // The parser stops at the first zero: what follows is not its text.
    EXPECT_TRUE (StateXmlScreen::isSafeToParse (root + '\0' + std::string (1 << 20, '<')));
    EXPECT_TRUE (StateXmlScreen::isSafeToParse (atTheBound + '\0' + "\xc0\xbc"));
    EXPECT_FALSE (StateXmlScreen::isSafeToParse (std::string ("<Korvane>") + '\0' + "</Korvane>"));
}
