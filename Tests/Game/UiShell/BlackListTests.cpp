/*
 * Checks the black list and the notices that keep it in step with the friend window's units. The
 * list maps a name to a note and is saved as script calls; the notices go out as script lines to
 * windows registered for the "addin" event, where the fixture's window collects them. The list and
 * the registration are process-wide, so TearDown undoes both after each test.
 */
#include "AddinNotify.h"
#include "BlackList.h"
#include "BlacklistNotify.h"
#include "EventWindow.h"
#include "KIniFile.h"
#include "ShellFixture.h"
#include "TextBytes.h"

namespace
{
class BlackListTest : public ShellTest
{
protected:
    // Runs for tests that never called Register as well. The window must be unregistered before
    // the fixture, and the window with it, is destroyed.
    void TearDown() override
    {
        g_UiSession.UnregisterEvent("addin", window.Handle());
        g_ClearBlackList();
        ShellTest::TearDown();
    }
    void Register() { g_UiSession.RegisterEvent("addin", window.Handle()); }

    EventWindow window{7};
};
}

TEST_F(BlackListTest, SavedLinesAreScriptStringsInNameOrder)
{
    g_AddBlackList("zed", "");
    g_AddBlackList("a\"b", "x\\y");
    g_AddBlackList("mia", "group");
    g_AddBlackList("", "ignored");
    g_AddBlackList("nul", nullptr);
    KIniFile ini;
    // The result is the next free key: three lines from key 5 on take 5, 6 and 7. The empty name
    // and the null note above add no entry.
    EXPECT_EQ(8, g_SaveBlackList(&ini, "ScriptAuto", 5));
    char line[128];
    const char* expected[] = {"AddBlackList(\"a\\\"b\", \"x\\\\y\")", "AddBlackList(\"mia\", \"group\")",
                              "AddBlackList(\"zed\", \"\")"};
    for (int n = 0; n < 3; ++n)
    {
        ini.GetString("ScriptAuto", std::to_string(5 + n).c_str(), "", line, sizeof line);
        EXPECT_STREQ(expected[n], line) << "key " << 5 + n;
    }
    // The newline is written as its decimal code 10, since a raw one would break the saved line in
    // two.
    EXPECT_EQ(std::string("\"a\\010b\""), g_ScriptString("a\nb")) << "a line stays one line";
}

TEST_F(BlackListTest, TheListKeepsOneNoteAName)
{
    g_AddBlackList("An", "one");
    g_AddBlackList("An", "two");
    EXPECT_EQ(1, g_GetBlackListCount());
    EXPECT_STREQ("two", g_GetBlackListNote("An"));
    EXPECT_FALSE(g_IsBlackListed(""));
    EXPECT_FALSE(g_IsBlackListed(nullptr));
    g_RemoveBlackList("Binh");
    EXPECT_EQ(1, g_GetBlackListCount());
    g_RemoveBlackList("An");
    EXPECT_FALSE(g_IsBlackListed("An"));
}

TEST_F(BlackListTest, AddinLinesAreSentToTheEventWindows)
{
    KFriendMemberList members = {"m1"};
    EXPECT_EQ(-1, g_AddinNotify.CreateUnit("Bang")) << "no window registered";
    Register();
    EXPECT_EQ(1, g_AddinNotify.CreateUnit("")) << "an empty unit sends nothing";
    EXPECT_EQ(1, g_AddinNotify.CreateUnitGroup("Bang", nullptr));
    EXPECT_TRUE(window.lines.empty());

    // 7 is the answer the fixture's window was built with, so the window's result reaches the
    // caller. The calls above return 1 without asking it.
    EXPECT_EQ(7, g_AddinNotify.CreateUnit("Bang"));
    g_AddinNotify.DeleteUnit("Bang");
    g_AddinNotify.CreateUnitGroup("Bang", "G");
    g_AddinNotify.RenameUnitGroup("Bang", "G", "H", members);
    g_AddinNotify.DeleteUnitGroup("Bang", "G", members);
    g_AddinNotify.MoveUnitGroup("Bang", "G", "H", members);
    g_AddinNotify.CreateUnitMember("Bang", "Lan", "G");
    g_AddinNotify.DeleteUnitMember("Bang", "Lan");
    g_AddinNotify.MoveUnitMember("Bang", "Lan", "H");
    g_AddinNotify.SetUnitMemberStatus("Bang", "Lan", "online");
    g_AddinNotify.SetUnitMemberStatus("Bang", "x\")Exit(\"", "offline");
    // The member lists given to the three group calls do not appear in the lines.
    const std::vector<std::string> expected = {
        "CreateUnit(\"Bang\")",
        "DeleteUnit(\"Bang\")",
        "CreateUnitGroup(\"Bang\", \"G\")",
        "RenameUnitGroup(\"Bang\", \"G\", \"H\")",
        "DeleteUnitGroup(\"Bang\", \"G\")",
        "MoveUnitGroup(\"Bang\", \"G\", \"H\")",
        "CreateUnitMember(\"Bang\", \"Lan\", \"G\")",
        "DeleteUnitMember(\"Bang\", \"Lan\")",
        "MoveUnitMember(\"Bang\", \"Lan\", \"H\")",
        "SetUnitMemberStatus(\"Bang\", \"Lan\", \"online\")",
        "SetUnitMemberStatus(\"Bang\", \"x\\\")Exit(\\\"\", \"offline\")",
    };
    EXPECT_EQ(expected, window.lines) << "a name from another player stays inside its string";
}

TEST_F(BlackListTest, TheBlackListUnitKeepsTheListInStep)
{
    Register();
    const std::string unit = tq::Tcvn3(u8"Sổ đen");
    g_AddBlackList("Lan", "");
    g_AddBlackList("Mai", "");
    // The group's name is kept as the member's note. The new name is written for each member
    // passed in, whatever the old note was: Lan had an empty one, not "G".
    EXPECT_EQ(0, g_BlacklistNotify.RenameUnitGroup(unit.c_str(), "G", "Xa", {"Lan", "Tuan"}));
    EXPECT_STREQ("Xa", g_GetBlackListNote("Lan"));
    EXPECT_STREQ("Xa", g_GetBlackListNote("Tuan")) << "a member not yet listed is added";
    g_BlacklistNotify.MoveUnitMember(unit.c_str(), "Mai", "Gan");
    EXPECT_STREQ("Gan", g_GetBlackListNote("Mai"));
    // Deleting a group only empties the notes of its members; Lan stays on the list, as the check
    // near the end shows.
    g_BlacklistNotify.DeleteUnitGroup(unit.c_str(), "Xa", {"Lan"});
    EXPECT_STREQ("", g_GetBlackListNote("Lan"));
    g_BlacklistNotify.DeleteUnitMember(unit.c_str(), "Mai");
    EXPECT_FALSE(g_IsBlackListed("Mai")) << "deleting a member of the unit removes the name";
    g_BlacklistNotify.DeleteUnitMember("Bang", "Lan");
    EXPECT_TRUE(g_IsBlackListed("Lan")) << "another unit leaves the list alone";
    // One line for each of the five notices, the one for "Bang" included; the g_AddBlackList calls
    // send none.
    EXPECT_EQ(5u, window.lines.size()) << "the lines go out in every case";
}
