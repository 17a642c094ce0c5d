/*
 * Reads JSON text into an object and writes an object back as text. Parsing is a single forward
 * pass by recursive descent: the reader keeps one position in the text, and each read function
 * starts at the first character of its construct and leaves the position just behind it. Objects
 * and arrays call back into the general value reader for their contents. Any fault ends the parse
 * with a JsonError, so a caller gets a whole object or none. Members are searched one by one by
 * name and written out in stored order.
 */
#include "JsonObject.h"

#include <cwchar>

namespace DataJson
{
namespace
{
// Bounds the recursion, so that deeply nested text ends in an exception and not in an exhausted
// stack. The outer object is depth 0, so values down to depth 64 are read and depth 65 throws.
const int MAX_DEPTH = 64;

// A recursive reader over the whole text; every fault throws.
class Reader
{
public:
    // The text is held by reference and must outlive the reader.
    explicit Reader(const std::wstring& text) : m_Text(text) {}

    JsonObject ReadDocument()
    {
        SkipBlanks();
        // Only an object may be the outermost value; an array or a bare number is refused here, as
        // is empty text, for which Peek gives 0.
        if (Peek() != L'{')
            throw JsonError("the text is no object");
        JsonValue value = ReadValue(0);
        SkipBlanks();
        // Anything but blanks behind the closing brace is a fault, so two objects in a row do not
        // parse.
        if (m_nPos != m_Text.size())
            throw JsonError("text after the object");
        return value.GetObject();
    }

private:
    // Gives 0 at the end instead of reading past it. A zero character inside the text looks the
    // same, and AtEnd tells the two apart.
    wchar_t Peek() const { return m_nPos < m_Text.size() ? m_Text[m_nPos] : 0; }
    bool AtEnd() const { return m_nPos >= m_Text.size(); }
    void SkipBlanks()
    {
        while (!AtEnd() && (Peek() == L' ' || Peek() == L'\t' || Peek() == L'\n' || Peek() == L'\r'))
            ++m_nPos;
    }
    void Expect(wchar_t c)
    {
        if (Peek() != c || AtEnd())
            throw JsonError("unexpected character");
        ++m_nPos;
    }

    JsonValue ReadValue(int nDepth)
    {
        if (nDepth > MAX_DEPTH)
            throw JsonError("nested too deeply");
        SkipBlanks();
        if (AtEnd())
            throw JsonError("the text ends inside a value");
        // One character is enough to choose the kind of value. Whatever matches no case goes to
        // ReadNumber, which throws if no number starts there.
        switch (Peek())
        {
        case L'{': return JsonValue::CreateObjectValue(ReadObject(nDepth));
        case L'[': return ReadArray(nDepth);
        case L'"': return JsonValue::CreateStringValue(ReadString());
        case L't': ReadWord(L"true"); return JsonValue::CreateBooleanValue(true);
        case L'f': ReadWord(L"false"); return JsonValue::CreateBooleanValue(false);
        case L'n': ReadWord(L"null"); return JsonValue::CreateNullValue();
        default: return JsonValue::CreateNumberValue(ReadNumber());
        }
    }

    JsonObject ReadObject(int nDepth)
    {
        JsonObject object;
        Expect(L'{');
        SkipBlanks();
        if (Peek() == L'}' && !AtEnd())
        {
            ++m_nPos;
            return object;
        }
        for (;;)
        {
            SkipBlanks();
            const std::wstring name = ReadString();
            SkipBlanks();
            Expect(L':');
            // A name that occurs twice keeps the later value, because SetNamedValue replaces:
            // {"a":1,"a":2} ends with a single member of value 2.
            object.SetNamedValue(name, ReadValue(nDepth + 1));
            SkipBlanks();
            if (Peek() == L',' && !AtEnd())
            {
                // After a comma another name must follow, so {"a":1,} fails when ReadString meets
                // the brace instead of a quote.
                ++m_nPos;
                continue;
            }
            Expect(L'}');
            return object;
        }
    }

    JsonValue ReadArray(int nDepth)
    {
        std::vector<JsonValue> items;
        Expect(L'[');
        SkipBlanks();
        if (Peek() == L']' && !AtEnd())
        {
            ++m_nPos;
            return JsonValue::CreateArrayValue(std::move(items));
        }
        for (;;)
        {
            // A comma before the closing bracket fails here: in [1,] the bracket is taken for the
            // start of a number and throws.
            items.push_back(ReadValue(nDepth + 1));
            SkipBlanks();
            if (Peek() == L',' && !AtEnd())
            {
                ++m_nPos;
                continue;
            }
            Expect(L']');
            return JsonValue::CreateArrayValue(std::move(items));
        }
    }

