#pragma once

// One JSON value: null, a boolean, a number, a string, an array or an object. Texts are UTF-16,
// as the web client hands them to and takes them from the system's text functions.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace DataJson
{
class JsonObject;

// Malformed input, or a value asked for as the wrong type.
class JsonError : public std::runtime_error
{
public:
    explicit JsonError(const char* pszWhat) : std::runtime_error(pszWhat) {}
};

enum class JsonValueType
{
    Null,
    Boolean,
    Number,
    String,
    Array,
    Object,
};

class JsonValue
{
public:
    JsonValue() = default;
    static JsonValue CreateNullValue() { return JsonValue(); }
    static JsonValue CreateBooleanValue(bool bValue);
    static JsonValue CreateNumberValue(double dValue);
    static JsonValue CreateStringValue(const std::wstring& text);
    static JsonValue CreateArrayValue(std::vector<JsonValue> items);
    static JsonValue CreateObjectValue(const JsonObject& object);

    JsonValueType ValueType() const { return m_Type; }
    // Each throws JsonError for a value of another type.
    bool GetBoolean() const;
    double GetNumber() const;
    const std::wstring& GetString() const;
    const std::vector<JsonValue>& GetArray() const;
    const JsonObject& GetObject() const;

    // The value as JSON text, without blanks.
    std::wstring Stringify() const;

private:
    JsonValueType m_Type = JsonValueType::Null;
    bool m_bBoolean = false;
    double m_dNumber = 0;
    std::wstring m_String;
    std::vector<JsonValue> m_Array;
    std::shared_ptr<const JsonObject> m_pObject;
};
}   // namespace DataJson
