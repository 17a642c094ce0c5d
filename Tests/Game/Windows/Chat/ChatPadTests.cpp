/*
 * Drives the chat pad through its static interface, its window messages and the client callback,
 * and compares the result with the outgoing packets, the lists' lines and the calls recorded by
 * the fakes. The channel cases follow one path: the pad asks to join under a name, the
 * confirmation with an id makes the channel, and lines and queued messages then find it by that
 * id. Time moves only when a case calls Step, so delays and fading can be checked to the
 * millisecond. The hooks, the core shell and the black list are shared state, so what a case
 * replaces has to be put back, by the fixture or by the case itself.
 */
#include "ChatPadFixture.h"

#include <cstring>

#include "BlackList.h"
#include "Chat/ChatPackets.h"
#include "IClientCallback.h"
#include "KClientCallback.h"
#include "CoreOperations.h"
#include "FakeKeyState.h"
#include "KWndPureTextBtn.h"
#include "RecordingUiWindowHooks.h"
#include "UiMessages.h"
#include "UiScriptHooks.h"
#include "TeamRecords.h"

namespace
{
// The kinds of the generated layout, in its order.
enum { TEAM, FACTION, TONG, MSGR, CHATROOM, NEARBY, GM, BATTLE, CITY };

// The expected join request: a fixed head, then the name padded with zero bytes to CHAT_JOIN_SIZE.
// The length is the same for every name, so two requests can be compared as whole strings; a
// longer name would be cut by the resize.
std::string Join(const std::string& name)
{
    std::string msg = tq::Bytes("\xFA\x24\x00\x04\x21") + name;
    msg.resize(CHAT_JOIN_SIZE, '\0');
    return msg;
}

// The expected request that switches receiving for one channel id on or off.
std::string Receive(int nId, bool bOn)
{
    std::string msg = tq::Bytes("\xFA\x0C\x00\x04\x24");
    // The id goes out lowest byte first: 258 is 0x102 and gives 02 01 00 00. The cast to unsigned
    // keeps the shift well defined for a negative id too.
    for (int i = 0; i < 4; ++i)
        msg += char(unsigned(nId) >> (8 * i));
    msg += bOn ? tq::Bytes("\x01\0\0\0") : tq::Bytes("\0\0\0\0");
    return msg;
}

// Searches by length and not up to a terminator, so tags with zero bytes in them, such as 06 73
// 00, are compared in full.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Starts each case with an open pad and a player without faction, guild, messenger or chat room; a
// case that needs one of these sets it before it joins the channel named after it.
class ChatPad : public tq::ChatPadTest
{
protected:
    // Joins a channel of the kind under the name the server confirms; its index.
    int Joined(const char* pszName, int nId, int nParam = 0)
    {
        // Confirming a channel sends a request to receive it. Clearing the record here means a
        // later TakeSent sees only what the case itself caused. The answers set with SetPlayer
        // have to outlast this clear, as cases set the player first and join afterwards.
        KUiMsgCentrePad::AddJoinedChannel(pszName, nId, nParam);
        core.Clear();
        return KUiMsgCentrePad::GetChannelIndex(nId);
    }
    // Belongs to the window code, not to the fixture. After CloseWindow(true) it must not be used
    // any more; after CloseWindow(false) the same window can be shown again.
    KUiMsgCentrePad* pad = nullptr;
    void SetUp() override
    {
        // The base has to run first: it registers the chat windows and sets the player's values,
        // and the pad is opened on top of both.
        ChatPadTest::SetUp();
        pad = Open();
    }
};

// Ties the enum above to the layout the pad loads. If the kinds are reordered there, the names and
// colours checked here fail first.
TEST_F(ChatPad, LayoutKindsAndTabs)
{
    ASSERT_NE(nullptr, pad);
    EXPECT_EQ(pad, KUiMsgCentrePad::GetIfVisible());
    ASSERT_EQ(9, pad->GetKindCount());
    EXPECT_STREQ("Nearby", pad->GetKind(NEARBY)->szName);
    EXPECT_STREQ("\\S", pad->GetKind(NEARBY)->szFormatName);
    // The top byte of a colour tells its use: 02 for text and 04 for a border, with red, green and
    // blue below it.
    EXPECT_EQ(0x02FFA03Cu, pad->GetKind(FACTION)->uTextColor) << "colours in encoded form";
    EXPECT_EQ(0x04000000u, pad->GetKind(FACTION)->uBorderColor);
    EXPECT_EQ(1u, pad->GetKind(TEAM)->uSendInterval) << "one millisecond";
    EXPECT_EQ(3, pad->GetKind(TEAM)->nQueueLimit);
    // The layout's Start x of 10 puts the first tab at 15, the others XOffset apart.
    int x = 0, y = 0;
    pad->GetTabButton(0)->GetPosition(&x, &y);
    EXPECT_EQ(15, x);
    EXPECT_EQ(184, y);
    pad->GetTabButton(1)->GetPosition(&x, &y);
    EXPECT_EQ(15 + 56, x);
    char szLabel[32];
    pad->GetTabButton(1)->GetText(szLabel, sizeof szLabel);
    EXPECT_EQ(tq::Tcvn3(u8"Mật"), szLabel);
    // Only the current tab's list is in sight.
    pad->GetList(0)->GetParent()->GetPosition(&x, &y);
    EXPECT_EQ(15, x);
    EXPECT_EQ(-2, y);
    // A tab that is not current keeps its list, but the list's parent is moved away to x -300, and
    // the chosen tab's parent takes x 15.
    pad->SelectTab(3);
    pad->GetList(0)->GetParent()->GetPosition(&x, &y);
    EXPECT_EQ(-300, x);
    pad->GetList(3)->GetParent()->GetPosition(&x, &y);
    EXPECT_EQ(15, x);
    EXPECT_EQ(3, pad->GetCurrentTab());

    char szName[32];
    // A short name gives the display name of its kind; a name that fits no kind comes back as it
    // was, so a player's name passes through.
    KUiMsgCentrePad::ResolveChannelAlias(szName, sizeof szName, "LC");
    EXPECT_STREQ("Nearby", szName) << "short names compare without case";
    KUiMsgCentrePad::ResolveChannelAlias(szName, sizeof szName, "Anna");
    EXPECT_STREQ("Anna", szName);
}

// A token in angle brackets is replaced by the player's current value, and the whole name is
// refused if one token is unknown, has no value or is not closed. The case table gives nullptr as
// the name where a refusal is expected.
TEST_F(ChatPad, FormatNamesTakeThePlayersValues)
{
    // Answers only the summary request, and only when a record is given to fill; other team
    // operations get 0. The team number thus comes from the core and not from the player's record
    // that SetPlayer fills.
    core.SetAnswer(tq::CoreShellSlot::TeamOperation, [](const tq::RecordedCall& call) {
        if (call.n[0] != TMO_SUMMARY || !call.n[1])
            return 0;
        reinterpret_cast<KUiTeamSummary*>(call.n[1])->nTeamId = 42;
        return 1;
    });
    // The chat room is 0 and still expands to "0", while the messenger's -1 means that there is
    // none. Zero must not be taken for a missing room.
    SetPlayer(3, 77, -1, 0);
    struct Case { const char* format; const char* name; };
    const Case cases[] = {
        {"<Faction#>", "3"}, {"<Tong#>", "77"}, {"<ChatRoom#>", "0"}, {"<Team#>", "42"},
        {"<Msgr#>", nullptr},            // no messenger value
        {"<Unknown#>", nullptr}, {"<\\S>", nullptr}, {"<GM>", nullptr},
        {"\\S", "\\S"},                   // a token outside angle brackets is plain text
        {"T-<Faction#>", "T-3"}, {"TO-<Faction#>", "TO3"},   // "xO-" loses its '-'
        {"F<Faction#>T<Tong#>", "F3T77"}, {"<Faction#", nullptr},
    };
    for (const Case& c : cases)
    {
        char szName[32] = "unchanged";
        const bool bExpanded = KUiMsgCentrePad::ExpandFormatName(c.format, szName, sizeof szName);
        // The buffer is compared only after a success; what it holds after a refusal is left open.
        EXPECT_EQ(c.name != nullptr, bExpanded) << c.format;
        if (c.name)
        {
            EXPECT_STREQ(c.name, szName) << c.format;
        }
    }
}

// Follows one channel from the request through the confirmation to its removal, with the faction
// as the value that decides whether it exists.
TEST_F(ChatPad, FactionChannelIsJoinedAndLeftWithTheFaction)
{
    SetPlayer(3, 0, -1, -1);
    KUiMsgCentrePad::SubscribeAutoChannels();
    // The requests come in the order of the layout's kinds. Guild, team, messenger and chat room
    // are left out because the player has no value for them; a guild of 0 counts as none.
    EXPECT_EQ(std::vector<std::string>({Join("3"), Join("\\S"), Join("GM"), Join("Battle"), Join("City")}), TakeSent());
    SetPlayer(-1, 0, -1, -1);
    KUiMsgCentrePad::SubscribeAutoChannels();
    EXPECT_EQ(std::vector<std::string>({Join("\\S"), Join("GM"), Join("Battle"), Join("City")}), TakeSent())
        << "no faction, no faction channel";

    // The faction has to be back before the confirmation, since the server confirms the expanded
    // name "3" and that name must lead to the faction kind again.
    SetPlayer(3, 0, -1, -1);
    KUiMsgCentrePad::AddJoinedChannel("3", 258, 7);
    EXPECT_EQ(std::vector<std::string>({Receive(258, true)}), TakeSent());
    ASSERT_EQ(1, KUiMsgCentrePad::GetChannelCount());
    EXPECT_EQ(258, KUiMsgCentrePad::GetChannelId(0));
    EXPECT_STREQ("Faction", KUiMsgCentrePad::GetChannelName(0));
    EXPECT_TRUE(KUiMsgCentrePad::IsChannelKind(0, FACTION));
    EXPECT_FALSE(KUiMsgCentrePad::IsChannelKind(0, TONG));
    EXPECT_TRUE(KUiMsgCentrePad::IsChannelOpen(0));
    // The third argument of the confirmation is kept as the channel's state. An id that is not
    // joined gives 0xFF, so that value cannot be told from a real state of 0xFF.
    EXPECT_EQ(7, KUiMsgCentrePad::GetChannelStateById(258));
    EXPECT_EQ(0xFF, KUiMsgCentrePad::GetChannelStateById(259));
    EXPECT_EQ(0, KUiMsgCentrePad::GetChannelIndexByName("Faction"));

    // Confirmed again: receiving is switched on again, no second channel. Unknown names and the id
    // -1 are ignored.
    KUiMsgCentrePad::AddJoinedChannel("3", 258, 7);
    KUiMsgCentrePad::AddJoinedChannel("nothing", 300, 0);
    KUiMsgCentrePad::AddJoinedChannel("City", -1, 0);
    // Three calls, one request: only the repeated confirmation of 258 sends anything.
    EXPECT_EQ(std::vector<std::string>({Receive(258, true)}), TakeSent());
    EXPECT_EQ(1, KUiMsgCentrePad::GetChannelCount());

    // The faction lost: the channel is switched off, then removed.
    SetPlayer(-1, 0, -1, -1);
    // The removal happens in this call, not when the player's values change, so it has to be made
    // after such a change. The request to stop receiving still carries the id 258.
    KUiMsgCentrePad::UpdatePlayerChannels();
    EXPECT_EQ(std::vector<std::string>({Receive(258, false)}), TakeSent());
    EXPECT_EQ(0, KUiMsgCentrePad::GetChannelCount());

    // Entering the game clears the channels and joins anew.
    Joined("City", 9);
    ASSERT_NE(nullptr, g_UiChatHooks.pfnResetChannels);
    g_UiChatHooks.pfnResetChannels();
    EXPECT_EQ(0, KUiMsgCentrePad::GetChannelCount());
    // One request each for the nearby, GM, battle and city kinds, the same four as above for a
    // player without a faction.
    EXPECT_EQ(4u, TakeSent().size());
}

// The return value of a queued message is its delay in milliseconds, or -1 if it is not taken.
// With an interval of 1 ms and room for three, the messages get 0, 1 and 2, and the fourth is
// refused.
TEST_F(ChatPad, FourMessagesInOneMillisecond)
{
    Joined("\\S", 200, 5);
    const int delays[] = {KUiMsgCentrePad::QueueChannelMessage(200, "a", 1),
                          KUiMsgCentrePad::QueueChannelMessage(200, "bb", 2),
                          KUiMsgCentrePad::QueueChannelMessage(200, "c", 1),
                          KUiMsgCentrePad::QueueChannelMessage(200, "d", 1)};
    EXPECT_EQ(std::vector<int>({0, 1, 2, -1}), std::vector<int>(std::begin(delays), std::end(delays)));
    EXPECT_EQ(-1, KUiMsgCentrePad::QueueChannelMessage(201, "a", 1)) << "unknown channel";
    // A second channel with an empty queue is used here, so that the refusals come from the data's
    // length and not from the three messages that already wait in channel 200.
    Joined("City", 202);
    EXPECT_EQ(-1, KUiMsgCentrePad::QueueChannelMessage(202, "", 0)) << "no data";
    EXPECT_EQ(-1, KUiMsgCentrePad::QueueChannelMessage(202, std::string(CHAT_QUEUE_BYTES, 'x').data(),
                                                       CHAT_QUEUE_BYTES))
        << "larger than the queue";

    int nId = 0, nLength = 0;
    unsigned char btParam = 0;
    const void* pData = nullptr;
    // Looking at the due message does not remove it. The sender reads the id, state and bytes
    // first and then pops the message; without the pop it would stay at the head of the queue.
    ASSERT_EQ(1, KUiMsgCentrePad::GetDueQueuedMessage(&nId, &btParam, &pData, &nLength));
    EXPECT_EQ(200, nId);
    EXPECT_EQ(5, btParam);
    EXPECT_EQ("a", std::string(static_cast<const char*>(pData), nLength));
    EXPECT_EQ(1, KUiMsgCentrePad::PopQueuedMessage(200));
    // "bb" was queued with a delay of 1 ms and the clock has not moved, so popping "a" does not
    // bring it forward.
    EXPECT_EQ(0, KUiMsgCentrePad::GetDueQueuedMessage(&nId, &btParam, &pData, &nLength)) << "due 1 ms later";
    Step(1);
    ASSERT_EQ(1, KUiMsgCentrePad::GetDueQueuedMessage(&nId, &btParam, &pData, &nLength));
    EXPECT_EQ("bb", std::string(static_cast<const char*>(pData), nLength));
    // One millisecond has passed and only "c" is left, due at 2 ms. The next message therefore
    // gets 3 ms, which is 2 ms from now.
    KUiMsgCentrePad::PopQueuedMessage(200);
    // After the pops the queue takes messages again, one interval after the last send.
    EXPECT_EQ(2, KUiMsgCentrePad::QueueChannelMessage(200, "e", 1));
    EXPECT_EQ(0, KUiMsgCentrePad::PopQueuedMessage(999));
}

// Shows which lists a line goes to, and that closing a channel is told to the server and to the
// player once per change.
TEST_F(ChatPad, LinesReachTheirLists)
{
    SetPlayer(-1, 0, -1, 5);
    Joined("GM", 1);
    const int nRoom = Joined("5", 300);
    ASSERT_GE(nRoom, 0);
    // A line that is taken gives back the index of its channel; an id that is not joined gives -1
    // and its text reaches no list.
    EXPECT_EQ(nRoom, KUiMsgCentrePad::AddChannelMessage(300, "Anna", "hello", 5, nullptr, 0));
    EXPECT_EQ(-1, KUiMsgCentrePad::AddChannelMessage(301, "Anna", "lost", 4, nullptr, 0));
    KUiMsgCentrePad::ShowPrivateMessage("Bob", "Me", "hi", 2, nullptr);
    // Expected lines by tab: list 0 takes both, list 1 the private line, list 5 the chat room's
    // line, and the other lists stay empty.
    const std::vector<std::string> lists[] = {{"Anna:hello", "Bob:hi"}, {"Bob:hi"}, {}, {}, {}, {"Anna:hello"}};
    for (int i = 0; i < CHAT_TAB_COUNT; ++i)
        EXPECT_EQ(lists[i], Lines(pad->GetList(i))) << "list " << i;

    // A channel switched off: the notice only in the system list; the nearby and GM kinds never close.
    EXPECT_EQ(1, KUiMsgCentrePad::SetChannelOpen(nRoom, false));
    EXPECT_EQ(std::vector<std::string>({Receive(300, false)}), TakeSent());
    // Closing twice succeeds both times, but the second call sends no request. The result thus
    // says that the channel is closed, not that it changed.
    EXPECT_EQ(1, KUiMsgCentrePad::SetChannelOpen(nRoom, false)) << "already closed";
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(std::vector<std::string>({tq::Tcvn3(u8"Phòng chat đã bị đóng lại")}), Lines(pad->GetSystemList()));
    for (int i = 0; i < CHAT_TAB_COUNT; ++i)
        EXPECT_EQ(lists[i], Lines(pad->GetList(i))) << "list " << i;
    EXPECT_EQ(0, KUiMsgCentrePad::SetChannelOpen(KUiMsgCentrePad::GetChannelIndex(1), false));
    EXPECT_EQ(1, KUiMsgCentrePad::SetChannelOpen(nRoom, true));
    EXPECT_EQ(tq::Tcvn3(u8"Phòng chat đã được mở lại"), Lines(pad->GetSystemList()).back());
    KUiMsgCentrePad::ShowSystemMessage("note", 4);
    EXPECT_EQ("note", Lines(pad->GetSystemList()).back()) << "system lines show no sender";

    // Message kind 22: picture 115 and its second colour.
    KUiMsgCentrePad::AddChannelMessage(300, "Anna", "x", 1, nullptr, 22);
    // The picture tag is the byte 06 and the number in two bytes, low byte first: 115 is 0x73, so
    // 73 00. The index -1 reads the newest message.
    EXPECT_TRUE(Contains(Raw(pad->GetList(5), -1), tq::Bytes("\x06\x73\x00")));
    EXPECT_TRUE(Contains(Raw(pad->GetList(5), -1), tq::Bytes("\x02\x92\xFF\x8F")));
}

// Text from other players is cleaned before it is shown: typed tags work within limits, while raw
// control bytes could forge colours, pictures or line breaks and are dropped, in the name as well.
TEST_F(ChatPad, OtherPlayersKeepOnlyTheTagsAPlayerCanType)
{
    Joined("\\S", 200);
    // The literals are split after the hex escapes because the next letters, "d" and "e", are hex
    // digits themselves and would be read as part of the escape. The bytes 06 2C 01 ask for
    // picture 300 and 06 02 00 for picture 2.
    const std::string text = tq::Bytes("a\nb\r<enter>c\x06\x2C\x01" "d\x06\x02\x00" "e<color=red>f<pic=300>g\x02\x01\x02\x03");
    KUiMsgCentrePad::AddChannelMessage(200, tq::Bytes("An\nna").c_str(), text.data(), int(text.size()), nullptr, 0);
    const std::string line = Raw(pad->GetList(0), -1);
    EXPECT_FALSE(Contains(line, "\n")) << "no line break";
    EXPECT_FALSE(Contains(line, tq::Bytes("\x06\x2C\x01"))) << "no picture outside the emote table";
    EXPECT_TRUE(Contains(line, tq::Bytes("d\x06\x02\x00" "e"))) << "an emote stays";
    EXPECT_TRUE(Contains(line, tq::Bytes("\x02\xFF\x00\x00" "f"))) << "a typed colour is honoured";
    EXPECT_FALSE(Contains(line, tq::Bytes("\x02\x01\x02\x03"))) << "raw colour bytes are not";
    EXPECT_TRUE(Contains(line, "Anna:")) << "no control byte from the name";
    // Lines gives the text without its tags, so this also shows that the letters around each
    // dropped part survive.
    EXPECT_EQ("Anna:abcdefg", Lines(pad->GetList(0)).back());

    // The client's own system lines keep their line breaks and pictures.
    Joined("GM", 1);
    KUiMsgCentrePad::ShowSystemMessage("a<enter>b<pic=300>", 18);
    // The same two tags that a player's line loses are carried out here: <enter> becomes a line
    // break and <pic=300> the bytes 06 2C 01.
    EXPECT_TRUE(Contains(Raw(pad->GetSystemList(), -1), tq::Bytes("a\nb\x06\x2C\x01")));

    // A line never passes 1023 bytes.
    const std::string flood(1500, 'z');
    KUiMsgCentrePad::AddChannelMessage(200, "Anna", flood.data(), int(flood.size()), nullptr, 0);
    // Raw counts the name and the colour bytes too, so the limit holds for the whole line and not
    // just for the text.
    EXPECT_LE(Raw(pad->GetList(0), -1).size(), 1023u);
}

// A reply goes out behind a tab, and a private line that starts with a tab is not answered.
// Without this mark two players with replies set would answer each other without end.
TEST_F(ChatPad, AutomaticReplies)
{
    bar.ownName = "Me";
    KUiMsgCentrePad::SetAutoReply("a much longer reply", 19);
    // The shorter reply is set over a longer one, to show that no tail of the old text is left
    // behind it.
    KUiMsgCentrePad::SetAutoReply("brb :)", 6);
    EXPECT_STREQ("brb :)", KUiMsgCentrePad::GetAutoReply()) << "exactly the short text";

    KUiMsgCentrePad::ShowPrivateMessage("Bob", "Me", "hi", 2, nullptr);
    ASSERT_GE(bar.Calls().size(), 2u);
    // The filter sees the reply as it was typed, with ":)"; the emote becomes the bytes 06 00 00
    // only in the text that is sent afterwards.
    EXPECT_EQ("FilterOutgoingChat brb :) Bob -1", bar.Calls()[bar.Calls().size() - 2]);
    EXPECT_EQ("SendPrivateMessage Bob " + tq::Bytes("\tbrb \x06\x00\x00"), bar.Calls().back())
        << "converted, encoded, behind a tab";

    // A reply is never answered, and shows without its tab; nor are the player's own lines.
    const size_t nCalls = bar.Calls().size();
    KUiMsgCentrePad::ShowPrivateMessage("Bob", "Me", "\tbusy", 5, nullptr);
    KUiMsgCentrePad::ShowPrivateMessage("Me", "Bob", "hello", 5, nullptr);
    EXPECT_EQ(nCalls, bar.Calls().size());
    EXPECT_EQ(std::vector<std::string>({"Bob:hi", "Bob:busy", "Bob:hello"}), Lines(pad->GetList(1)))
        << "the own echo names the receiver";

    // With 0 as the filter's answer the filter call stays the last one recorded, so no send
    // followed it.
    bar.filterAnswer = 0;
    KUiMsgCentrePad::ShowPrivateMessage("Zed", "Me", "hi", 2, nullptr);
    EXPECT_EQ("FilterOutgoingChat brb :) Zed -1", bar.Calls().back()) << "a filtered reply is not sent";
    KUiMsgCentrePad::ClearAutoReply();
    EXPECT_STREQ("", KUiMsgCentrePad::GetAutoReply());
}

TEST_F(ChatPad, FriendsLooks)
{
    // Makes Bob the one friend. The fixture puts the saved hooks back in TearDown, so the
    // replacement does not reach other cases.
    g_UiChatHooks.pfnIsFriend = [](const char* pszName) { return std::strcmp(pszName, "Bob") == 0 ? 1 : 0; };
    unsigned short uPic = 0, uWidth = 0;
    unsigned int uColor = 0, uBk = 0;
    ASSERT_TRUE(KUiMsgCentrePad::GetSenderColorInfo("Bob", &uPic, &uWidth, &uColor, &uBk));
    EXPECT_EQ(0x02A0FFA0u, uColor) << "a friend in the menus: the self colour";
    EXPECT_EQ(0x004040u, uBk);
    ASSERT_TRUE(KUiMsgCentrePad::GetSenderColorInfo("Zed", &uPic, &uWidth, &uColor, &uBk));
    EXPECT_EQ(0x02FFC878u, uColor);
    // The player bar asks through its own hook and must get the same colour as a direct call.
    ASSERT_TRUE(g_UiScriptHooks.pfnGetSenderColorInfo("Bob", &uPic, &uColor));
    EXPECT_EQ(0x02A0FFA0u, uColor) << "the player bar's menu of partners";
    KUiMsgCentrePad::ShowPrivateMessage("Bob", "Me", "hi", 2, nullptr);
    EXPECT_TRUE(Contains(Raw(pad->GetList(1), -1), tq::Bytes("\x02\x78\xFF\xFF"))) << "the friend colour";
    // The top byte of the given colours is replaced by the mark of their use: 0xFF010203 is stored
    // as 0x02010203, and the border as 0x04040506.
    KUiMsgCentrePad::SetPlayerTextColor(1, 0xFF010203, 0xFF040506);
    unsigned int uBorder = 0;
    KUiMsgCentrePad::GetPlayerTextColor(1, &uColor, &uBorder);
    EXPECT_EQ(0x02010203u, uColor);
    EXPECT_EQ(0x04040506u, uBorder);
}

// Hiding is done by the pad's Tick from the time since the newest line. One message is hidden at
// 20000 ms, still one at 30000 and two at 40000; the system list counts for itself.
TEST_F(ChatPad, ListsFadeAfterTwentySeconds)
{
    Joined("GM", 1);
    Joined("\\S", 200);
    for (const char* text : {"one", "two", "three"})
        KUiMsgCentrePad::AddChannelMessage(200, "Anna", text, int(std::strlen(text)), nullptr, 0);
    KUiMsgCentrePad::ShowSystemMessage("sys", 3);
    KWndMessageListBox* pList = pad->GetList(0);
    Step(19999);
    pad->Tick();
    EXPECT_EQ(0, pList->GetHiddenLines());
    Step(1);
    pad->Tick();
    EXPECT_EQ(1, pList->GetHiddenLines()) << "the oldest message";
    EXPECT_EQ(1, pad->GetSystemList()->GetHiddenLines());
    Step(10000);
    pad->Tick();
    EXPECT_EQ(1, pList->GetHiddenLines());
    Step(10000);
    pad->Tick();
    EXPECT_EQ(2, pList->GetHiddenLines()) << "one more every 20 seconds";
    // A new line shows them all again and starts the wait anew.
    KUiMsgCentrePad::AddChannelMessage(200, "Anna", "four", 4, nullptr, 0);
    // Checked without a Tick in between: adding the line itself brings the hidden ones back.
    EXPECT_EQ(0, pList->GetHiddenLines());
    Step(19999);
    pad->Tick();
    EXPECT_EQ(0, pList->GetHiddenLines());
}

// Callers need not ask whether the pad is open. Without it the getters give fixed values, adding
// and queueing give -1, and the other calls do nothing and send nothing.
TEST_F(ChatPad, WithoutThePadEverythingIsQuiet)
{
    KUiMsgCentrePad::CloseWindow(true);
    EXPECT_EQ(nullptr, KUiMsgCentrePad::GetSelf());
    EXPECT_EQ(0, KUiMsgCentrePad::GetChannelCount());
    EXPECT_EQ(-1, KUiMsgCentrePad::GetChannelId(0));
    EXPECT_EQ(nullptr, KUiMsgCentrePad::GetChannelName(0));
    EXPECT_EQ(12, KUiMsgCentrePad::GetFontSize());
    EXPECT_EQ(-1, KUiMsgCentrePad::QueueChannelMessage(1, "a", 1));
    EXPECT_EQ(-1, KUiMsgCentrePad::AddChannelMessage(1, "a", "b", 1, nullptr, 0));
    // The null pointers are allowed here because the call fails before it has anything to write.
    EXPECT_FALSE(KUiMsgCentrePad::GetSenderColorInfo("a", nullptr, nullptr, nullptr, nullptr));
    KUiMsgCentrePad::SubscribeAutoChannels();
    KUiMsgCentrePad::ShowPrivateMessage("a", "b", "c", 1, nullptr);
    EXPECT_TRUE(TakeSent().empty());
}
}

