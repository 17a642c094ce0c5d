/*
 * Helpers shared by the script tests: they run text in a script, read its globals and search or
 * print captured log lines. The readers use the Lua state directly and leave its stack as they
 * found it.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FilePath.h"
#include "KLuaScript.h"
#include "KPakList.h"
#include "PackagedGameFolder.h"
#include "TestSupport.h"

namespace tq
{
using ScriptGame = PackagedGameFolder;

// Code is executed only if it compiled, so false can mean either failure.
inline bool RunText(KLuaScript& script, const std::string& text)
{
    return script.LoadBuffer(reinterpret_cast<const unsigned char*>(text.data()), text.size()) &&
           script.ExecuteCode();
}

// The global as a number; NaN stands for "not a number".
inline double GlobalNumber(KLuaScript& script, const char* name)
{
    lua_State* L = script.GetLuaState();
    lua_getglobal(L, name);
    // Lua also counts a numeric string as a number here. NaN equals nothing, so EXPECT_EQ on an
    // unset global fails.
    double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0 / 0.0;
    lua_pop(L, 1);
    return value;
}

inline std::string GlobalString(KLuaScript& script, const char* name)
{
    lua_State* L = script.GetLuaState();
    lua_getglobal(L, name);
    // Accepts numbers too, and copies the text before the pop releases it.
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<not a string>";
    lua_pop(L, 1);
    return value;
}

inline bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline int CountLines(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += "[" + line + "]";
    return all;
}
}