    std::wstring ReadString()
    {
        Expect(L'"');
        std::wstring out;
        for (;;)
        {
            if (AtEnd())
                throw JsonError("the text ends inside a string");
            const wchar_t c = m_Text[m_nPos++];
            if (c == L'"')
                return out;
            // Raw tabs and line breaks are refused too; inside a string they have to be written as
            // escapes.
            if (c < 0x20)
                throw JsonError("a control character inside a string");
            if (c != L'\\')
            {
                out += c;
                continue;
            }
            if (AtEnd())
                throw JsonError("the text ends inside an escape");
            switch (m_Text[m_nPos++])
            {
            case L'"': out += L'"'; break;
            case L'\\': out += L'\\'; break;
            case L'/': out += L'/'; break;
            case L'b': out += L'\b'; break;
            case L'f': out += L'\f'; break;
            case L'n': out += L'\n'; break;
            case L'r': out += L'\r'; break;
            case L't': out += L'\t'; break;
            // Each such escape adds one unit. A character written as a surrogate pair takes two
            // escapes, whose units are appended one after the other without being combined or
            // checked.
            case L'u': out += ReadHexUnit(); break;
            default: throw JsonError("an unknown escape");
            }
        }
    }

    wchar_t ReadHexUnit()
    {
        unsigned unit = 0;
        for (int i = 0; i < 4; ++i)
        {
            // At the end of the text c becomes 0, which is no hex digit, so a cut-off escape
            // throws as well. The digits 0041 build up 0, 0, 4 and then 4 * 16 + 1 = 65, the
            // letter A.
            const wchar_t c = AtEnd() ? 0 : m_Text[m_nPos++];
            unit <<= 4;
            if (c >= L'0' && c <= L'9')
                unit |= c - L'0';
            else if (c >= L'a' && c <= L'f')
                unit |= c - L'a' + 10;
            else if (c >= L'A' && c <= L'F')
                unit |= c - L'A' + 10;
            else
                throw JsonError("a bad \\u escape");
        }
        return static_cast<wchar_t>(unit);
    }

    void ReadWord(const wchar_t* pszWord)
    {
        // Does not look behind the word: in "truex" the x is left for the caller, which expects a
        // comma or a closing bracket and throws.
        for (; *pszWord; ++pszWord)
            Expect(*pszWord);
    }

    // Reports whether at least one digit was read; the callers turn false into an exception.
    bool ReadDigits()
    {
        const size_t nStart = m_nPos;
        while (!AtEnd() && Peek() >= L'0' && Peek() <= L'9')
            ++m_nPos;
        return m_nPos > nStart;
    }

    double ReadNumber()
    {
        const size_t nStart = m_nPos;
        if (Peek() == L'-')
            ++m_nPos;
        // A leading zero stands alone. In 012 only the 0 is taken, and the enclosing object or
        // array then throws at the 1.
        if (Peek() == L'0' && !AtEnd())
            ++m_nPos;
        else if (!ReadDigits())
            throw JsonError("a bad number");
        if (Peek() == L'.' && !AtEnd())
        {
            ++m_nPos;
            if (!ReadDigits())
                throw JsonError("a bad number");
        }
        if ((Peek() == L'e' || Peek() == L'E') && !AtEnd())
        {
            ++m_nPos;
            if (Peek() == L'+' || Peek() == L'-')
                ++m_nPos;
            if (!ReadDigits())
                throw JsonError("a bad number");
        }
        // Only the checked characters are copied out, so the forms wcstod would also accept, such
        // as hex or "inf", never reach it. For -12.5e3 the whole span is converted, giving -12500.
        const std::wstring digits = m_Text.substr(nStart, m_nPos - nStart);
        return std::wcstod(digits.c_str(), nullptr);
    }

    const std::wstring& m_Text;
    size_t m_nPos = 0;
};
}   // namespace

JsonObject JsonObject::Parse(const std::wstring& text)
{
    return Reader(text).ReadDocument();
}

void JsonObject::SetNamedValue(const std::wstring& name, const JsonValue& value)
{
    for (auto& member : m_Members)
        if (member.first == name)
        {
            // The replaced member keeps its place, so the order of Stringify does not change.
            member.second = value;
            return;
        }
    m_Members.emplace_back(name, value);
}

// The result points into the object's own storage; do not keep it across a SetNamedValue, which
// may move the members.
const JsonValue* JsonObject::Find(const std::wstring& name) const
{
    for (const auto& member : m_Members)
        if (member.first == name)
            return &member.second;
    return nullptr;
}

bool JsonObject::HasKey(const std::wstring& name) const
{
    // A member whose value is JSON null still counts as present.
    return Find(name) != nullptr;
}

// Throws for a missing name, and the typed getters below inherit that; test with HasKey first
// where a name is optional.
const JsonValue& JsonObject::GetNamedValue(const std::wstring& name) const
{
    const JsonValue* pValue = Find(name);
    if (!pValue)
        throw JsonError("no such name");
    return *pValue;
}

double JsonObject::GetNamedNumber(const std::wstring& name) const
{
    return GetNamedValue(name).GetNumber();
}

const std::wstring& JsonObject::GetNamedString(const std::wstring& name) const
{
    return GetNamedValue(name).GetString();
}

std::wstring JsonObject::Stringify() const
{
    std::wstring out = L"{";
    for (size_t i = 0; i < m_Members.size(); ++i)
    {
        // The comma goes before every member but the first, so an object without members gives {}.
        if (i)
            out += L',';
        // The name is written through a string value, so names and string values get the same
        // quoting.
        out += JsonValue::CreateStringValue(m_Members[i].first).Stringify();
        out += L':';
        out += m_Members[i].second.Stringify();
    }
    return out + L"}";
}
}   // namespace DataJson
