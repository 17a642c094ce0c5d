/*
 * Types lines into the player bar's input and checks where each one ends up. A private line leaves
 * as a packet at once, a channel line goes into the chat centre's queue and leaves on the bar's
 * next Tick, and others are dropped, run as commands or kept in the input. Say replaces the input
 * and sends Enter, and the outcome is read from Packets, chat.Calls, systemTexts and Input.
 * Packets adds up over a test, while chat.Take empties the list of chat calls.
 */
#include "HudFixture.h"

#include <cstring>

#include "EventWindow.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "Hud/KUiPlayerBar.h"
#include "PopupMenu.h"
#include "UiHotKeys.h"
#include "UiScript.h"
#include "UiScriptHooks.h"

namespace
{
class ChatInput : public tq::HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        // Three channels take the indexes 0 to 2, so the first whisper partner gets index 3. The
        // number after the name is the id that queue calls and packets carry, 7 for Nearby.
        chat.channels = {{"Nearby", 7, 5}, {"Team", 8, 2}, {"Master", 9, 6}};
        OpenPlayerBar();
        bar()->PaintWindow();   // selects channel 0
        core.Clear();
    }
    static KUiPlayerBar* bar() { return KUiPlayerBar::GetInstance(); }
    static std::string Input()
    {
        char szText[512] = {};
        bar()->GetInput()->GetText(szText, sizeof szText, false);
        return szText;
    }
    void Key(int nKey)
    {
        // The key arrives as the message the edit control sends its parent, with the control as
        // sender, so the bar's handling is tested without the keyboard.
        bar()->WndProc(UIMSG_EDIT_SPECIAL_KEY, reinterpret_cast<std::uintptr_t>(bar()->GetInput()), nKey);
    }
    void Say(const std::string& line)
    {
        bar()->GetInput()->SetText(line.c_str(), -1);
        Key(VK_RETURN);
    }
    static int Le16(const std::string& bytes, size_t at)
    {
        // Low byte first. The casts keep bytes above 0x7F from turning negative: 2F 02 reads as
        // 559.
        return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
    }
    static std::string Field(const std::string& bytes, size_t at, size_t size)
    {
        // A field that fills its whole size has no terminator, so the length is bounded by the
        // size as well as by the first zero.
        return std::string(bytes.c_str() + at, strnlen(bytes.c_str() + at, size));
    }
    void GiveItem(int nItem, const char* pszName, const char* pszLink)
    {
        struct Item
        {
            int nId;
            std::string name, link;
        };
        // Static so that the two answers can reach it without a capture. There is one item at a
        // time: a second call replaces the first, and other ids then get an empty text.
        static Item s_Item;
        s_Item = {nItem, pszName, pszLink};
        core.AnswerGameData(GDC_ITEM_NAME, [](void* pOut, intptr_t p1, int) {
            std::snprintf(static_cast<char*>(pOut), GDC_ITEM_NAME_SIZE, "%s", p1 == s_Item.nId ? s_Item.name.c_str() : "");
            return 1;
        });
        core.AnswerGameData(GDC_ITEM_LINK, [](void* pOut, intptr_t p1, int) {
            std::snprintf(static_cast<char*>(pOut), GDC_ITEM_LINK_SIZE, "%s", p1 == s_Item.nId ? s_Item.link.c_str() : "");
            return 1;
        });
    }
};

TEST_F(ChatInput, ASlashNameLineGoesToThatPlayerAndKeepsThePrefix)
{
    Say("/Anna hello");
    const std::vector<std::string> packets = Packets();
    ASSERT_EQ(1u, packets.size());
    const std::string& p = packets[0];
    // A private packet has a head of 555 bytes and then the text, here 5 bytes. The first length,
    // 559, leaves out the first byte, and the second, 556, counts from offset 4. The name takes 32
    // bytes from 10, the text length is at 42 and the link fills 512 bytes from 43.
    ASSERT_EQ(560u, p.size());
    EXPECT_EQ(251, static_cast<unsigned char>(p[0]));
    EXPECT_EQ(559, Le16(p, 1));
    EXPECT_EQ(32, p[3]);
    EXPECT_EQ(556, Le16(p, 4));
    EXPECT_EQ(std::string(4, '\xFF'), p.substr(6, 4));
    EXPECT_EQ("Anna", Field(p, 10, 32));
    EXPECT_EQ(5, p[42]);
    EXPECT_EQ(std::string(512, '\0'), p.substr(43, 512)) << "no link";
    EXPECT_EQ("hello", p.substr(555));
    EXPECT_EQ("/Anna ", Input());
    char szName[32] = {};
    KUiPlayerBar::GetRecentPlayerName(3, szName);
    EXPECT_STREQ("Anna", szName);
    EXPECT_EQ(3, KUiPlayerBar::GetCurrentChannel());

    // The prefix alone sends nothing and keeps the partner the target.
    Say("/Bob");
    // Still the one packet from the line to Anna, since the count runs through the whole test.
    EXPECT_EQ(1u, Packets().size());
    EXPECT_EQ("/Bob ", Input());
    // Bob is added behind Anna, who holds index 3.
    EXPECT_EQ(4, KUiPlayerBar::GetCurrentChannel());
    // To oneself, in any case, nothing goes out and the line stays.
    Say("/hERO hi me");
    EXPECT_EQ(1u, Packets().size());
    EXPECT_EQ("/hERO hi me", Input());
}

