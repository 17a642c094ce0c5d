/*
 * Checks what numbered server notices do on the client: show a system text, raise a notice for a
 * window, speak over the player's head or change the player's data. Three message layouts feed the
 * tests, a number with an integer, a number with a name, and a window name with its data; each
 * goes through Receive and is judged mainly by what the callback recorded. Expected texts are
 * converted to TCVN3 because the messages hold those bytes, not UTF-8. Player, team and guild data
 * are globals, so several tests put changed values back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "CoreNotify.h"
#include "Item/KItem.h"
#include "Item/KItemSet.h"
#include "Player/KTongData.h"
#include "TongRecords.h"
#include "MessagesTest.h"

namespace
{
class SystemNoticeTest : public MessagesTest
{
protected:
    static std::string Notice(unsigned number, int value)
    {
        return tq::MessageBuilder(131).U16(number).I32(value).Bytes();
    }
    static std::string NamedNotice(unsigned number, const std::string& name)
    {
        return tq::MessageBuilder(180).U16(number).Text(name, 32).Bytes();
    }
    static std::string ViewData(const std::string& name, const std::string& data)
    {
        return tq::MessageBuilder(165).Text(name, 80).Text(data, 1024).Bytes();
    }
};

// The limit is inclusive. The larger amount goes first, so the empty list shows it is dropped
// rather than cut down to 999999.
TEST_F(SystemNoticeTest, LostMoneyIsShownUpTo999999)
{
    Receive(Notice(13, 1000000));
    EXPECT_TRUE(Texts().empty());
    Receive(Notice(13, 999999));
    EXPECT_EQ(Texts(), (std::vector<std::string>{tq::Tcvn3(u8"bị mất <color=yellow>999999 <color>lượng bạc")}));
}

// The value counts seconds from midnight of 1 January 2016 at UTC+7. 0 is that midnight itself;
// 3600 * 25 + 60 * 5 = 90300 is a day, an hour and five minutes later, hence 01:05 on 2 January.
TEST_F(SystemNoticeTest, ChatBanEndIsTheLocalTimeOfTheServersSecond)
{
    // The sign is reversed in TZ strings: ICT-7 lies seven hours ahead of UTC. _tzset makes the
    // runtime read the variable again, and both steps are repeated afterwards because the zone
    // belongs to the whole process.
    _putenv("TZ=ICT-7");
    _tzset();
    Receive(Notice(80, 0));
    Receive(Notice(80, 3600 * 25 + 60 * 5));
    _putenv("TZ=");
    _tzset();
    EXPECT_EQ(Texts(), (std::vector<std::string>{tq::Tcvn3(u8"Bạn bị cấm phát ngôn đến 00:00 - 01/01/2016"),
                                                 tq::Tcvn3(u8"Bạn bị cấm phát ngôn đến 01:05 - 02/01/2016")}));
}

TEST_F(SystemNoticeTest, StruckDownSetsLifeToZeroWithOrWithoutTheAttacker)
{
    const int local = PlaceNamedLocal("Me");
    AddNamedNpc("Brute", 77);
    Npc[local].m_nCurLife = 500;
    Receive(Notice(97, 77));
    EXPECT_EQ(Npc[local].m_nCurLife, 0);
    const KUiSystemMessage first = LastMessage();
    EXPECT_EQ(std::string(first.szText), tq::Tcvn3(u8"Bạn bị [ Brute ] hạ trọng thương"));
    EXPECT_EQ(first.btCategory, 2);
    EXPECT_EQ(first.btKind, 3);

    // Life is refilled so that the second notice has to bring it to zero by itself.
    Npc[local].m_nCurLife = 500;
    Receive(Notice(97, 12345));
    EXPECT_EQ(Npc[local].m_nCurLife, 0) << "an unknown attacker still strikes the player down";
    EXPECT_EQ(std::string(LastMessage().szText), tq::Tcvn3(u8"Bạn đã bị trọng thương"));
}

TEST_F(SystemNoticeTest, TableNoticesCarryTheirBytesAndFillTheirValues)
{
    // third is compared with btPriority. Values are filled in three ways: 20 looks up 88 as an NPC
    // id and prints Trader, 30 prints its 5 as it is, and 88 prints one more than it got, 4
    // becoming slot 5.
    struct Case
    {
        unsigned number;
        int value;
        std::string text;
        int category, kind, third;
    };
    AddNamedNpc("Trader", 88);
    const std::vector<Case> cases = {
        {16, 0, u8"Khoảng trống trong túi không đủ!", 1, 1, 1},
        {19, 0, u8"Hành trang của bạn không đủ [6x5] ô trống", 1, 1, 1},
        {20, 88, u8"Hành trang của [Trader] không đủ [6x5] ô trống", 0, 0, 0},
        {30, 5, u8"Hiện giờ PK của bạn >= 5, trước khi PK xin hãy hủy bỏ trạng thái khóa bảo hiểm.", 0, 0, 0},
        {41, 0, u8"PK từ phi chiến đấu chuyển sang luyện công phải mất [3 phút]", 0, 0, 0},
        {48, 0, u8"PK chuyển giữa các trạng thái chiến đấu phải mất [10 giây]", 0, 0, 0},
        {88, 4, u8"Vật phẩm đã có tại [ ô số 5 ]", 0, 0, 0},
        {101, 0, u8"Tỷ lệ rút tiền từ ngân khố là 25% xin hãy cân nhắc", 1, 0, 0},
        {106, 0, u8"Không tìm thấy <color=green>[ Bí Cảnh Tharnel ]<color> không thể di chuyển lên bản đồ này", 0, 106,
         0},
    };
    for (const Case& c : cases)
    {
        m_Callback.Clear();
        Receive(Notice(c.number, c.value));
        ASSERT_EQ(Texts().size(), 1u) << "notice " << c.number;
        const KUiSystemMessage message = LastMessage();
        EXPECT_EQ(std::string(message.szText), tq::Tcvn3(c.text)) << "notice " << c.number;
        EXPECT_EQ(message.btCategory, c.category) << "notice " << c.number;
        EXPECT_EQ(message.btKind, c.kind) << "notice " << c.number;
        EXPECT_EQ(message.btPriority, c.third) << "notice " << c.number;
        EXPECT_EQ(message.uTime, 0u);
        EXPECT_EQ(message.btDataLen, 0);
    }
}

TEST_F(SystemNoticeTest, NumbersWithoutTextAndNamesNobodyKnowsShowNothing)
{
    // Numbers 1, 28, 92 and 102 do have an effect as named notices, so the two messages use
    // separate numberings. 65535 is the highest number the two-byte field can hold.
    for (unsigned number : {0u, 1u, 4u, 28u, 29u, 53u, 54u, 61u, 92u, 93u, 94u, 96u, 102u, 109u, 65535u})
        Receive(Notice(number, 1));
    Receive(Notice(18, 404));   // no NPC has that id
    Receive(Notice(22, 404));   // no item has that id
    Receive(Notice(2, 0));      // not in a team
    Receive(Notice(3, 0));
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(m_Callback.Log().All().empty());
}

TEST_F(SystemNoticeTest, TeamNoticesNameTheCaptainOrTheMember)
{
    const int local = PlaceNamedLocal("Me", 500);
    KPlayer& me = Player[CLIENT_PLAYER_INDEX];
    me.m_cTeam.m_nFlag = 1;
    me.m_cTeam.m_nFigure = 1;
    // The captain's name sits at m_szName[0] and the names of members follow one place later: the
    // member id at m_nMember[0] belongs to the name at m_szName[1].
    std::strcpy(g_Team[0].m_szName[0], "Boss");
    g_Team[0].m_nMember[0] = 61;
    std::strcpy(g_Team[0].m_szName[1], "Kim");
    // The local player's own id gives the text for leaving; 61 is found as Kim, and 62, held by
    // nobody in the team, is shown as unknown. Notice 9 adds two texts, which is why five
    // effective sends give six lines. The names survive notice 3, since later notices still show
    // Boss and Kim.
    Receive(Notice(3, static_cast<int>(Npc[local].m_dwServerId)));
    Receive(Notice(3, 61));
    Receive(Notice(3, 62));
    Receive(Notice(2, 0));
    Receive(Notice(9, 61));
    Receive(Notice(10, 62));   // no member: nothing
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           tq::Tcvn3(u8"Bạn đã rời khỏi nhóm của [Boss]"),
                           tq::Tcvn3(u8"[Kim] rời khỏi nhóm."),
                           tq::Tcvn3(u8"[Chưa rõ] rời khỏi nhóm."),
                           tq::Tcvn3(u8"[Boss] giải tán nhóm!"),
                           tq::Tcvn3(u8"Đảm nhận nhóm trưởng thất bại!"),
                           tq::Tcvn3(u8"[Kim] không đủ sức thống soái!"),
                       }));
}

TEST_F(SystemNoticeTest, NoticesThatNotifyOrSpeakInsteadOfShowing)
{
    const int local = PlaceNamedLocal("Me");
    // 107 passes its value 3 on to the picker and 105 goes to the chat bubble, so the single
    // system text at the end belongs to 95.
    Receive(Notice(107, 3));
    Receive(Notice(95, 50));
    const auto picker = m_Callback.Notices(CORENOTIFY_AUTOSKILL_PICKER);
    ASSERT_EQ(picker.size(), 1u);
    EXPECT_EQ(picker[0].n[1], 0);
    EXPECT_EQ(picker[0].n[2], 3);
    EXPECT_EQ(m_Callback.Notices(CORENOTIFY_CHATROOM_REFRESH).size(), 1u);
    Receive(Notice(105, 0));
    const std::string bubble(Npc[local].m_szChat, Npc[local].m_nChatLen);
    EXPECT_NE(bubble.find("Auto:"), std::string::npos) << "the notice speaks over the player's head";
    EXPECT_NE(bubble.find(tq::Tcvn3(u8"Bản đồ quay lại địa điểm cũ không hợp lệ")), std::string::npos);
    EXPECT_EQ(Texts(), (std::vector<std::string>{tq::Tcvn3(u8"Lượt chơi mới được mở, lần này đặt tối đa 50 điểm")}));
}

TEST_F(SystemNoticeTest, GuildAndTradeNoticesUseThePlayersGuildAndPartner)
{
    PlaceNamedLocal("Me");
    KPlayer& me = Player[CLIENT_PLAYER_INDEX];
    std::strcpy(me.m_cTrade.m_szPartnerName, "Kim");
    ASSERT_EQ(me.m_cTong.OnJoined(1, "Sen", "Lan", ""), 1);
    const KUiTongSettingBlock rules = g_TongData.m_sTongParam;
    // 86401 seconds are 1440 full minutes and one second, which gives the 1441 in the expected
    // text.
    g_TongData.m_sTongParam.nLeaveTm = 86401;   // seconds: a started minute counts whole
    m_Callback.Clear();
    Receive(Notice(17, 0));
    Receive(Notice(59, 0));
    Receive(Notice(60, 0));
    Receive(Notice(56, 123456));
    Receive(Notice(55, 0));
    // Restored before the checks, because a failing ASSERT leaves the function at once and would
    // carry the changed rules into other tests.
    g_TongData.m_sTongParam = rules;
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           tq::Tcvn3(u8"[Kim] khoảng trống trong túi không đủ!"),
                           tq::Tcvn3(u8"Bạn bây giờ đảm nhận chức vị Bang chủ"),
                           tq::Tcvn3(u8"Bây giờ bạn trở thành thành viên bình thường"),
                           tq::Tcvn3(u8"Bạn đã rời khỏi bang hội thành công, có thể xin gia nhập bang hội khác sau "
                                     u8"1441 phút"),
                           tq::Tcvn3(u8"Bạn bị trục xuất ra khỏi bang"),
                       }));
    EXPECT_EQ(me.m_nTongJoinTime, 123456) << "the second before which no guild may be joined";
    me.m_nTongJoinTime = 0;
    const auto results = m_Callback.Notices(CORENOTIFY_TONG_RESULT);
    ASSERT_EQ(results.size(), 3u);
    // 59 and 60 both report TRA_MASTERSHIP under the name Sen, and n[2] is 1 for gaining the post
    // as well as for losing it. The last two sends, 56 and 55, add just one more result between
    // them, under the player's own name.
    for (int i = 0; i < 2; ++i)
    {
        const KUiTongResult result = results[i].As<KUiTongResult>(0);
        EXPECT_STREQ(result.szName, "Sen");
        EXPECT_EQ(result.nAction, TRA_MASTERSHIP);
        EXPECT_EQ(result.nNewListType, 0);
        EXPECT_EQ(results[i].n[2], 1);
    }
    EXPECT_STREQ(results[2].As<KUiTongResult>(0).szName, "Me");
    EXPECT_EQ(results[2].As<KUiTongResult>(0).nAction, TRA_EXPEL);
    EXPECT_EQ(m_Callback.Notices(CORENOTIFY_PLAYER_BASE_INFO).size(), 2u) << "after 56 and 55";
}

TEST_F(SystemNoticeTest, NamedNoticesWriteTheirLineAndFillTheName)
{
    PlaceNamedLocal("Me");
    OutputCapture out(1);
    Receive(NamedNotice(1, "Me"));
    Receive(NamedNotice(1, "Kim"));
    Receive(NamedNotice(92, "Lan"));
    Receive(NamedNotice(7, "Kim"));
    // Thirty-two letters fill the field without a terminator, and 31 survive in both the printed
    // line and the text. Notice 7 before it prints its line but shows nothing, so five lines stand
    // against four texts.
    Receive(NamedNotice(28, std::string(32, 'X')));
    EXPECT_EQ(out.Text(), "s2cShowMsg_nvarchar m_wMsgID: 1, szName: Me\n"
                          "s2cShowMsg_nvarchar m_wMsgID: 1, szName: Kim\n"
                          "s2cShowMsg_nvarchar m_wMsgID: 92, szName: Lan\n"
                          "s2cShowMsg_nvarchar m_wMsgID: 7, szName: Kim\n"
                          "s2cShowMsg_nvarchar m_wMsgID: 28, szName: " +
                              std::string(31, 'X') + "\n");
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           tq::Tcvn3(u8"Bạn bị khai trừ khỏi nhóm"),
                           tq::Tcvn3(u8"[Kim] bị khai trừ khỏi nhóm"),
                           tq::Tcvn3(u8"[Lan] đã vào phòng"),
                           tq::Tcvn3(u8"Bạn gửi đến [" + std::string(31, 'X') + "] lời mời gia nhập tổ đội"),
                       }));
    EXPECT_EQ(m_Callback.Notices(CORENOTIFY_CHATROOM_REFRESH).size(), 1u);

    Receive(NamedNotice(102, ""));
    Receive(NamedNotice(102, "Title"));
    const auto input = m_Callback.Notices(CORENOTIFY_INPUT_STRING);
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0].s[0], tq::Tcvn3(u8"Nhập dữ liệu"));
    EXPECT_EQ(input[1].s[0], "Title");
}

// A name the client knows selects its own window; the others here end at CORENOTIFY_GIVE_BOX, even
// one that merely begins with a known name.
TEST_F(SystemNoticeTest, ViewDataGoesToTheWindowItsNameSelects)
{
    Receive(ViewData("kinhmach_LoadViewData", "1,2,3"));
    Receive(ViewData("somethingElse", "abc"));
    Receive(ViewData("kinhmach_LoadViewDataX", "x"));
    // The chienma window takes its numbers from task values 137 and 138, not from the data of the
    // message, so they must be set before it arrives.
    Player[CLIENT_PLAYER_INDEX].m_cTask.SetTaskValue(137, 11);
    Player[CLIENT_PLAYER_INDEX].m_cTask.SetTaskValue(138, 12);
    Receive(ViewData("chienma_LoadViewData", "ignored"));
    // A block that fills its 1024 bytes is cut to 1023 and terminated.
    Receive(ViewData("datau_LoadViewData", std::string(1024, 'd')));

    const auto all = m_Callback.Notices();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].n[0], CORENOTIFY_VIEW_KINHMACH);
    EXPECT_EQ(all[0].s, (std::vector<std::string>{"kinhmach_LoadViewData", "1,2,3"}));
    EXPECT_EQ(all[1].n[0], CORENOTIFY_GIVE_BOX);
    EXPECT_EQ(all[1].s, (std::vector<std::string>{"somethingElse", "abc"}));
    EXPECT_EQ(all[2].n[0], CORENOTIFY_GIVE_BOX) << "names are compared whole";
    EXPECT_EQ(all[3].n, (std::vector<long long>{CORENOTIFY_VIEW_CHIENMA, 11, 12}));
    EXPECT_EQ(all[4].n[0], CORENOTIFY_VIEW_DATAU);
    EXPECT_EQ(all[4].s[1], std::string(1023, 'd'));
    Player[CLIENT_PLAYER_INDEX].m_cTask.SetTaskValue(137, 0);
    Player[CLIENT_PLAYER_INDEX].m_cTask.SetTaskValue(138, 0);
}

// The window name is a known one, so the empty log comes from the trade state alone. The state is
// set back before the check because Player is global.
TEST_F(SystemNoticeTest, ViewDataWhileTradingIsDropped)
{
    Player[CLIENT_PLAYER_INDEX].m_cTradeState.m_nState = TRADE_STATE_TRADING;
    Receive(ViewData("kinhmach_LoadViewData", "1"));
    Player[CLIENT_PLAYER_INDEX].m_cTradeState.m_nState = TRADE_STATE_NONE;
    EXPECT_TRUE(m_Callback.Log().All().empty());
}
}