namespace
{
// Takes the way of the server's messages: the client callback decides what to drop, what to
// redirect and what to tell as a system line, and the pad shows the rest.
TEST_F(ChatPad, ServerChatReachesThePadThroughTheClientCallback)
{
    Joined("GM", 1);
    const int nNearby = Joined("\\S", 200);
    ASSERT_GE(nNearby, 0);
    g_ClientCallback.OnPrivateChannel("City", 9, 4);
    EXPECT_EQ(4, KUiMsgCentrePad::GetChannelStateById(9)) << "a confirmed channel is joined";
    // Drops the request sent for the confirmed channel, so that the calls looked at below belong
    // to the chat lines.
    core.Clear();

    // Nearby chat also floats over the speaker, when he is a player in sight.
    core.SetAnswer(tq::CoreShellSlot::FindNpcByName, [](const tq::RecordedCall& call) {
        *reinterpret_cast<int*>(call.n[1]) = 1;
        return 1;
    });
    g_ClientCallback.OnChannelMessage(200, "Anna", "hello", 5, nullptr, 0, 1);
    EXPECT_EQ("Anna:hello", Lines(pad->GetList(0)).back());
    const auto bubbles = core.Calls(tq::CoreShellSlot::SetNpcChatBubble);
    ASSERT_EQ(1u, bubbles.size());
    // The bubble holds the bare text; the speaker's name is added only for the list.
    EXPECT_EQ("hello", bubbles[0].s[0]);

    // Game masters' lines (-1) go to the GM channel; unknown channels, black-listed senders and
    // over-long texts are dropped.
    g_ClientCallback.OnChannelMessage(-1, "GM", "notice", 6, nullptr, 0, 1);
    EXPECT_EQ("GM:notice", Lines(pad->GetList(0)).back());
    EXPECT_EQ("GM:notice", Lines(pad->GetList(3)).back());
    g_AddBlackList("Pest", "");
    // Counting list 0 is enough for all four calls below, since private lines also show there, not
    // just in list 1.
    const size_t nLines = Lines(pad->GetList(0)).size();
    g_ClientCallback.OnChannelMessage(200, "Pest", "spam", 4, nullptr, 0, 1);
    g_ClientCallback.OnChannelMessage(777, "Anna", "lost", 4, nullptr, 0, 1);
    g_ClientCallback.OnChannelMessage(200, "Anna", "long", CHAT_TEXT_LIMIT, nullptr, 0, 1);
    g_ClientCallback.OnPrivateMessage("Pest", "Me", "spam", 4, nullptr, 1);
    EXPECT_EQ(nLines, Lines(pad->GetList(0)).size());
    // The black list outlives the case, so the name is taken off again; otherwise later cases
    // would lose lines from this sender.
    g_RemoveBlackList("Pest");

    // A closed channel and an undelivered private message are told as system lines.
    g_ClientCallback.OnChannelMessage(200, "Anna", "x", 1, nullptr, 0, 0);
    EXPECT_EQ(tq::Tcvn3(u8"Xin thứ lỗi! Tần số này vẫn chưa mở, không thể chuyển tin tức!"),
              Lines(pad->GetSystemList()).back());
    // The player's own message came back as undelivered, so the notice names its receiver, Bob,
    // and not the sender.
    g_ClientCallback.OnPrivateMessage("Me", "Bob", "x", 1, nullptr, 0);
    EXPECT_EQ(tq::Tcvn3(u8"Xin thông cảm, 'Bob' không ở trong Elmsworn, tin tức không thể gửi đến!"),
              Lines(pad->GetSystemList()).back());
    g_ClientCallback.OnPrivateMessage("Bob", "Me", "hey", 3, nullptr, 1);
    EXPECT_EQ("Bob:hey", Lines(pad->GetList(1)).back());
}
}