TEST_F(ChatInput, AChannelLineIsQueuedAndGoesOutOnTheNextTick)
{
    core.SetAnswer(tq::CoreShellSlot::TeamOperation, [](const tq::RecordedCall&) { return 0; });   // the captain
    // Request 2 is answered with 3, which makes the sender a guild master: flag 4 in byte 529. The
    // team's answer of 0 adds flag 2 for the captain.
    core.SetAnswer(tq::CoreShellSlot::TongOperation, [](const tq::RecordedCall& c) { return c.n[0] == 2 ? 3 : 0; });
    chat.channelFlag = 0x5A;
    Say("hi all");
    // Only the last call is compared, as the bar may call the chat centre for other things before
    // it queues the line.
    EXPECT_EQ(std::vector<std::string>{"QueueChannelMessage 7 hi all"},
              std::vector<std::string>(chat.Calls().end() - 1, chat.Calls().end()));
    EXPECT_TRUE(chat.channels[0].bOpen) << "receiving is switched on";
    EXPECT_TRUE(Packets().empty());
    EXPECT_EQ("", Input());
    bar()->Tick();
    const std::vector<std::string> packets = Packets();
    ASSERT_EQ(1u, packets.size());
    const std::string& p = packets[0];
    // A channel packet has a head of 530 bytes, followed by 6 bytes of text. The channel id is at
    // 11, the chat centre's flag at 15, the text length at 16, the link from 17 to 528 and the
    // sender's flags at 529. The two lengths again leave out 1 and 4 bytes.
    ASSERT_EQ(536u, p.size());
    EXPECT_EQ(535, Le16(p, 1));
    EXPECT_EQ(33, p[3]);
    EXPECT_EQ(532, Le16(p, 4));
    EXPECT_EQ(1, p[10]);
    EXPECT_EQ(7, Le16(p, 11));
    EXPECT_EQ(0x5A, static_cast<unsigned char>(p[15]));
    EXPECT_EQ(6, p[16]);
    EXPECT_EQ(2 | 4, p[529]) << "captain and guild master";
    EXPECT_EQ("hi all", p.substr(530));
    EXPECT_TRUE(chat.queue.empty());

    // The chat centre's answers: a delay in seconds rounded up, and a full queue.
    chat.queueDelays = {1, 3000, -1};
    // Each line takes the next delay: 1 millisecond is announced as 1 second, 3000 as 3, and -1
    // brings the refusal instead.
    Say("a");
    Say("b");
    Say("c");
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"Tin nhắn sẽ được gửi đi sau 1 giây"),
                                        tq::Tcvn3(u8"Tin nhắn sẽ được gửi đi sau 3 giây"),
                                        tq::Tcvn3(u8"Không thể sử dụng thiên lý truyền âm liên tục, xin Bạn phải vận khí trước")}),
              systemTexts);
    EXPECT_EQ("", Input()) << "cleared all the same";
}

