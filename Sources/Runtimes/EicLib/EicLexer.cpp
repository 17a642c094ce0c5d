/*
 * Cuts a source text into tokens in one pass from left to right. Split resets the cursor, then by
 * turns skips blanks and reads one token chosen by its first character, until it adds the END
 * token. The readers share the source, the position, the line count and the error text through
 * members that Split sets, so they work only during a call of Split. A failure travels up as 0,
 * and the tokens read before it stay in the caller's list.
 */
#include "EicLexer.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace
{
// Two-character operators first, so that "<=" is not read as "<" and "=".
const char* const kOperators[] = {"==", "!=", "<=", ">=", "&&", "||", "+", "-", "*", "/", "%", "<",
                                  ">",  "=",  "!",  "(",  ")",  "{",  "}", ",", ";"};
}

// Returns 0, so that a reader can store its message and give up in one statement. The line named
// is the one the cursor has reached.
int EicLexer::Fail(const std::string& message)
{
    *m_pError = "line " + std::to_string(m_nLine) + ": " + message;
    return 0;
}

void EicLexer::SkipSpaceAndComments()
{
    const std::string& s = *m_pSource;
    // A '#' starts a preprocessor line only with nothing but blanks before it on its line. After a
    // token this is false, so the '#' in "a # b" is left to Split, which refuses it.
    bool lineStart = m_nPos == 0 || s[m_nPos - 1] == '\n';
    while (m_nPos < s.size())
    {
        const char c = s[m_nPos];
        if (c == '\n')
        {
            ++m_nLine;
            ++m_nPos;
            lineStart = true;
        }
        else if (isspace(static_cast<unsigned char>(c)))
            ++m_nPos;
        else if (c == '#' && lineStart)
        {
            // Stops at the newline without taking it, so that the newline branch counts the line
            // and sets lineStart again.
            while (m_nPos < s.size() && s[m_nPos] != '\n')
                ++m_nPos;
        }
        else if (s.compare(m_nPos, 2, "//") == 0)
        {
            while (m_nPos < s.size() && s[m_nPos] != '\n')
                ++m_nPos;
        }
        else if (s.compare(m_nPos, 2, "/*") == 0)
        {
            m_nPos += 2;
            while (m_nPos < s.size() && s.compare(m_nPos, 2, "*/") != 0)
            {
                if (s[m_nPos] == '\n')
                    ++m_nLine;
                ++m_nPos;
            }
            m_nPos = m_nPos < s.size() ? m_nPos + 2 : s.size();
            lineStart = false;
        }
        else
            return;
    }
}

int EicLexer::ReadNumber(EicToken* token)
{
    const std::string& s = *m_pSource;
    int base = 10;
    // Only the prefix 0x changes the base; a leading zero does not mean octal, so 010 is 10.
    if (s.compare(m_nPos, 2, "0x") == 0 || s.compare(m_nPos, 2, "0X") == 0)
    {
        base = 16;
        m_nPos += 2;
    }
    long long value = 0;
    size_t digits = 0;
    while (m_nPos < s.size() && isxdigit(static_cast<unsigned char>(s[m_nPos])))
    {
        const char c = static_cast<char>(tolower(static_cast<unsigned char>(s[m_nPos])));
        const int digit = isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10;
        if (digit >= base)
            break;
        // The limit is checked after each digit, so the long long cannot overflow. 2147483648 is
        // refused even behind a minus, as the sign is a token of its own.
        value = value * base + digit;
        if (value > INT_MAX)
            return Fail("number too large");
        ++m_nPos;
        ++digits;
    }
    // Refuses "0x" without digits and letters that touch the number: "12ab" stops at 'a', "1u" at
    // 'u'.
    if (digits == 0 || (m_nPos < s.size() && isalnum(static_cast<unsigned char>(s[m_nPos]))))
        return Fail("bad number");
    token->kind = EicToken::NUMBER;
    token->value = static_cast<int>(value);
    return 1;
}

// Expects the cursor just behind the backslash and takes one character.
int EicLexer::ReadEscape(int* out)
{
    const std::string& s = *m_pSource;
    if (m_nPos >= s.size())
        return Fail("unfinished escape");
    switch (s[m_nPos++])
    {
    case 'n': *out = '\n'; return 1;
    case 't': *out = '\t'; return 1;
    case 'r': *out = '\r'; return 1;
    case '0': *out = 0; return 1;
    case '\\': *out = '\\'; return 1;
    case '\'': *out = '\''; return 1;
    case '"': *out = '"'; return 1;
    default: return Fail("unknown escape");
    }
}

// A character constant ('a') becomes a NUMBER, a string literal a STRING.
int EicLexer::ReadQuoted(char quote, EicToken* token)
{
    const std::string& s = *m_pSource;
    ++m_nPos;
    std::string bytes;
    while (m_nPos < s.size() && s[m_nPos] != quote && s[m_nPos] != '\n')
    {
        int c = static_cast<unsigned char>(s[m_nPos++]);
        // ReadEscape takes the character after the backslash, so an escaped quote does not end the
        // loop.
        if (c == '\\' && !ReadEscape(&c))
            return 0;
        bytes += static_cast<char>(c);
    }
    if (m_nPos >= s.size() || s[m_nPos] != quote)
        return Fail(quote == '"' ? "unfinished string" : "unfinished character constant");
    ++m_nPos;
    if (quote == '"')
    {
        if (bytes.find('\0') != std::string::npos)
            return Fail("zero byte in a string");
        token->kind = EicToken::STRING;
        token->text = bytes;
        return 1;
    }
    if (bytes.size() != 1)
        return Fail("a character constant holds one character");
    token->kind = EicToken::NUMBER;
    // The byte is read as signed: 0xE9 gives -23, not 233.
    token->value = static_cast<signed char>(bytes[0]);
    return 1;
}

int EicLexer::Split(const std::string& source, std::vector<EicToken>* tokens, std::string* error)
{
    m_pSource = &source;
    m_nPos = 0;
    m_nLine = 1;
    m_pError = error;
    tokens->clear();
    for (;;)
    {
        SkipSpaceAndComments();
        // The line is taken after the blanks, so it is the one the token starts on. END also
        // serves as the mark that no token has been recognised yet.
        EicToken token = {EicToken::END, 0, std::string(), m_nLine};
        if (m_nPos >= source.size())
        {
            tokens->push_back(token);
            return 1;
        }
        const unsigned char c = static_cast<unsigned char>(source[m_nPos]);
        if (isdigit(c))
        {
            if (!ReadNumber(&token))
                return 0;
        }
        else if (isalpha(c) || c == '_')
        {
            const size_t start = m_nPos;
            // Keywords become NAME tokens too; the parser tells them apart by spelling.
            while (m_nPos < source.size() && (isalnum(static_cast<unsigned char>(source[m_nPos])) || source[m_nPos] == '_'))
                ++m_nPos;
            token.kind = EicToken::NAME;
            token.text = source.substr(start, m_nPos - start);
        }
        else if (c == '"' || c == '\'')
        {
            if (!ReadQuoted(static_cast<char>(c), &token))
                return 0;
        }
        else
        {
            for (const char* op : kOperators)
            {
                if (source.compare(m_nPos, strlen(op), op) == 0)
                {
                    token.kind = EicToken::PUNCT;
                    token.text = op;
                    m_nPos += strlen(op);
                    break;
                }
            }
            // The kind is still END when no operator matched, as for a single '&' or a '['.
            if (token.kind != EicToken::PUNCT)
                return Fail(std::string("unexpected character '") + static_cast<char>(c) + "'");
        }
        tokens->push_back(token);
    }
}