namespace
{
// The channels are asked for by their index in the order of joining: GM 0, City 1 and Battle 2.
// Kinds are numbered by the layout instead, so City is channel 1 but kind 8.
TEST_F(ChatPad, ChannelInfoForTheMenus)
{
    SetPlayer(-1, 0, -1, 4);
    Joined("GM", 1);
    Joined("City", 2);
    Joined("Battle", 3);
    unsigned short uPic = 0, uWidth = 0;
    unsigned int uColor = 0, uBk = 0;
    int nCheck = 0;
    char szName[64] = "";
    ASSERT_TRUE(KUiMsgCentrePad::GetChannelInfo(0, &uPic, &uWidth, &uColor, &uBk, szName, sizeof szName, &nCheck));
    EXPECT_EQ(tq::Tcvn3(u8"Hệ thống"), szName);
    EXPECT_EQ(-1, nCheck) << "a kind that never closes has no check picture";
    EXPECT_EQ(0x02FFFF00u, uColor);
    // What the player bar's channel menu draws with: the text colour, not the menu's background,
    // and a refusal where the channel never closes.
    unsigned short wMenuPicture = 0, wSecondPicture = 0;
    unsigned int uMenuColor = 0;
    ASSERT_TRUE(g_UiScriptHooks.pfnGetChannelInfo(0, &wMenuPicture, &uMenuColor, &wSecondPicture));
    EXPECT_EQ(0x02FFFF00u, uMenuColor);
    // The same "no check picture" as the -1 above, in an unsigned 16-bit value.
    EXPECT_EQ(0xFFFF, wSecondPicture);
    EXPECT_EQ(0, g_UiScriptHooks.pfnSetChannelOpen(0, 0));
    EXPECT_EQ(1, g_UiScriptHooks.pfnSetChannelOpen(1, 0));
    core.AnswerGameData(GDC_CHAT_ROOM_NAME, tq::FakeCoreShell::GameDataAnswer([](void* pOut, intptr_t, int) {
        std::strcpy(static_cast<char*>(pOut), "Lan");
        return 0;
    }));
    ASSERT_TRUE(KUiMsgCentrePad::GetChannelInfo(1, &uPic, &uWidth, &uColor, &uBk, szName, sizeof szName, &nCheck));
    EXPECT_EQ(tq::Tcvn3(u8"Phòng Lan"), szName) << "kind 8 shows the chat room";
    KUiBattleInfo battle = {};
    std::strcpy(battle.szEventName, "Siege");
    battle.nReserved64 = 3;
    core.AnswerGameData(GDC_BATTLE_INFO, battle);
    ASSERT_TRUE(KUiMsgCentrePad::GetChannelInfo(2, &uPic, &uWidth, &uColor, &uBk, szName, sizeof szName, &nCheck));
    EXPECT_STREQ("Siege[3]", szName) << "kind 7 shows the battle";
    // Three channels are joined, so index 3 is the first one past the end and is refused.
    EXPECT_FALSE(KUiMsgCentrePad::GetChannelInfo(3, &uPic, &uWidth, &uColor, &uBk, szName, sizeof szName, &nCheck));

    unsigned int uBorder = 0;
    EXPECT_STREQ("Team", KUiMsgCentrePad::GetChannelKindColor(0, &uColor, &uBorder));
    EXPECT_EQ(nullptr, KUiMsgCentrePad::GetChannelKindColor(9, &uColor, &uBorder));
    // Looks the kind up by its display name and gives its number, or -1 if there is no such kind.
    // The new colours are marked 02 and 04 on the way in, as the player's are.
    EXPECT_EQ(CITY, KUiMsgCentrePad::SetChannelTextColor("City", 0xFF102030, 0xFF405060));
    KUiMsgCentrePad::GetChannelKindColor(CITY, &uColor, &uBorder);
    EXPECT_EQ(0x02102030u, uColor);
    EXPECT_EQ(0x04405060u, uBorder);
    EXPECT_EQ(-1, KUiMsgCentrePad::SetChannelTextColor("None", 0, 0));
}

// The pane lives between y 20 and y 640. Expanding fills this range, and dragging moves the pane
// inside it without changing its height.
TEST_F(ChatPad, HidingExpandingAndMoving)
{
    int x0 = 0, y0 = 0, w0 = 0, h0 = 0;
    pad->GetPosition(&x0, &y0);
    pad->GetSize(&w0, &h0);
    KUiMsgCentrePad::ToggleExpand();
    int x = 0, y = 0, w = 0, h = 0;
    pad->GetPosition(&x, &y);
    pad->GetSize(&w, &h);
    EXPECT_EQ(20, y) << "from the top limit";
    EXPECT_EQ(620, h) << "to the bottom limit";
    int lw = 0, lh = 0, tx = 0, ty = 0;
    pad->GetList(0)->GetSize(&lw, &lh);
    EXPECT_EQ(180 + 620 - h0, lh) << "the lists grow with the pane";
    pad->GetTabButton(0)->GetPosition(&tx, &ty);
    EXPECT_EQ(184 + 620 - h0, ty) << "the tabs stay at its bottom";
    // Asked for while the pane is expanded, the saved values must still be the normal ones;
    // otherwise the expanded size would be stored as the player's choice.
    KUiMsgCentrePad::GetSavedPosition(&x, &y);
    KUiMsgCentrePad::GetSavedSize(&w, &h);
    EXPECT_EQ(std::vector<int>({x0, y0, w0, h0}), std::vector<int>({x, y, w, h})) << "the normal place is kept";
    KUiMsgCentrePad::ToggleExpand();
    pad->GetPosition(&x, &y);
    EXPECT_EQ(y0, y);

    // The drag handle moves the pane up and down only, inside its range.
    KWndWindow* pMoveImg = pad->GetMoveHandle();
    // The step of 30 to the side is ignored, and 1000 upwards ends at the top limit of 20.
    pad->WndProc(UIMSG_WND_DRAGGED, reinterpret_cast<std::uintptr_t>(pMoveImg), UiDragStepParam(30, -1000));
    pad->GetPosition(&x, &y);
    EXPECT_EQ(x0, x);
    EXPECT_EQ(20, y);
    pad->WndProc(UIMSG_WND_DRAGGED, reinterpret_cast<std::uintptr_t>(pMoveImg), UiDragStepParam(0, 2000));
    pad->GetPosition(&x, &y);
    // The lower limit is for the bottom edge: the top may go down to 640 less the pane's height.
    EXPECT_EQ(640 - h0, y);
    char szScheme[128];
    ASSERT_TRUE(g_UiSession.GetSchemePath(szScheme, sizeof szScheme));
    // Puts the pane back at y0, which the point tested below relies on.
    KUiMsgCentrePad::RestorePosition(szScheme);
    pad->GetPosition(&x, &y);
    EXPECT_EQ(y0, y);

    // Hidden, the pane answers the mouse only over its hide button.
    pad->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pad->GetHideButton()), 0);
    EXPECT_TRUE(pad->IsHidden());
    EXPECT_FALSE(pad->PtInWindow(x0 + 100, y0 + 50));
    EXPECT_FALSE(pad->GetList(0)->GetParent()->IsVisible());
    EXPECT_TRUE(pad->GetHideButton()->IsVisible());
    pad->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pad->GetHideButton()), UI_BUTTON_CHECKED);
    EXPECT_FALSE(pad->IsHidden());
    EXPECT_TRUE(pad->GetList(0)->GetParent()->IsVisible());
}
}

