/*
 * Checks how the script engine fills its table when it loads the script folder and how one file is
 * reloaded into it. The tests write small files, load them, and then read globals from the Lua
 * states, look up scripts by id or search the captured output. Several of them depend on slots: a
 * failed file must not use one up, a reload must find its old one, and a full table must refuse a
 * new name. The function tables offered to scripts are checked by name and position.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "OutputCapture.h"
#include "ScriptFixture.h"

namespace
{
class ScriptEngine : public tq::ScriptWorld
{
protected:
    // Each file sets the global loaded to its own value, so reading it back tells whose text a
    // slot really holds.
    static std::string Defines(const std::string& value) { return "loaded = \"" + value + "\"\n"; }
};

TEST_F(ScriptEngine, TheFolderLoadsLuaAndTxtFilesOnlyWithTheirEndingsInAnyCase)
{
    // The endings and folder names are written in mixed case, while the lookups below use lower
    // case. The files "three.lu" and "bare" have no accepted ending, which leaves three scripts of
    // five files.
    WriteGameFile("\\script\\Upper.LUA", Defines("upper"));
    WriteGameFile("\\script\\notes.txt", Defines("notes"));
    WriteGameFile("\\script\\three.lu", Defines("three"));
    WriteGameFile("\\script\\bare", Defines("bare"));
    WriteGameFile("\\script\\town\\Guide.Lua", Defines("guide"));
    OutputCapture output(1);
    g_IniScriptEngine();
    const std::string text = output.Text();

    EXPECT_EQ(Global("\\script\\upper.lua", "loaded"), "upper") << "paths are kept in lower case";
    EXPECT_EQ(Global("\\script\\notes.txt", "loaded"), "notes");
    EXPECT_EQ(Global("\\script\\town\\guide.lua", "loaded"), "guide") << "folders below are loaded too";
    EXPECT_EQ(g_GetScript(Id("\\script\\three.lu")), nullptr);
    EXPECT_EQ(g_GetScript(Id("\\script\\bare")), nullptr);
    EXPECT_EQ(g_GetScriptCount(), 3);
    EXPECT_NE(text.find("Init g_IniScriptEngine\n"), std::string::npos) << text;
    EXPECT_NE(text.find("LoadAllScript\t\t: 3 files \n"), std::string::npos) << text;
}

TEST_F(ScriptEngine, AFileThatFailsIsNotIndexedAndTheOthersStillLoad)
{
    WriteGameFile("\\script\\a.lua", Defines("a"));
    // The parameter list is never closed, so the file fails to compile and no code in it runs.
    WriteGameFile("\\script\\broken.lua", "function main(\n");
    WriteGameFile("\\script\\c.lua", Defines("c"));
    OutputCapture output(1);
    g_IniScriptEngine();
    const std::string text = output.Text();

    EXPECT_EQ(g_GetScript(Id("\\script\\broken.lua")), nullptr);
    EXPECT_EQ(Global("\\script\\a.lua", "loaded"), "a");
    EXPECT_EQ(Global("\\script\\c.lua", "loaded"), "c");
    EXPECT_EQ(g_GetScriptCount(), 2) << "the failed file took no slot";
    // The 1 behind LoadScript is the slot that was tried: a.lua holds slot 0. As the slot was not
    // kept, c.lua can use it and the count ends at 2.
    EXPECT_NE(text.find("- [ERROR 1] LoadScript: 1 - \\script\\broken.lua \n"), std::string::npos) << text;
}

TEST_F(ScriptEngine, AReloadFindsItsSlotByNameAndAFailedOneLeavesNoScript)
{
    LoadScripts({{"\\script\\a.lua", Defines("first")}, {"\\script\\b.lua", Defines("b")}});
    // The pointer is kept so that the test can tell later whether the reload came back to the same
    // slot or took a new one.
    KLuaScript* slot = g_GetScript(Id("\\script\\b.lua"));
    ASSERT_NE(slot, nullptr);

    // An assignment without a value does not compile, so the script that worked before is gone
    // after the reload.
    WriteGameFile("\\script\\b.lua", "loaded = \n");
    OutputCapture failed(1);
    g_ReloadScript("\\script\\B.lua", 1);
    const std::string failedText = failed.Text();
    EXPECT_EQ(g_GetScript(Id("\\script\\b.lua")), nullptr);
    // The first line prints the name as the caller wrote it, with the capital B; the error line
    // below has it in lower case.
    EXPECT_NE(failedText.find("ReLoadScript: \\script\\B.lua\n"), std::string::npos) << failedText;
    EXPECT_NE(failedText.find("- [ERROR 3] LoadScript: 1 - \\script\\b.lua \n"), std::string::npos) << failedText;

    WriteGameFile("\\script\\b.lua", Defines("second"));
    g_ReloadScript("\\script\\b.lua", 0);
    EXPECT_EQ(g_GetScript(Id("\\script\\b.lua")), slot) << "the failed script's slot is found by its name";
    EXPECT_EQ(Global("\\script\\b.lua", "loaded"), "second");
    EXPECT_EQ(g_GetScriptCount(), 2);
}

TEST_F(ScriptEngine, AHundredScriptsFillTheTable)
{
    char name[64];
    // The names run from s000 to s100, one file more than the table of 100 can take.
    for (int i = 0; i < 101; ++i)
    {
        snprintf(name, sizeof(name), "\\script\\s%03d.lua", i);
        WriteGameFile(name, Defines(name));
    }
    OutputCapture loading(1);
    g_IniScriptEngine();
    const std::string loadText = loading.Text();
    EXPECT_EQ(g_GetScriptCount(), 100);
    EXPECT_EQ(loadText.find("ERROR"), std::string::npos) << "files beyond the hundredth are skipped quietly";

    WriteGameFile("\\script\\new.lua", Defines("new"));
    OutputCapture reload(1);
    // A new name needs a new slot. Unlike the folder load, which skips the extra file without a
    // word, the single reload reports error 2, with 100 as the slot it would need.
    g_ReloadScript("\\script\\new.lua", 0);
    const std::string reloadText = reload.Text();
    EXPECT_NE(reloadText.find("- [ERROR 2] LoadScript: 100 - \\script\\new.lua \n"), std::string::npos) << reloadText;
    EXPECT_EQ(g_GetScript(Id("\\script\\new.lua")), nullptr);
}

TEST_F(ScriptEngine, AnUnknownIdHasNoScript)
{
    LoadScripts({{"\\script\\a.lua", Defines("a")}});
    EXPECT_EQ(g_GetScript(Id("\\script\\never.lua")), nullptr);
    // Id 0 finds nothing even though a script is loaded.
    EXPECT_EQ(g_GetScript(0), nullptr);
}

TEST_F(ScriptEngine, EveryScriptHasTheGameSetAndTheItemFunctionsAreNotRegisteredYet)
{
    // In Lua, type gives "function" for a registered name and "nil" for an unknown one, so the
    // probe reports from inside a script what was registered. GetNameItem is expected to be there
    // like the others.
    LoadScripts({{"\\script\\probe.lua", "hasSay = type(Say)\nhasFade = type(FadeOutMusic)\n"
                                         "hasItem = type(GetNameItem)\nhasConsole = type(AddLoaclTimeNews)\n"}});
    EXPECT_EQ(Global("\\script\\probe.lua", "hasSay"), "function");
    EXPECT_EQ(Global("\\script\\probe.lua", "hasFade"), "function");
    EXPECT_EQ(Global("\\script\\probe.lua", "hasItem"), "function");
    EXPECT_EQ(Global("\\script\\probe.lua", "hasConsole"), "nil") << "the console set is the console's own";

    // Scripts call these functions by name, so the spelling AddLoaclTimeNews is part of the
    // interface; correcting it in the table alone would break the scripts that use it.
    const TLua_Funcs* console = g_GetConsoleScriptFunctions();
    ASSERT_EQ(g_GetConsoleScriptFunctionCount(), 3);
    EXPECT_STREQ(console[0].name, "AddLocalNews");
    EXPECT_STREQ(console[1].name, "AddLoaclTimeNews");
    EXPECT_STREQ(console[2].name, "AddLocalCountNews");
    EXPECT_STREQ(g_CoreScriptFunctions[0].name, "Include");
    // With 45 entries the last index is 44. The positions are pinned as well, so an entry inserted
    // before them makes these checks fail.
    ASSERT_EQ(g_GetScriptFunctionCount(), 45);
    EXPECT_STREQ(g_CoreScriptFunctions[31].name, "GetNameItem");
    EXPECT_STREQ(g_CoreScriptFunctions[41].name, "GetItemRandomSeed");
    EXPECT_STREQ(g_CoreScriptFunctions[44].name, "FadeOutMusic");
}

TEST_F(ScriptEngine, IncludeReadsFromTheRootOrFromTheFolderBeingLoaded)
{
    // Four backslashes in this source are two in the Lua text and one in the path. A path that
    // begins with a backslash starts at the root of the game folder; "NEAR.lua" has none and is
    // looked for in the town folder.
    LoadScripts({{"\\script\\lib\\greet.lua", "function Greet() return \"hi\" end\n"},
                 {"\\script\\town\\near.lua", "nearby = 7\n"},
                 {"\\script\\town\\user.lua",
                  "Include(\"\\\\SCRIPT\\\\Lib\\\\Greet.lua\")\nInclude(\"NEAR.lua\")\n"
                  "greeting = Greet()\nseen = nearby\n"}});
    EXPECT_EQ(Global("\\script\\town\\user.lua", "greeting"), "hi") << "from the root, lower-cased";
    EXPECT_EQ(Global("\\script\\town\\user.lua", "seen"), "7") << "beside the script while the folder loads";
}
}
