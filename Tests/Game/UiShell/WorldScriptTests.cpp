/*
 * Runs script text through the UI's script functions and checks which core slots, client hooks and
 * server requests it ends in. The core and the client are recording fakes: a test sets their
 * answers, runs a script and compares the recorded calls with their arguments. core.Clear() and
 * hooks.Take() separate the steps, so a call left unread would turn up in the next comparison. The
 * chat filter and the black list are globals, left empty by the tests that use them.
 */
#include <windows.h>

#include <cstring>
#include <string>

#include "BlackList.h"
#include "CChatFilter.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KUiObject.h"
#include "UiScriptFixture.h"

using tq::CoreShellSlot;

namespace
{
// The core finds a player or an NPC of that kind wherever it is asked.
void FindsNpc(tq::FakeCoreShell& core, CoreShellSlot slot, int nKind, const char* pszName)
{
    // The answer is written through pointers that the caller passes as numbers. FindSelectNpc has
    // four plain values first (30, 40, 13, 0 in the test below), so its record and kind pointers
    // are n[4] and n[5]; in the lookup by name they are n[0] and n[1].
    const size_t nOut = slot == CoreShellSlot::FindSelectNpc ? 4 : 0;
    core.SetAnswer(slot, [nOut, nKind, pszName](const tq::RecordedCall& call) {
        KUiNpcRef* pRef = reinterpret_cast<KUiNpcRef*>(call.n[nOut]);
        std::strcpy(pRef->szName, pszName);
        pRef->uNpcId = 77;
        pRef->nNpcIndex = 5;
        pRef->nSpecialState = 2;
        *reinterpret_cast<int*>(call.n[nOut + 1]) = nKind;
        return 1;
    });
}
}

TEST_F(UiScriptTest, MouseFunctionsActOnlyInAMouseBindingAtItsPoint)
{
    FindsNpc(core, CoreShellSlot::FindSelectNpc, 1, "Bob");
    Run("Mouse_Trade()");
    EXPECT_TRUE(core.Log().All().empty()) << "run from a key binding it does nothing";
    Run("AddCommand('RButton', 'trade', 'Mouse_Trade()')");
    g_RunMouseHotKey(2, 0, 30, 40);
    const auto finds = core.Calls(CoreShellSlot::FindSelectNpc);
    ASSERT_EQ(1u, finds.size());
    EXPECT_EQ((std::vector<long long>{30, 40, 13, 0}), std::vector<long long>(finds[0].n.begin(), finds[0].n.begin() + 4));
    EXPECT_EQ(1u, core.Calls(CoreShellSlot::ApplyTradeInvite).size());

    core.Clear();
    core.SetResult(CoreShellSlot::ThrowAwayItem, 1);
    Run("AddCommand('LButton', 'act', 'Mouse_Action()')");
    g_RunMouseHotKey(1, 0, 30, 40);
    EXPECT_EQ((std::vector<int>{int(CoreShellSlot::ThrowAwayItem)}), core.Log().Slots())
        << "a held item is dropped and nothing else happens";

    core.Clear();
    core.SetResult(CoreShellSlot::ThrowAwayItem, 0);
    core.SetResult(CoreShellSlot::GetNpcRelation, 8);
    // The LButton binding of the previous step is still in force. With ThrowAwayItem now answering
    // 0, the same click goes on to the target and also walks to the clicked point.
    g_RunMouseHotKey(1, 0, 30, 40);
    EXPECT_EQ(1u, core.Calls(CoreShellSlot::AttackNpc).size());
    EXPECT_EQ(1u, core.Calls(CoreShellSlot::SelectNpc).size()) << "the attack failed, so the enemy is selected";
    const auto moves = core.Calls(CoreShellSlot::MoveToPoint);
    ASSERT_EQ(1u, moves.size());
    EXPECT_EQ((std::vector<long long>{30, 40, 0}), moves[0].n);

    core.Clear();
    Run("AddCommand('Shift + LButton', 'walk', 'Mouse_MoveTo(7)')");
    g_RunMouseHotKey(1, 1, 3, 4);
    ASSERT_EQ(1u, core.Calls(CoreShellSlot::MoveToPoint).size());
    EXPECT_EQ(2, core.Calls(CoreShellSlot::MoveToPoint)[0].n[2]) << "the mode is held to 0..2";
}