TEST_F(ChatInput, LinesThatDoNotGoOut)
{
    struct Case
    {
        const char* line;
        bool sent;
    };
    const Case kCases[] = {
        {"?gm x", false},           // a game-master line on an ordinary channel is dropped
        {"&Master ?gm x", true},    // and goes on the game masters' channel
        {"see www.x.com", false},   // the chat filter
        {"", false},
        {"   ", false},
    };
    for (const Case& c : kCases)
    {
        // Drops the calls of the case before, so that the last call can only belong to this line.
        chat.Take();
        Say(c.line);
        const bool bQueued = !chat.Calls().empty() && chat.Calls().back().rfind("QueueChannelMessage", 0) == 0;
        EXPECT_EQ(c.sent, bQueued) << c.line;
    }
    // Of the five lines only the filtered one is explained to the player; the other dropped ones
    // vanish silently.
    EXPECT_EQ(std::vector<std::string>{tq::Tcvn3(u8"Xin lưu ý khi sử dụng từ ngữ trong giao tiếp!")}, systemTexts);
    // 81 bytes is the shortest line over the limit.
    const std::string longLine(81, 'x');
    Say(longLine);
    EXPECT_EQ(longLine, Input()) << "over 80 bytes stays in the input";
    // A local command is consumed and sent nowhere.
    chat.Take();
    Say("gm_help");
    EXPECT_TRUE(chat.Calls().empty());
    EXPECT_EQ("", Input());
}

TEST_F(ChatInput, TheAddinVetoLineCannotBeBrokenOutOf)
{
    // The number is what the window answers to the event: 0 vetoes the line, 1 lets it pass.
    EventWindow addin(0);
    g_UiSession.RegisterEvent("Chat", addin.Handle());
    Say("x\", \"y\") Exit() --");
    g_UiSession.UnregisterEvent("Chat", addin.Handle());
    ASSERT_EQ(1u, addin.lines.size());
    // Addins receive the line as the source of a call. Each quote typed by the player gets a
    // backslash, so the text stays inside the second argument and the Exit() in it is only text.
    EXPECT_EQ("Chat(\"Nearby\", \"x\\\", \\\"y\\\") Exit() --\")", addin.lines[0]);
    EXPECT_TRUE(chat.queue.empty()) << "vetoed";
    EXPECT_EQ("x\", \"y\") Exit() --", Input()) << "a vetoed line stays";
    EXPECT_TRUE(systemTexts.empty());

    EventWindow consent(1);
    g_UiSession.RegisterEvent("Chat", consent.Handle());
    Say("/Anna hi");
    // The first window was taken off the event before this one was registered, so this one's
    // answer alone decides.
    g_UiSession.UnregisterEvent("Chat", consent.Handle());
    // A private line raises the same event, but as a Say call with the partner's name in place of
    // the channel's.
    EXPECT_EQ(std::vector<std::string>{"Say(\"Anna\", \"hi\")"}, consent.lines);
    EXPECT_EQ(1u, Packets().size());
}

TEST_F(ChatInput, TheLengthByteNeverDisagreesWithTheMessage)
{
    // The script functions may hand over more than a length byte carries: what fits goes.
    const std::string text(300, 'a');
    KUiPlayerBar::SendPrivateMessage("Anna", text.data(), 300);
    KUiPlayerBar::SendChannelMessage(7, text.data(), 300);
    ASSERT_EQ(1u, chat.queue.size());
    // The length is one byte wide. Cut off to a byte, 300 would read 44 while 300 bytes followed;
    // shortening the text to 255 first keeps the two equal.
    EXPECT_EQ(255u, chat.queue[0].text.size());
    bar()->Tick();
    const std::vector<std::string> packets = Packets();
    ASSERT_EQ(2u, packets.size());
    // Head and text together, 810 bytes here and 785 for the channel packet, match the length byte
    // in each.
    EXPECT_EQ(555u + 255, packets[0].size());
    EXPECT_EQ(255, static_cast<unsigned char>(packets[0][42]));
    EXPECT_EQ(530u + 255, packets[1].size());
    EXPECT_EQ(255, static_cast<unsigned char>(packets[1][16]));
}

TEST_F(ChatInput, UpAndDownBrowseTheLastEightLines)
{
    for (int i = 1; i <= 9; ++i)
        Say("line" + std::to_string(i));
    // Nine lines were entered and eight are kept, so line1 is gone and browsing back ends at
    // line2.
    std::vector<std::string> shown;
    for (int i = 0; i < 9; ++i)
    {
        Key(VK_UP);
        shown.push_back(Input());
    }
    EXPECT_EQ((std::vector<std::string>{"line9", "line8", "line7", "line6", "line5", "line4", "line3", "line2", "line2"}),
              shown)
        << "the ninth Up does nothing";
    // Seven steps forward lead from line2 back to line9.
    for (int i = 0; i < 7; ++i)
        Key(VK_DOWN);
    EXPECT_EQ("line9", Input());
    Key(VK_DOWN);
    EXPECT_EQ("", Input()) << "past the newest";
    // Typing ends the browsing; closing the bar forgets the lines.
    Key(VK_UP);
    // The change message resets the browsing. Without it the second Up would go on to line8.
    bar()->WndProc(UIMSG_EDIT_CHANGED, reinterpret_cast<std::uintptr_t>(bar()->GetInput()), 0);
    Key(VK_UP);
    EXPECT_EQ("line9", Input());
    UiCloseWindow(UIW_PLAYER_BAR, false);
    UiOpenWindow(UIW_PLAYER_BAR, true);
    // The input is emptied first, so that a remembered line would be visible after Up.
    bar()->GetInput()->SetText("", -1);
    Key(VK_UP);
    EXPECT_EQ("", Input());
}

