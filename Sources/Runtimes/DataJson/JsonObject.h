#pragma once

// A JSON object: named values in the order they were set, so that a message goes out with its keys
// in the order its builder gave them.
#include <string>
#include <utility>
#include <vector>

#include "JsonValue.h"

namespace DataJson
{
class JsonObject
{
public:
    // Parses a whole text as one object; throws JsonError when it is anything else, nests deeper
    // than 64 levels or has anything but blanks after the object.
    static JsonObject Parse(const std::wstring& text);

    // Replaces the value of an existing name in its place, or appends the name.
    void SetNamedValue(const std::wstring& name, const JsonValue& value);
    bool HasKey(const std::wstring& name) const;
    // Each throws JsonError when the name is missing or holds another type.
    const JsonValue& GetNamedValue(const std::wstring& name) const;
    double GetNamedNumber(const std::wstring& name) const;
    const std::wstring& GetNamedString(const std::wstring& name) const;
    size_t Size() const { return m_Members.size(); }

    std::wstring Stringify() const;

private:
    const JsonValue* Find(const std::wstring& name) const;

    std::vector<std::pair<std::wstring, JsonValue>> m_Members;
};
}   // namespace DataJson
