// The helpers the script host uses beside the Lua 4.0 interface, and the names the DLL exports.

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "LuaScriptRunner.h"
#include "TestSupport.h"
#include "lua.h"

using tq::ErrorOutputCapture;

namespace
{
// Checks the compile and execute helpers, the error output, the table-setting helpers and the
// DLL's export names. Each fixture test gets a fresh Lua state, closed afterwards, so globals and
// compiled chunks do not pass from one test to the next. Most tests call the C interface, then
// read a global back as text or check that the stack height is as expected. The export test needs
// no state: it reads the loaded DLL's file from disk and compares the names in both directions.
class LuaHelpers : public testing::Test
{
protected:
    void SetUp() override { L = lua_open(100); }
    void TearDown() override { lua_close(L); }

    // Gives "(nil)" for any value lua_tostring cannot convert, not just nil. The text is copied
    // before the pop because Lua owns the pointer, and the pop leaves the stack as it was.
    std::string Global(const char* name)
    {
        lua_getglobal(L, name);
        std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(nil)";
        lua_pop(L, 1);
        return s;
    }

    lua_State* L = nullptr;
};

int Seven(lua_State* L)
{
    lua_pushnumber(L, 7);
    // The return value is the number of results left on the stack, not the result itself.
    return 1;
}

// The names of a DLL's export table, read from the file.
std::set<std::string> ExportedNames(const std::string& path)
{
    std::string image = tq::ReadWholeFile(path);
    std::set<std::string> names;
    if (image.size() < sizeof(IMAGE_DOS_HEADER))
        return names;
    const char* base = image.data();
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // IMAGE_NT_HEADERS follows the width of this build, which matches the DLL because the caller
    // passes a module loaded in this same process.
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto sections = IMAGE_FIRST_SECTION(nt);
    // The file is read as stored, not mapped by the loader, so addresses must be turned into file
    // offsets. With a section at address 0x2000 whose data starts at 0x1000 in the file, 0x2345
    // becomes 0x1345. An address in no section gives 0.
    auto offsetOf = [&](DWORD rva) -> size_t {
        for (int i = 0; i < nt->FileHeader.NumberOfSections; i++)
            if (rva >= sections[i].VirtualAddress && rva < sections[i].VirtualAddress + sections[i].SizeOfRawData)
                return rva - sections[i].VirtualAddress + sections[i].PointerToRawData;
        return 0;
    };
    auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + offsetOf(dir.VirtualAddress));
    // The table holds addresses of names, not the names, so each entry needs a second translation.
    // Functions exported by ordinal alone do not appear here.
    auto nameRvas = reinterpret_cast<const DWORD*>(base + offsetOf(exports->AddressOfNames));
    for (DWORD i = 0; i < exports->NumberOfNames; i++)
        names.insert(base + offsetOf(nameRvas[i]));
    return names;
}
}

TEST_F(LuaHelpers, CompileThenExecute)
{
    const char script[] = "ran = (ran or 0) + 1";
    // The length leaves out the terminating zero that sizeof counts.
    ASSERT_EQ(lua_compilebuffer(L, script, sizeof script - 1, nullptr), 0);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(Global("ran"), "(nil)");
    EXPECT_EQ(lua_execute(L), 0);
    // The second run shows that executing does not use up the chunk: ran goes from nil to 1, then
    // to 2.
    EXPECT_EQ(lua_execute(L), 0);
    EXPECT_EQ(Global("ran"), "2");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaHelpers, CompileTakesTheLengthNotTheTerminator)
{
    const char script[] = "x = 1 garbage that is not compiled";
    // Five bytes cover just `x = 1'; reading on to the terminator would give a syntax error.
    ASSERT_EQ(lua_compilebuffer(L, script, 5, nullptr), 0);
    EXPECT_EQ(lua_execute(L), 0);
    EXPECT_EQ(Global("x"), "1");
}

TEST_F(LuaHelpers, FailedCompileLeavesNothingToExecute)
{
    // This valid chunk is never run. If the failed compile below left it in place, lua_execute
    // would succeed and set y.
    ASSERT_EQ(lua_compilebuffer(L, "y = 1", 5, nullptr), 0);
    ErrorOutputCapture capture;
    EXPECT_EQ(lua_compilebuffer(L, "y = = 2", 7, nullptr), LUA_ERRSYNTAX);
    EXPECT_EQ(lua_execute(L), LUA_ERRRUN);
    EXPECT_EQ(Global("y"), "(nil)");
    EXPECT_EQ(capture.Text(),
              "error: unexpected symbol;\n  last token read: `=' at line 1 in string \"y = = 2\"\n"
              "error: no compiled chunk to execute\n");
}