namespace
{
// A linked item is made for a moment to learn its name; the name in brackets is blanked in the
// line, a button takes its place, and the item is released again.
TEST_F(ChatPad, AnItemLinkLeavesRoomForItsButton)
{
    tq::RecordingUiWindowHooks hooks;
    Joined("\\S", 200);
    // A call with a record to fill makes the item and gives its number, 9; a call without one is
    // the release and gets 0.
    core.AnswerGameData(GDC_LINK_ITEM,
                        tq::FakeCoreShell::GameDataAnswer([](void* pOut, intptr_t, int) { return pOut ? 9 : 0; }));
    core.AnswerGameData(GDC_ITEM_NAME, tq::FakeCoreShell::GameDataAnswer([](void* pOut, intptr_t, int) {
        std::strcpy(static_cast<char*>(pOut), "Sword");
        return 0;
    }));
    char szLink[CHAT_LINK_FIELD] = "1,2,3";
    const char szText[] = "look <Sword> here";
    KUiMsgCentrePad::AddChannelMessage(200, "Anna", szText, int(sizeof szText - 1), szLink, 0);
    EXPECT_TRUE(Contains(Lines(pad->GetList(0))[0], "Anna:look         here")) << "the name and one byte blanked";
    const auto buttons = hooks.Calls(tq::UiWindowHook::SetNameButton);
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ("1,2,3", buttons[0].s[0]);
    bool bReleased = false;
    // The release is known by a null record together with the number 9, wherever it stands among
    // the recorded calls.
    for (const tq::RecordedCall& call : core.Calls(tq::CoreShellSlot::GetGameData))
        bReleased |= call.n[0] == GDC_LINK_ITEM && call.n[1] == 0 && call.n[2] == 9;
    EXPECT_TRUE(bReleased) << "the temporary item is released";
}
}