TEST_F(UiScriptTest, ActionsByNameNeedAPlayerCharacter)
{
    FindsNpc(core, CoreShellSlot::FindNpcByName, 3, "Guard");
    Run("JoinTeam('Guard')");
    EXPECT_TRUE(core.Calls(CoreShellSlot::ApplyJoinTeam).empty()) << "a non-player NPC";
    FindsNpc(core, CoreShellSlot::FindNpcByName, 1, "Bob");
    Run("Trade('Bob') Trade('') Trade()");
    EXPECT_EQ(1u, core.Calls(CoreShellSlot::ApplyTradeInvite).size());
    Run("MakeFriend('Ann')");
    ASSERT_FALSE(Requests().empty());
    EXPECT_EQ(COP_FRIEND_REQUEST, Requests().back().n[0]);
    Run("CreateTeam() PickNearest() ThrowAwayItem()");
    EXPECT_EQ(1u, core.Calls(CoreShellSlot::TeamOperation).size());
    EXPECT_EQ(1u, core.Calls(CoreShellSlot::ThrowAwayItem).size());

    // Values out of range are clamped, not wrapped: direction 100 becomes 63, mode 5 becomes 2 and
    // direction -1 becomes 0. MoveTo with one argument does nothing, hence a single recorded move.
    Run("MoveTo(100, 5) TurnTo(-1) MoveTo(1)");
    const auto moves = core.Calls(CoreShellSlot::MoveToDirection);
    ASSERT_EQ(1u, moves.size());
    EXPECT_EQ((std::vector<long long>{63, 2}), moves[0].n);
    ASSERT_EQ(1u, core.Calls(CoreShellSlot::TurnTo).size());
    EXPECT_EQ(0, core.Calls(CoreShellSlot::TurnTo)[0].n[0]);

    Run("ShortcutSkill(3) DirectShortcutSkill(4) ShortcutUseItem(5)");
    EXPECT_EQ((std::vector<std::string>{"ShortcutSkill 3", "DirectShortcutSkill 4", "UseImmediaBox 5"}), hooks.Take());
}

TEST_F(UiScriptTest, PrivateAndChannelMessagesPassTheFilterAndAreEncoded)
{
    hooks.ownName = "Me";
    Run("Say('mE', 'hi')");
    EXPECT_TRUE(hooks.Take().empty()) << "not to oneself, in any case";
    Run("Say('Bob', '<color=255,0,0>hi')");
    auto calls = hooks.Take();
    ASSERT_EQ(2u, calls.size());
    // The filter gets the text as typed, colour tag included, and -1 where a channel message has
    // its channel id.
    EXPECT_EQ("FilterOutgoingChat <color=255,0,0>hi Bob -1", calls[0]);
    // The tag becomes a byte 2 and three colour bytes, two of them zero, so the length must be
    // given or the string would end at the first zero: 23 characters up to the space after Bob, 4
    // for the colour and 2 for the text make 29.
    EXPECT_EQ(std::string("SendPrivateMessage Bob \x02\xFF\x00\x00hi", 29), calls[1]) << "sent as encoded text";
    hooks.filterAnswer = 0;
    Run("Say('Bob', 'hi')");
    EXPECT_EQ(1u, hooks.Take().size());
    hooks.filterAnswer = 1;

    // The channel is at index 0 and has id 4: opening goes by the index, filtering and sending by
    // the id. An unknown or empty channel name ends before the filter.
    hooks.channels = {{"Team#", 4, 0}};
    Run("Chat('Team#', 'go') Chat('None', 'x') Chat('', 'x')");
    EXPECT_EQ((std::vector<std::string>{"FilterOutgoingChat go Team# 4", "SetChannelOpen 0 1", "SendChannelMessage 4 go"}),
              hooks.Take());

    // currentChannel counts through the channels first and then through the recent names. With one
    // channel, 0 is Team# and 1 is Ann, while -1 is no player; a function asked about the other
    // kind gives an empty string.
    hooks.currentChannel = 0;
    hooks.recentNames = {"Ann"};
    Run("a = GetCurrentChannelName() b = GetRecentPlayerName()");
    hooks.currentChannel = 1;
    Run("c = GetCurrentChannelName() d = GetRecentPlayerName()");
    hooks.currentChannel = -1;
    Run("e = GetRecentPlayerName()");
    std::vector<std::string> values;
    for (const char* pszName : {"a", "b", "c", "d", "e"})
        values.push_back(Global(pszName));
    EXPECT_EQ((std::vector<std::string>{"Team#", "", "", "Ann", ""}), values);

    Run("SwitchChannel() SwitchChannel(1) ClearMessage() ExpandMessage() SetChatFontSize(16)");
    EXPECT_EQ((std::vector<std::string>{"SwitchChannel 0", "SwitchChannel 1", "ClearAllMessages", "ToggleExpand",
                                        "SetFontSize 16"}),
              hooks.Take());
    // The decimal triples arrive as hexadecimal ARGB with full alpha, so 1,2,3 becomes FF010203.
    // The number before them tells the two functions apart.
    Run("SetMeTextColor('255,0,0', '0,0,0') SetStrangerTextColor('1,2,3', '4,5,6')");
    EXPECT_EQ((std::vector<std::string>{"SetPlayerTextColor 0 FFFF0000 FF000000", "SetPlayerTextColor 2 FF010203 FF040506"}),
              hooks.Take());
}