TEST_F(LuaHelpers, ExecuteReportsRunTimeErrors)
{
    const char script[] = "local a = 1\nundefined_function(a)";
    ASSERT_EQ(lua_compilebuffer(L, script, sizeof script - 1, nullptr), 0);
    ErrorOutputCapture capture;
    EXPECT_EQ(lua_execute(L), LUA_ERRRUN);
    // The chunk has no name of its own, so the message quotes the source: its first line, with
    // dots for the rest.
    EXPECT_EQ(capture.Text(), "error: attempt to call global `undefined_function' (a nil value)\n"
                              "  at line 2 in string \"local a = 1...\"\n");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaHelpers, ErrorOutputTakesTheTextAsItIs)
{
    ErrorOutputCapture capture;
    lua_outerrmsg("ScriptError(1) 3. (x) \n");
    lua_outerrmsg("no line end");
    // A null message adds nothing to the output, and no line end is added after the text before
    // it.
    lua_outerrmsg(nullptr);
    EXPECT_EQ(capture.Text(), "ScriptError(1) 3. (x) \nno line end");
}

TEST_F(LuaHelpers, TopIndexRestoresTheStack)
{
    lua_pushnumber(L, 1);
    // Starts at a value no stack height can have, so the check proves that the call wrote to it.
    int top = -1;
    lua_gettopindex(L, &top);
    EXPECT_EQ(top, 1);
    lua_pushnumber(L, 2);
    lua_pushnumber(L, 3);
    lua_settop(L, top);
    EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(LuaHelpers, SetTableHelpersStoreUnderTheKey)
{
    lua_newtable(L);
    // The number on top makes 1 and -2 name the same table. A helper that pushes a key or value
    // before using a negative index must allow for the shift, and the calls with -2 test this.
    lua_pushnumber(L, 0);   // the table is at 1 and at -2
    EXPECT_EQ(Lua_SetTable_IntFromId(L, 1, 1, 10), 1);
    EXPECT_EQ(Lua_SetTable_DoubleFromId(L, -2, 2, 2.5), 1);
    EXPECT_EQ(Lua_SetTable_CFunFromId(L, 1, 3, &Seven), 1);
    EXPECT_EQ(Lua_SetTable_StringFromId(L, -2, 4, "four"), 1);
    EXPECT_EQ(Lua_SetTable_IntFromName(L, 1, "i", -3), 1);
    EXPECT_EQ(Lua_SetTable_DoubleFromName(L, -2, "d", 0.125), 1);
    EXPECT_EQ(Lua_SetTable_CFunFromName(L, 1, "f", &Seven), 1);
    EXPECT_EQ(Lua_SetTable_StringFromName(L, -2, "s", "text"), 1);
    EXPECT_EQ(lua_gettop(L), 2);
    // Drops the number so that the table is on top, where lua_setglobal takes its value.
    lua_settop(L, 1);
    lua_setglobal(L, "t");
    ASSERT_EQ(lua_dostring(L, "r = t[1] .. ' ' .. t[2] .. ' ' .. t[3]() .. ' ' .. t[4] .. ' ' .. t.i .. ' ' .. t.d "
                              ".. ' ' .. t.f() .. ' ' .. t.s"),
              0);
    EXPECT_EQ(Global("r"), "10 2.5 7 four -3 0.125 7 text");
}

TEST_F(LuaHelpers, SetTableHelpersRefuseWhatIsNoTable)
{
    lua_pushnumber(L, 1);
    EXPECT_EQ(Lua_SetTable_IntFromId(L, 1, 1, 1), 0);
    // Index 5 lies above the stack's single entry, so this tests an empty position rather than a
    // wrong type.
    EXPECT_EQ(Lua_SetTable_StringFromName(L, 5, "k", "v"), 0);
    lua_newtable(L);
    // The table at 2 is valid here, so the null name alone causes the refusal.
    EXPECT_EQ(Lua_SetTable_StringFromName(L, 2, nullptr, "v"), 0);
    EXPECT_EQ(lua_gettop(L), 2);
}

TEST_F(LuaHelpers, SetTableHelpersGoThroughSettable)
{
    ASSERT_EQ(lua_dostring(L, "tg = newtag and newtag()"), 0);
    int tag = lua_newtag(L);
    lua_newtable(L);
    // The tag belongs to the table, not to the stack entry, so tagging through the copy marks the
    // same table.
    lua_pushvalue(L, -1);
    lua_settag(L, tag);
    // The method only records the call and stores nothing in t. A raw store would bypass it and
    // leave seen nil.
    ASSERT_EQ(lua_dostring(L, "function refuse(t, k, v) seen = k .. '=' .. v end"), 0);
    lua_getglobal(L, "refuse");
    // Takes the function off the stack, so -1 below is the tagged table again.
    lua_settagmethod(L, tag, "settable");
    EXPECT_EQ(Lua_SetTable_IntFromName(L, -1, "k", 5), 1);
    EXPECT_EQ(Global("seen"), "k=5");
}

TEST_F(LuaHelpers, HostCallOrderWorks)
{
    // open, register a C function, compile a buffer and run it, then call a function with a saved top
    lua_pushcclosure(L, &Seven, 0);
    lua_setglobal(L, "seven");
    const char script[] = "function add(a, b) return a + b + seven() end";
    ASSERT_EQ(lua_compilebuffer(L, script, sizeof script - 1, nullptr), 0);
    ASSERT_EQ(lua_execute(L), 0);
    int saved = 0;
    // The stack is empty here, so saved becomes 0 and the later lua_settop removes whatever the
    // call left.
    lua_gettopindex(L, &saved);
    lua_getglobal(L, "add");
    lua_pushnumber(L, 1);
    lua_pushstring(L, "2");
    ASSERT_EQ(lua_call(L, 2, 1), 0);
    // Arithmetic converts the string "2" to a number, so the sum is 1 + 2 + 7.
    EXPECT_EQ(lua_tonumber(L, -1), 10);
    lua_settop(L, saved);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(LuaExports, TheDllExportsTheInterfaceByName)
{
    char path[MAX_PATH];
    // Asks for the path of the module already loaded, so the file examined is the one these tests
    // run against.
    GetModuleFileNameA(GetModuleHandleA("luaruntime.dll"), path, MAX_PATH);
    std::set<std::string> names = ExportedNames(path);
    const char* required[] = {
        // used by the engine
        "lua_open", "lua_close", "lua_newtag", "lua_gettop", "lua_settop", "lua_pushvalue", "lua_pushnil",
        "lua_pushnumber", "lua_pushstring", "lua_pushcclosure", "lua_pushusertag", "lua_getglobal", "lua_setglobal",
        "lua_newtable", "lua_call", "lua_dostring", "lua_isnumber", "lua_isstring", "lua_tonumber", "lua_tostring",
        "lua_getgccount", "lua_setgcthreshold",
        // used by the logic library
        "lua_type", "lua_typename", "lua_rawget", "lua_dofile",
        // the standard libraries' openers
        "lua_baselibopen", "lua_iolibopen", "lua_strlibopen", "lua_mathlibopen",
        // helpers
        "lua_compilebuffer", "lua_execute", "lua_outerrmsg", "lua_gettopindex", "Lua_SetTable_IntFromId",
        "Lua_SetTable_DoubleFromId", "Lua_SetTable_CFunFromId", "Lua_SetTable_StringFromId", "Lua_SetTable_IntFromName",
        "Lua_SetTable_DoubleFromName", "Lua_SetTable_CFunFromName", "Lua_SetTable_StringFromName",
        // the rest of the interface
        "lua_remove", "lua_insert", "lua_stackspace", "lua_iscfunction", "lua_tag", "lua_equal", "lua_lessthan",
        "lua_strlen", "lua_tocfunction", "lua_touserdata", "lua_topointer", "lua_pushlstring", "lua_gettable",
        "lua_rawgeti", "lua_getglobals", "lua_gettagmethod", "lua_getref", "lua_settable", "lua_rawset", "lua_rawseti",
        "lua_setglobals", "lua_settagmethod", "lua_ref", "lua_rawcall", "lua_dobuffer", "lua_getgcthreshold",
        "lua_copytagmethods", "lua_settag", "lua_error", "lua_unref", "lua_next", "lua_getn", "lua_concat",
        "lua_newuserdata", "lua_getstack", "lua_getinfo",
    };
    for (const char* name : required)
        EXPECT_EQ(names.count(name), 1u) << name;
    // Nothing of the runtime's inside leaks out under another name.
    for (const std::string& name : names)
        EXPECT_TRUE(name.rfind("lua_", 0) == 0 || name.rfind("Lua_", 0) == 0 || name.rfind("luaL_", 0) == 0) << name;
}