namespace
{
// Twenty lines are more than the list can show, which the assertion on nEnd makes sure of; without
// that, scrolling could not be seen.
TEST_F(ChatPad, SystemLinesScrollWhileTheirButtonsAreHeld)
{
    Joined("GM", 1);
    for (int i = 0; i < 20; ++i)
        KUiMsgCentrePad::ShowSystemMessage(("line " + std::to_string(i)).c_str(), i < 10 ? 6 : 7);
    KSysMsgCentrePad* pSys = pad->GetSystemPad();
    KWndMessageListBox* pList = pad->GetSystemList();
    const int nEnd = pList->GetTotalLines() - pList->GetLinesFit();
    ASSERT_GT(nEnd, 0);
    EXPECT_EQ(nEnd, pList->GetFirstShowLine()) << "a new system line scrolls to the end";
    KWndWindow* pUp = pSys->GetFirstChild()->GetNextSibling();
    // A held button sends its message again and again, and the list moves only on every fifth:
    // four leave it where it is and the next one moves it up by one.
    for (int i = 0; i < 4; ++i)
        pSys->WndProc(UIMSG_BUTTON_HOLD, reinterpret_cast<std::uintptr_t>(pUp), 0);
    EXPECT_EQ(nEnd, pList->GetFirstShowLine());
    pSys->WndProc(UIMSG_BUTTON_HOLD, reinterpret_cast<std::uintptr_t>(pUp), 0);
    EXPECT_EQ(nEnd - 1, pList->GetFirstShowLine()) << "one line every fifth message";
    // The open switch shows and hides the list.
    KWndButton* pOpen = pSys->GetOpenButton();
    pSys->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pOpen), 0);
    EXPECT_FALSE(pList->IsVisible());
    pSys->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pOpen), UI_BUTTON_CHECKED);
    EXPECT_TRUE(pList->IsVisible());
    // Hidden and shown again with the pad.
    KUiMsgCentrePad::CloseWindow(false);
    EXPECT_FALSE(pSys->IsVisible());
    EXPECT_EQ(0, pList->GetMessageCount()) << "closing clears the lines";
    Open();
    EXPECT_TRUE(pSys->IsVisible());
}
}