TEST_F(UiScriptTest, ShowSomeoneMessagePassesTheChatFilter)
{
    g_ChatFilter.Uninitialize();
    Run("ShowSomeoneMessage('Bob', 'hello')");
    EXPECT_TRUE(hooks.Take().empty()) << "without a filter nothing passes";
    ASSERT_EQ(1, g_ChatFilter.Initialize());
    Run("ShowSomeoneMessage('Bob', 'hello') ShowSomeoneMessage('', 'x')");
    EXPECT_EQ(std::vector<std::string>{"ShowSomeoneMessage Bob hello"}, hooks.Take());
    g_ChatFilter.Uninitialize();
}

TEST_F(UiScriptTest, AutoRepliesComeFromTheTextsFileOrTheArguments)
{
    // The file has key 3 alone, so AutoReply(4) falls back to the number itself as the text. In
    // the call with three arguments the empty second one still leaves a space, and the third does
    // not appear.
    Write("Ui\\\xD4\xD3\xBB\xE2.ini", "[AutoReply]\r\n3=Busy now\r\n");
    Run("AutoReply(3) AutoReply(4) AutoReply('a', '', 'b') AutoReply('back', 'soon') AutoReply()");
    EXPECT_EQ((std::vector<std::string>{"SetAutoReply Busy now", "SetAutoReply 4", "SetAutoReply a ",
                                        "SetAutoReply back soon", "ClearAutoReply"}),
              hooks.Take());
}

TEST_F(UiScriptTest, BlackListAndAddinUnitsOfTheFriendList)
{
    Run("AddBlackList('Bad') AddBlackList('Worse', 'spam') AddBlackList()");
    EXPECT_TRUE(g_IsBlackListed("Bad"));
    EXPECT_STREQ("spam", g_GetBlackListNote("Worse"));
    Run("RemoveBlackList('Bad')");
    EXPECT_FALSE(g_IsBlackListed("Bad"));
    // An empty name clears the whole list: Worse was still on it, and the count drops to 0.
    Run("RemoveBlackList('')");
    EXPECT_EQ(0, g_GetBlackListCount());

    hooks.units = {{"Friends", 0}, {"Addin", 3}};
    hooks.addinUnits = {{"Addin", 3}};
    Run("CreateAddinUnit('New') CreateUnitGroup('Friends', 'g') CreateUnitGroup('None', 'g')"
        " RenameUnitGroup('Friends', 'g', 'h') MoveUnitGroup('Friends', 'h', 'i') DeleteUnitGroup('Friends', 'i')"
        " MoveUnitMember('Friends', 'm', 'g') CreateAddinUnitMember('Friends', 'm', 'g')"
        " CreateAddinUnitMember('Addin', 'm', 'g') DeleteAddinUnitMember('Addin', 'm')"
        " SetAddinUnitMemberStatus('Addin', 'm', 0) SetAddinUnitMemberStatus('Addin', 'm', 1)"
        " SetAddinUnitMemberStatus('Addin', 'm', 'online') SetAddinUnitMemberStatus('Addin', 'm', '')"
        " DeleteAddinUnit('New')");
    // Deleting a group is recorded as a move of its members to an empty group name, hence the
    // double space, with 1 as the last argument where a plain move has 0. Friends is not among the
    // add-in units, so CreateAddinUnitMember leaves no call for it.
    EXPECT_EQ((std::vector<std::string>{
                  "CreateAddinUnit New", "AddUnitGroup 0 g", "RenameGroup 0 g h", "MoveGroupMembers 0 h i 0",
                  "MoveGroupMembers 0 i  1", "MoveMemberToGroup 0 m g", "AddUnitMember 3 m g",
                  "DeleteUnitMember 3 m 1", "SetUnitMemberStatus 3 m 0", "SetUnitMemberStatus 3 m 1",
                  "SetUnitMemberStatus 3 m 1", "SetUnitMemberStatus 3 m 0", "DeleteAddinUnit New"}),
              hooks.Take())
        << "status 0 stays offline";
}