TEST_F(ChatInput, ACtrlClickLinkTravelsWithItsLineUnlessItWasDeleted)
{
    GiveItem(42, "Long Sword", "1,2,3");
    g_UiWindowHooks.pfnInsertItemLink(42);
    EXPECT_EQ("<Long Sword>", Input());
    EXPECT_EQ(42, g_GetChatLinkItemId());
    // The first link is still in the input, so this one is refused and the bar goes on holding
    // item 42.
    GiveItem(43, "Axe", "4,5,6");
    g_UiWindowHooks.pfnInsertItemLink(43);
    EXPECT_EQ("<Long Sword>", Input()) << "one link at a time";
    // The text around the link may change freely; the link is sent because "<Long Sword>" is still
    // in the line.
    bar()->GetInput()->SetText("/Anna look <Long Sword>", -1);
    Key(VK_RETURN);
    ASSERT_EQ(1u, Packets().size());
    EXPECT_EQ("1,2,3", Field(Packets()[0], 43, 512));
    EXPECT_EQ(0, g_GetChatLinkItemId());

    GiveItem(44, "Bow", "7,8,9");
    bar()->GetInput()->SetText("", -1);
    KUiPlayerBar::InsertItemLink(44);
    // Here "<Bow>" is gone from the line when Enter comes, so the packet leaves with an empty link
    // field.
    bar()->GetInput()->SetText("/Anna never mind", -1);
    Key(VK_RETURN);
    ASSERT_EQ(2u, Packets().size());
    EXPECT_EQ("", Field(Packets()[1], 43, 512)) << "the link text was edited out";

    // After "/name" a blank comes before the link.
    bar()->GetInput()->SetText("/Anna", -1);
    KUiPlayerBar::InsertItemLink(44);
    EXPECT_EQ("/Anna <Bow>", Input());
}

TEST_F(ChatInput, TheCoresItemLinkMessageGoesToTheSecondChannel)
{
    GiveItem(42, "Long Sword", "1,2,3");
    const std::string text = "for sale";
    // The text goes in the first parameter and the item's id in the second. The link's name is put
    // in front of the text, and the line goes to Team, whose id is 8.
    g_DispatchCoreNotify(CORENOTIFY_ITEM_LINK_MESSAGE, reinterpret_cast<intptr_t>(text.c_str()), 42);
    EXPECT_EQ("QueueChannelMessage 8 <Long Sword> for sale", chat.Calls().back());
    bar()->Tick();
    ASSERT_EQ(1u, Packets().size());
    // In a channel packet the link starts at 17, not at 43 as in a private one.
    EXPECT_EQ("1,2,3", Field(Packets()[0], 17, 512));
}

TEST_F(ChatInput, TheEleventhPartnerPushesOutTheOldest)
{
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(3 + i, KUiPlayerBar::AddWhisperChannel(("P" + std::to_string(i)).c_str()));
    // Names already listed return their place instead of being added again: P2 is the third
    // partner, 3 + 2. The player's own name and an empty one are refused with -1.
    EXPECT_EQ(5, KUiPlayerBar::AddWhisperChannel("P2")) << "a known name";
    EXPECT_EQ(1, KUiPlayerBar::AddWhisperChannel("Team")) << "a channel's name";
    EXPECT_EQ(-1, KUiPlayerBar::AddWhisperChannel("Hero"));
    EXPECT_EQ(-1, KUiPlayerBar::AddWhisperChannel(""));
    // Ten partners fill the indexes 3 to 12. P0 drops out, the rest move down by one, so P1 is now
    // at 3, and P10 takes the last place.
    EXPECT_EQ(12, KUiPlayerBar::AddWhisperChannel("P10"));
    char szName[32];
    KUiPlayerBar::GetRecentPlayerName(3, szName);
    EXPECT_STREQ("P1", szName);
    KUiPlayerBar::GetRecentPlayerName(12, szName);
    EXPECT_STREQ("P10", szName);
    KUiPlayerBar::GetRecentPlayerName(13, szName);
    EXPECT_STREQ("", szName);
}