namespace
{
// With Ctrl held, choosing a line names its sender to the player bar. A sender called like a
// channel kind, here "Nearby", is passed with 1 in place of 0 as the first value.
TEST_F(ChatPad, CtrlOnALineWhispersToItsSender)
{
    // Stands in for the keyboard state, so the case does not depend on the keys really held down.
    tq::FakeKeyState<&g_pfnWndKeyState> keys;
    Joined("\\S", 200);
    KUiMsgCentrePad::AddChannelMessage(200, "Anna", "hello", 5, nullptr, 0);
    KUiMsgCentrePad::AddChannelMessage(200, "Nearby", "x", 1, nullptr, 0);
    KWndMessageListBox* pList = pad->GetList(0);
    const auto select = [&](int nLine) {
        pad->WndProc(UIMSG_LIST_SEL_CHANGE, reinterpret_cast<std::uintptr_t>(pList), nLine);
    };
    select(0);
    EXPECT_TRUE(bar.Calls().empty()) << "without Ctrl a selection is only a selection";
    keys.Press(VK_CONTROL);
    select(0);
    select(1);
    EXPECT_EQ(std::vector<std::string>({"SetWhisperTarget 0 Anna 1", "SetWhisperTarget 1 Nearby 1"}), bar.Calls())
        << "a channel's name removes the whisper";
}
}

