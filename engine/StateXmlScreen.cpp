#include "StateXmlScreen.h"

#include <algorithm>
#include <cstring>

// The scanner walks the text as the framework's parser does, but with a
// depth count instead of recursion. Wherever the parser would take a path the
// writer never produces (an error it carries on from, an unknown entity that
// may swallow a quote, a comment, a DOCTYPE), the scanner refuses instead, so
// that for every text it accepts, both agree on where each element opens and
// closes.
//
// The scanner reads bytes, the parser decoded characters. Both see the same
// only in strict UTF-8: the parser's decoder also turns overlong forms into
// ASCII, so C0 BC would be a '<' that the scanner never saw. In strict UTF-8
// every ASCII character is its one byte, and every other character is made
// of bytes of 0x80 and above, none of which is markup to either.

namespace
{
    // Shortest forms only, no surrogates, nothing above U+10FFFF.
    bool isStrictUtf8 (std::string_view text)
    {
        for (std::size_t i = 0; i < text.size();)
        {
            const auto lead = (unsigned char) text[i];
            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            // The second byte's range is where the shortest-form, surrogate
            // and upper-bound rules bite.
            std::size_t extra = 0;
            unsigned char low = 0x80, high = 0xbf;
            if (lead >= 0xc2 && lead <= 0xdf)
            {
                extra = 1;
            }
            else if (lead >= 0xe0 && lead <= 0xef)
            {
                extra = 2;
                low = lead == 0xe0 ? 0xa0 : 0x80;
                high = lead == 0xed ? 0x9f : 0xbf;
            }
            else if (lead >= 0xf0 && lead <= 0xf4)
            {
                extra = 3;
                low = lead == 0xf0 ? 0x90 : 0x80;
                high = lead == 0xf4 ? 0x8f : 0xbf;
            }
            else
            {
                return false;
            }

            if (text.size() - i <= extra)
                return false;
            const auto second = (unsigned char) text[i + 1];
            if (second < low || second > high)
                return false;
            for (std::size_t k = 2; k <= extra; ++k)
                if (((unsigned char) text[i + k] & 0xc0) != 0x80)
                    return false;
            i += extra + 1;
        }
        return true;
    }

    class Scanner
    {
    public:
        explicit Scanner (std::string_view textToScan) : text (textToScan) {}

        std::optional<StateXmlScreen::Outline> outline()
        {
            skipSpace();
            if (startsWith ("<?"))
            {
                const auto end = text.find ("?>", pos + 2);
                if (end == std::string_view::npos)
                    return {};
                pos = end + 2;
                skipSpace();
            }

            StateXmlScreen::Outline seen;
            int depth = 0;
            for (;;)
            {
                // At the '<' of an element. An element without content is a
                // level of the tree too.
                bool opened = false;
                if (! readStartTag (opened) || depth + 1 > StateXmlScreen::maximumDepth)
                    return {};
                ++seen.elements;
                seen.depth = std::max (seen.depth, depth + 1);
                if (opened)
                    ++depth;

                // Content up to the next element, closing tag by closing tag.
                for (;;)
                {
                    // Only white space may follow the root: whatever else is
                    // there would go unscreened.
                    if (depth == 0)
                    {
                        skipSpace();
                        if (pos != text.size())
                            return {};
                        return seen;
                    }
                    if (! skipText())
                        return {};
                    if (peek (1) != '/')
                        break;

                    const auto end = text.find ('>', pos);
                    if (end == std::string_view::npos)
                        return {};
                    pos = end + 1;
                    --depth;
                }
            }
        }

    private:
        std::string_view text;
        size_t pos = 0;

        char peek (size_t ahead = 0) const
        {
            return pos + ahead < text.size() ? text[pos + ahead] : '\0';
        }

        bool startsWith (const char* s) const
        {
            return text.compare (pos, std::strlen (s), s) == 0;
        }

        static bool isSpace (char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

        static bool isNameChar (char c)
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-' || c == ':' || c == '.';
        }

        void skipSpace()
        {
            while (isSpace (peek()))
                ++pos;
        }

        bool readName()
        {
            const auto start = pos;
            while (isNameChar (peek()))
                ++pos;
            return pos > start;
        }

        // The five predefined entities and numeric ones; anything else the
        // parser would look up in a DOCTYPE or read up to a distant ';'.
        bool readEntity()
        {
            for (const char* named : { "&amp;", "&quot;", "&apos;", "&lt;", "&gt;" })
            {
                if (startsWith (named))
                {
                    pos += std::strlen (named);
                    return true;
                }
            }

            if (peek (1) != '#')
                return false;
            pos += 2;

            const bool hex = peek() == 'x' || peek() == 'X';
            if (hex)
                ++pos;

            size_t digits = 0;
            for (char c = peek(); c != ';'; c = peek())
            {
                const bool isDigit = (c >= '0' && c <= '9')
                                  || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
                if (! isDigit || ++digits > (hex ? 8u : 12u))
                    return false;
                ++pos;
            }

            ++pos;
            return digits > 0;
        }

        // From '<' through '/>' (opened stays false) or '>' (opened true).
        bool readStartTag (bool& opened)
        {
            if (peek() != '<' || peek (1) == '/' || peek (1) == '!' || peek (1) == '?')
                return false;
            ++pos;
            skipSpace();
            if (! readName())
                return false;

            for (;;)
            {
                skipSpace();
                if (startsWith ("/>"))
                {
                    pos += 2;
                    return true;
                }
                if (peek() == '>')
                {
                    ++pos;
                    opened = true;
                    return true;
                }

                if (! readName())
                    return false;
                skipSpace();
                if (peek() != '=')
                    return false;
                ++pos;
                skipSpace();
                if (! readQuoted())
                    return false;
            }
        }

        bool readQuoted()
        {
            const char quote = peek();
            if (quote != '"' && quote != '\'')
                return false;
            ++pos;
            if (! skipCharacterData (quote))
                return false;
            ++pos;
            return true;
        }

        // Text up to the next '<', which must start an element or a closing tag.
        bool skipText()
        {
            return skipCharacterData ('<') && peek (1) != '!' && peek (1) != '?';
        }

        // Characters and entities up to `stop`, which must come before the end.
        bool skipCharacterData (char stop)
        {
            for (char c = peek(); c != stop; c = peek())
            {
                if (c == '\0')
                    return false;
                if (c == '&')
                {
                    if (! readEntity())
                        return false;
                }
                else
                {
                    ++pos;
                }
            }
            return true;
        }
    };
}

std::optional<StateXmlScreen::Outline> StateXmlScreen::outline (std::string_view text)
{
    // Past the bound the rest need not be looked at, however long the block.
    text = text.substr (0, std::min (text.size(), maximumBytes + 1));
    text = text.substr (0, text.find ('\0'));
    if (text.size() > maximumBytes || ! isStrictUtf8 (text))
        return {};
    return Scanner (text).outline();
}