TEST_F(ChatInput, ChannelsAndPartnersAreChosenByKeysAndTheScript)
{
    KUiPlayerBar::AddWhisperChannel("Anna");
    EXPECT_EQ(0, KUiPlayerBar::GetCurrentChannel());
    Key(VK_NEXT);
    EXPECT_EQ(1, KUiPlayerBar::GetCurrentChannel());
    // The first step goes from 1 to 0, the second wraps past the start to Anna at index 3.
    Key(VK_PRIOR);
    Key(VK_PRIOR);
    EXPECT_EQ(3, KUiPlayerBar::GetCurrentChannel()) << "wraps to the last partner";
    EXPECT_EQ("/Anna ", Input());
    Key(VK_NEXT);
    EXPECT_EQ(0, KUiPlayerBar::GetCurrentChannel());
    EXPECT_EQ("", Input()) << "a channel takes the prefix away";
    // The script's switch goes over the channels only.
    g_UiScriptHooks.pfnSwitchChannel(1);
    EXPECT_EQ(2, KUiPlayerBar::GetCurrentChannel());
    g_UiScriptHooks.pfnSwitchChannel(0);
    EXPECT_EQ(0, KUiPlayerBar::GetCurrentChannel());
    // Another window starts a private chat.
    bar()->GetInput()->SetText("hello", -1);
    // The prefix is put in front of the text already typed; the call below with false as its last
    // argument takes it off again and leaves "hello".
    g_SysMsgHooks.pfnSetWhisperTarget("Binh");
    EXPECT_EQ("/Binh hello", Input());
    KUiPlayerBar::SetWhisperTarget(true, "Binh", false);
    EXPECT_EQ("hello", Input());
}

TEST_F(ChatInput, TheChannelMenuShowsTheChannelsInTheirColoursAndSwitchesThoseThatMayClose)
{
    chat.channels[1].bOpen = true;
    chat.channels[2].bNeverClose = true;
    bar()->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(bar()->GetControl("ChannelBtn")), 0);
    const KPopupMenuData* pMenu = g_GetPopupMenu();
    ASSERT_NE(nullptr, pMenu);
    // One item per channel. The item's text has a zero as its third byte, so it is compared by its
    // stored length of 14 and not as a C string.
    ASSERT_EQ(3, pMenu->nNumItem);
    // The picture (6 and its number), the channel's colour as the chat centre encodes it, the name.
    EXPECT_EQ(std::string("\x06\x64\x00\x02\x10\x20\x30Nearby\t", 14),
              std::string(pMenu->Items[0].szText, static_cast<size_t>(pMenu->Items[0].nTextLen)));

    const std::uintptr_t uOwner = reinterpret_cast<std::uintptr_t>(bar());
    // The second value of the parameter is the channel's index: 1 is open and may be switched off,
    // 2 is marked as one that never closes.
    bar()->WndProc(UIMSG_MENU_SELECT_ALT, uOwner, UiMenuSelectParam(1, 1));
    EXPECT_FALSE(chat.channels[1].bOpen) << "the other choice stops receiving the channel";
    EXPECT_NE(nullptr, g_GetPopupMenu()) << "and shows the menu again";
    bar()->WndProc(UIMSG_MENU_SELECT_ALT, uOwner, UiMenuSelectParam(1, 2));
    EXPECT_EQ(nullptr, g_GetPopupMenu()) << "a channel that never closes refuses and the menu closes";
    g_ClosePopupMenu();
}

TEST_F(ChatInput, ASlashLineOfARegisteredAliasRunsIt)
{
    ASSERT_NE(0, g_InitUiScript());
    g_SetUiScriptEnabled(true);
    ASSERT_EQ(1, g_RegisterCommandAlias("hey", "SwitchChannel", 1, {"1"}));
    // A slash and a name would otherwise start a private chat and leave the prefix in the input.
    // The alias is looked up first, so nothing is sent and the input is emptied.
    Say("/hey");
    EXPECT_TRUE(Packets().empty());
    EXPECT_EQ("", Input());
    EXPECT_FALSE(g_IsCommandAlias("Anna"));
    // The aliases and the script switch are global, so both are put back before the test ends.
    g_ClearUiCommands();
    chat.Take();
    Say("?typed = 1");
    EXPECT_TRUE(chat.Calls().empty()) << "a script line is not chat";
    EXPECT_EQ("", Input());
    g_SetUiScriptEnabled(false);
}
}
