#include "StateXmlScreen.h"

#include <cstring>

// The scanner walks the text as the framework's parser does, but with a
// depth count instead of recursion. Wherever the parser would take a path the
// writer never produces (an error it carries on from, an unknown entity that
// may swallow a quote, a comment, a DOCTYPE), the scanner refuses instead, so
// that for every text it accepts, both agree on where each element opens and
// closes.

namespace
{
    class Scanner
    {
    public:
        explicit Scanner (std::string_view textToScan) : text (textToScan) {}

        bool isSafe()
        {
            skipSpace();
            if (startsWith ("<?"))
            {
                const auto end = text.find ("?>", pos + 2);
                if (end == std::string_view::npos)
                    return false;
                pos = end + 2;
                skipSpace();
            }

            int depth = 0;
            for (;;)
            {
                // At the '<' of an element.
                bool opened = false;
                if (! readStartTag (opened))
                    return false;

                if (opened && ++depth > StateXmlScreen::maximumDepth)
                    return false;

                // Content up to the next element, closing tag by closing tag.
                for (;;)
                {
                    if (depth == 0)
                        return true;
                    if (! skipText())
                        return false;
                    if (peek (1) != '/')
                        break;

                    const auto end = text.find ('>', pos);
                    if (end == std::string_view::npos)
                        return false;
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

bool StateXmlScreen::isSafeToParse (std::string_view text)
{
    return Scanner (text).isSafe();
}
