/*
 * Builds tagged JSON values and turns them back into text. A factory starts from a null value,
 * sets the type tag and fills the one field that belongs to it, and the getters check that tag
 * before they hand the field out. Stringify walks arrays by recursion and leaves objects to
 * JsonObject, so that a nested value comes out as one text.
 */
#include "JsonValue.h"

#include <cmath>
#include <cstdio>

#include "JsonObject.h"

namespace DataJson
{
namespace
{
// JSON allows no raw quote, backslash or unit below 0x20 inside a string, so these are escaped;
// the other units go out unchanged, surrogate pairs included.
void AppendQuoted(std::wstring& out, const std::wstring& text)
{
    out += L'"';
    for (const wchar_t c : text)
    {
        switch (c)
        {
        case L'"': out += L"\\\""; break;
        case L'\\': out += L"\\\\"; break;
        case L'\b': out += L"\\b"; break;
        case L'\f': out += L"\\f"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default:
            if (c < 0x20)
            {
                wchar_t escape[8];
                std::swprintf(escape, 8, L"\\u%04x", static_cast<unsigned>(c));
                out += escape;
            }
            else
            {
                out += c;
            }
        }
    }
    out += L'"';
}

std::wstring NumberText(double d)
{
    // JSON has no words for infinities and NaN.
    if (!std::isfinite(d))
        return L"null";
    wchar_t text[40];
    // Whole numbers below 1e15 go out without fraction or exponent, so 3.0 gives 3. Others get 17
    // significant digits, enough to read the same double back: 0.1 gives 0.10000000000000001.
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        std::swprintf(text, 40, L"%.0f", d);
    else
        std::swprintf(text, 40, L"%.17g", d);
    return text;
}
}   // namespace

JsonValue JsonValue::CreateBooleanValue(bool bValue)
{
    JsonValue value;
    value.m_Type = JsonValueType::Boolean;
    value.m_bBoolean = bValue;
    return value;
}

JsonValue JsonValue::CreateNumberValue(double dValue)
{
    JsonValue value;
    value.m_Type = JsonValueType::Number;
    value.m_dNumber = dValue;
    return value;
}

JsonValue JsonValue::CreateStringValue(const std::wstring& text)
{
    JsonValue value;
    value.m_Type = JsonValueType::String;
    value.m_String = text;
    return value;
}

JsonValue JsonValue::CreateArrayValue(std::vector<JsonValue> items)
{
    JsonValue value;
    value.m_Type = JsonValueType::Array;
    value.m_Array = std::move(items);
    return value;
}

JsonValue JsonValue::CreateObjectValue(const JsonObject& object)
{
    JsonValue value;
    value.m_Type = JsonValueType::Object;
    // The object is copied once; copies of this value then share that constant copy, and later
    // changes to the caller's object do not reach it.
    value.m_pObject = std::make_shared<const JsonObject>(object);
    return value;
}

bool JsonValue::GetBoolean() const
{
    if (m_Type != JsonValueType::Boolean)
        throw JsonError("the value is no boolean");
    return m_bBoolean;
}

double JsonValue::GetNumber() const
{
    if (m_Type != JsonValueType::Number)
        throw JsonError("the value is no number");
    return m_dNumber;
}

const std::wstring& JsonValue::GetString() const
{
    if (m_Type != JsonValueType::String)
        throw JsonError("the value is no string");
    return m_String;
}

const std::vector<JsonValue>& JsonValue::GetArray() const
{
    if (m_Type != JsonValueType::Array)
        throw JsonError("the value is no array");
    return m_Array;
}

const JsonObject& JsonValue::GetObject() const
{
    if (m_Type != JsonValueType::Object)
        throw JsonError("the value is no object");
    return *m_pObject;
}

std::wstring JsonValue::Stringify() const
{
    switch (m_Type)
    {
    case JsonValueType::Boolean:
        return m_bBoolean ? L"true" : L"false";
    case JsonValueType::Number:
        return NumberText(m_dNumber);
    case JsonValueType::String:
    {
        std::wstring out;
        AppendQuoted(out, m_String);
        return out;
    }
    case JsonValueType::Array:
    {
        std::wstring out = L"[";
        // The comma goes before each item but the first, so an empty array gives [].
        for (size_t i = 0; i < m_Array.size(); ++i)
            out += (i ? L"," : L"") + m_Array[i].Stringify();
        return out + L"]";
    }
    case JsonValueType::Object:
        return m_pObject->Stringify();
    default:
        return L"null";
    }
}
}   // namespace DataJson
