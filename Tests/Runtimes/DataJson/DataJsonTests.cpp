/*
 * Checks a small JSON library from outside: objects built in code and printed, texts parsed and
 * read through typed getters, and bad texts or mismatched types refused with JsonError. Each test
 * makes its own objects, so the tests share no state and run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "JsonObject.h"

using DataJson::JsonError;
using DataJson::JsonObject;
using DataJson::JsonValue;
using DataJson::JsonValueType;

TEST(DataJson, AnObjectKeepsItsKeysInTheOrderTheyWereSetAndEscapesItsTexts)
{
    JsonObject object;
    object.SetNamedValue(L"email", JsonValue::CreateStringValue(L"a\"b\\c@d"));
    object.SetNamedValue(L"accName", JsonValue::CreateStringValue(L"line\nnext\x01"));
    object.SetNamedValue(L"password", JsonValue::CreateStringValue(L"\u0111"));
    EXPECT_EQ(object.Stringify(), L"{\"email\":\"a\\\"b\\\\c@d\",\"accName\":\"line\\nnext\\u0001\",\"password\":\"\u0111\"}");
    object.SetNamedValue(L"email", JsonValue::CreateNumberValue(2));
    // Eleven characters take in the brace, the quoted name, the colon, the 2 and the comma, so
    // this proves both the new value and that email is still first.
    EXPECT_EQ(object.Stringify().substr(0, 11), L"{\"email\":2,") << "a value set again stays in its place";
    EXPECT_EQ(object.Size(), 3u);
    EXPECT_EQ(JsonValue::CreateNumberValue(0.5).Stringify(), L"0.5");
    EXPECT_EQ(JsonValue::CreateNumberValue(-12).Stringify(), L"-12");
}

TEST(DataJson, ParsingReadsEveryKindOfValue)
{
    const JsonObject object = JsonObject::Parse(
        L" {\"passwordMode\" : 2, \"detail\":\"T\\u00e0i \\u0111\\/x\", \"list\":[1, -2.5e1, true, false, null, {}],"
        L" \"inner\":{\"accName\":\"abc\"}, \"detail2\":\"\" } \r\n");
    EXPECT_EQ(object.GetNamedNumber(L"passwordMode"), 2);
    EXPECT_EQ(object.GetNamedString(L"detail"), L"T\u00e0i \u0111/x");
    const auto& list = object.GetNamedValue(L"list").GetArray();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[1].GetNumber(), -25);
    EXPECT_TRUE(list[2].GetBoolean());
    EXPECT_EQ(list[4].ValueType(), JsonValueType::Null);
    EXPECT_EQ(list[5].GetObject().Size(), 0u);
    EXPECT_TRUE(object.GetNamedValue(L"inner").GetObject().HasKey(L"accName"));
    EXPECT_FALSE(object.HasKey(L"accname")) << "names are case-sensitive";
    EXPECT_EQ(object.GetNamedString(L"detail2"), L"");
}

TEST(DataJson, MalformedTextsAndWrongTypesThrow)
{
    const std::wstring deep = std::wstring(70, L'[');
    // The array and the bare string are sound JSON, but the outermost value must be an object.
    const wchar_t* const bad[] = {
        L"", L"   ", L"[]", L"\"text\"", L"{", L"{\"a\":}", L"{\"a\":1,}", L"{\"a\" 1}", L"{a:1}", L"{\"a\":01}",
        L"{\"a\":1.}", L"{\"a\":-}", L"{\"a\":1e}", L"{} x", L"{}{}", L"{\"a\":\"\x01\"}", L"{\"a\":\"open}",
        L"{\"a\":\"\\x\"}", L"{\"a\":\"\\u12g4\"}", L"{\"a\":tru}", L"{\"a\":[1,]}", L"{\"a\":[1 2]}",
    };
    for (const wchar_t* text : bad)
        EXPECT_THROW(JsonObject::Parse(text), JsonError) << std::string(text, text + std::wcslen(text));
    EXPECT_THROW(JsonObject::Parse(L"{\"a\":" + deep + L"}"), JsonError) << "nested too deeply";

    // The getters do not convert: "2" in quotes is no number and 7 is no string. An absent name
    // throws too.
    const JsonObject object = JsonObject::Parse(L"{\"passwordMode\":\"2\",\"detail\":7}");
    EXPECT_THROW(object.GetNamedNumber(L"passwordMode"), JsonError);
    EXPECT_THROW(object.GetNamedString(L"detail"), JsonError);
    EXPECT_THROW(object.GetNamedString(L"missing"), JsonError);
    EXPECT_THROW(object.GetNamedValue(L"detail").GetObject(), JsonError);
}