namespace
{
TEST_F(ChatPad, TheSizeHandleGrowsThePaneByWholeLines)
{
    int x0 = 0, y0 = 0, w0 = 0, h0 = 0;
    pad->GetPosition(&x0, &y0);
    pad->GetSize(&w0, &h0);
    KWndWindow* pSize = pad->GetMoveHandle()->GetNextSibling();
    const auto drag = [&](int dy) {
        pad->WndProc(UIMSG_WND_DRAGGED, reinterpret_cast<std::uintptr_t>(pSize), UiDragStepParam(0, dy));
    };
    // The layout's pane grows upwards (SizeUp): dragging up by two lines of 13 pixels.
    drag(-20);
    drag(-6);
    int x = 0, y = 0, w = 0, h = 0;
    pad->GetPosition(&x, &y);
    pad->GetSize(&w, &h);
    EXPECT_EQ(h0 + 26, h);
    EXPECT_EQ(y0 - 26, y) << "the top moves, the bottom stays";
    // Lower than 12 x 13 / 2 pixels is refused.
    drag(h + 13 * 3);
    pad->GetSize(&w, &h);
    EXPECT_EQ(h0 + 26, h);
    pad->WndProc(UIMSG_WND_DRAGGED, reinterpret_cast<std::uintptr_t>(pSize), 0);
}
}
