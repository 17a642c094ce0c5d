/*
 * Sends relay message 253 in its various kinds and checks what the guild code stores in the player
 * and reports to the user interface. Short messages are chained with Relay; larger records are
 * laid out by offset in a Fields object and sent through ReceiveFields or Relay with their Tail.
 * The results are read back as message texts or as notices, whose raw parameters are turned into
 * the interface structures. Several messages stop short of a field or entry, or announce more than
 * they hold, to fix what is still reported. The rules in g_TongData are global, so the fixture
 * puts them back after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Player/KPlayer.h"
#include "Player/KTongData.h"
#include "KUiNpcRef.h"
#include "MessagesTest.h"
#include "TongRecords.h"

namespace
{
// The fields of one message at their offsets in the message; Tail gives the bytes after the kind.
class Fields
{
public:
    // The size is that of the whole message, counted from the id byte, and everything not set
    // stays zero. Bytes 0 to 3 are only room for the id, the length word and the kind, which Relay
    // writes.
    explicit Fields(size_t size) : m_Bytes(size, '\0') {}
    Fields& U8(size_t at, unsigned v)
    {
        m_Bytes[at] = static_cast<char>(v);
        return *this;
    }
    // Stores the value with its low byte first at any offset, aligned or not: 900 (0x384) becomes
    // 84 03 00 00. The offset must leave room for four bytes, since operator[] does not check it.
    Fields& I32(size_t at, int v)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes[at + i] = static_cast<char>(static_cast<unsigned>(v) >> (8 * i));
        return *this;
    }
    // Writes no terminator; the zeros around the text serve as one. The text must end inside the
    // record, because replace would otherwise lengthen the string and with it the message. A text
    // longer than its field runs into the next one, which some tests use on purpose.
    Fields& Text(size_t at, const std::string& text)
    {
        m_Bytes.replace(at, text.size(), text);
        return *this;
    }
    // Drops the four leading bytes that Relay supplies, so offset 4 here is the first byte after
    // the kind in the message sent.
    std::string Tail() const { return m_Bytes.substr(4); }

private:
    std::string m_Bytes;
};

class GuildRelayTest : public MessagesTest
{
protected:
    void TearDown() override
    {
        // Undoes a test's change to the global rules before the base class tears down.
        g_TongData.m_sTongParam = m_Rules;
        MessagesTest::TearDown();
    }

    static tq::MessageBuilder Relay(unsigned kind)
    {
        return tq::MessageBuilder::Variable(253).U8(kind);
    }
    void ReceiveFields(unsigned kind, const Fields& fields)
    {
        Receive(Relay(kind).Raw(fields.Tail()).Bytes());
    }
    // The entries of a member-list notification.
    static std::vector<KPilgarlicItem> Items(const tq::RecordedCall& call)
    {
        // The second parameter is the array as raw bytes, and the division gives the number of
        // whole entries. They are copied rather than cast because a string's buffer is not an
        // array of these structures. An empty list skips memcpy, as data() may then be null.
        std::vector<KPilgarlicItem> items(call.s[1].size() / sizeof(KPilgarlicItem));
        if (!items.empty())
            std::memcpy(items.data(), call.s[1].data(), items.size() * sizeof(KPilgarlicItem));
        return items;
    }

    // Copied when the fixture object is built, which GoogleTest does anew for each test, so it
    // holds the rules from before the test body changes them.
    const KUiTongSettingBlock m_Rules = g_TongData.m_sTongParam;
};

TEST_F(GuildRelayTest, FoundingFailuresAndRefusalsShowTheTextOfTheirReason)
{
    // Numbers chosen to be recognised: 321 and 654 must turn up inside two of the texts, which
    // shows that those are filled in from the rules.
    g_TongData.m_sTongParam.nRequireRp = 321;
    g_TongData.m_sTongParam.nRequireFy = 654;
    Receive(Relay(0).U8(5).Bytes());
    Receive(Relay(0).U8(9).Bytes());
    Receive(Relay(0).U8(10).Bytes());
    Receive(Relay(0).U8(11).Bytes());
    Receive(Relay(9).Zeros(4).U8(1).Bytes());
    Receive(Relay(10).Zeros(4).U8(2).Bytes());
    Receive(Relay(11).Zeros(4).U8(7).Bytes());
    Receive(Relay(11).Zeros(4).U8(4).Bytes());
    // Ends right after the kind and so has no reason byte. Ten messages are sent and ten texts
    // expected, so this one still shows a line.
    Receive(Relay(9).Bytes());
    Receive(Relay(12).Zeros(4).U8(1).Bytes());
    // The texts are compared as TCVN3 bytes, in the order of sending, so the UTF-8 literals are
    // converted first.
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           tq::Tcvn3(u8"Thành lập bang hội thất bại"),
                           tq::Tcvn3(u8"Chưa xuất sư (chữ đổ) mới có thể lập bang!"),
                           tq::Tcvn3(u8"Thành lập bang hội thất bại"),
                           tq::Tcvn3(u8"Thành lập bang hội thất bại"),
                           tq::Tcvn3(u8"Bạn không đủ [321 danh vọng]"),
                           tq::Tcvn3(u8"Thành lập bang hội thất bại"),
                           tq::Tcvn3(u8"Bạn không đủ [654 phúc duyên]"),
                           tq::Tcvn3(u8"Chuyển vị thất bại, đối phương năng lực không đủ!"),
                           tq::Tcvn3(u8"Người chơi này không tồn tại, thao tác thất bại"),
                           tq::Tcvn3(u8"Ngân khố không đủ, không thể thay đổi phe phái"),
                       }));
}

TEST_F(GuildRelayTest, AJoinApplicationAsksWithTheApplicantAndItsValueAndAnOverlongNameIsCut)
{
    // The name is the last field and has no terminator; the end of the message ends it. The value
    // 77 arrives as the applicant's nNpcIndex, while uNpcId stays 0.
    Receive(Relay(1).I32(77).Raw("Kim").Bytes());
    Receive(Relay(1).I32(78).Raw(std::string(300, 'Q')).Bytes());
    const auto notes = m_Callback.Notices(CORENOTIFY_SYSTEM_MESSAGE);
    ASSERT_EQ(notes.size(), 2u);
    const KUiSystemMessage message = notes[0].As<KUiSystemMessage>(0);
    EXPECT_EQ(std::string(message.szText), tq::Tcvn3(u8"Người chơi [Kim] xin phép gia nhập bang hội"));
    EXPECT_EQ(message.btCategory, 6);
    EXPECT_EQ(message.btKind, 16);
    EXPECT_EQ(message.btPriority, 3);
    EXPECT_EQ(message.btDataLen, 52);
    const KUiNpcRef applicant = notes[0].As<KUiNpcRef>(1);
    EXPECT_STREQ(applicant.szName, "Kim");
    EXPECT_EQ(applicant.uNpcId, 0u);
    EXPECT_EQ(applicant.nNpcIndex, 77);
    EXPECT_EQ(applicant.nTeamId, 0);
    // 300 letters are cut to 31, which leaves room for the terminator in a name of 32 bytes.
    EXPECT_EQ(notes[1].As<KUiNpcRef>(1).szName, std::string(31, 'Q'));
}

TEST_F(GuildRelayTest, ResultsCarryTheirNamesValuesAndFlag)
{
    // Kind 7 carries the flag, then the old list type 2 and the new one 3, each followed by a zero
    // byte, then the nickname in 32 bytes and the name up to the end. Kind 8 has the types in the
    // opposite order, 4 being the new and 5 the old one, and no nickname.
    Receive(Relay(7).Zeros(4).U8(1).U8(2).U8(0).U8(3).U8(0).Text("Second", 32).Raw("First").Bytes());
    Receive(Relay(8).Zeros(4).U8(0).U8(4).U8(5).Raw(std::string(40, 'F')).Bytes());
    Receive(Relay(7).Zeros(4).U8(1).Bytes());
    Receive(Relay(8).Zeros(4).U8(1).U8(4).U8(5).Bytes());
    const auto results = m_Callback.Notices(CORENOTIFY_TONG_RESULT);
    ASSERT_EQ(results.size(), 2u) << "a result without its name is no result";
    const KUiTongResult rank = results[0].As<KUiTongResult>(0);
    EXPECT_STREQ(rank.szName, "First");
    EXPECT_STREQ(rank.szNickName, "Second");
    EXPECT_EQ(rank.nAction, TRA_RANK_CHANGE);
    EXPECT_EQ(rank.nNewListType, 3);
    EXPECT_EQ(rank.nOldListType, 2);
    // The third parameter is the success flag from the message: 1 here, 0 for the expulsion below.
    EXPECT_EQ(results[0].n[2], 1);
    const KUiTongResult expel = results[1].As<KUiTongResult>(0);
    EXPECT_EQ(expel.szName, std::string(31, 'F'));
    EXPECT_STREQ(expel.szNickName, "");
    EXPECT_EQ(expel.nAction, TRA_EXPEL);
    EXPECT_EQ(expel.nNewListType, 4);
    EXPECT_EQ(expel.nOldListType, 5);
    EXPECT_EQ(results[1].n[2], 0);
}

TEST_F(GuildRelayTest, AConfirmedJoinPutsThePlayerIntoTheGuildAndTellsTheWindow)
{
    PlaceNamedLocal("Me");
    // The camp, the guild's name and the master's name, the names in 32 bytes each. One message
    // has three effects: the player's guild data changes, a text is shown, and the window gets a
    // result with the guild as name and the master as nickname.
    Receive(Relay(2).U8(2).Text("Sen", 32).Text("Lan", 32).Zeros(32).Bytes());
    const KPlayerTong& tong = Player[CLIENT_PLAYER_INDEX].m_cTong;
    EXPECT_EQ(tong.m_nFlag, 1);
    EXPECT_EQ(tong.m_nCamp, 2);
    EXPECT_STREQ(tong.m_szName, "Sen");
    EXPECT_STREQ(tong.m_szMasterName, "Lan");
    EXPECT_EQ(Texts(), std::vector<std::string>{tq::Tcvn3(u8"Bạn đã gia nhập bang hội thành công")});
    const auto results = m_Callback.Notices(CORENOTIFY_TONG_RESULT);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_STREQ(results[0].As<KUiTongResult>(0).szName, "Sen");
    EXPECT_STREQ(results[0].As<KUiTongResult>(0).szNickName, "Lan");
    EXPECT_EQ(results[0].As<KUiTongResult>(0).nAction, TRA_JOIN);
    EXPECT_EQ(results[0].n[2], 1);
    EXPECT_EQ(m_Callback.Notices(CORENOTIFY_PLAYER_BASE_INFO).size(), 1u);
}

TEST_F(GuildRelayTest, TheOwnGuildIsStoredThenShownWithoutARankRecord)
{
    PlaceNamedLocal("Me");
    // Offsets count from the id byte and the fields are packed, so the numbers at 10, 110 and 370
    // are not aligned to four bytes. The notice has the 256 bytes from 114 up to the treasury at
    // 370.
    Fields own(386);
    own.U8(4, 1).U8(5, 2).U8(6, 3).U8(7, 1).U8(8, 40).U8(9, 6).I32(10, 2).Text(14, "Sen").Text(46, "Elder");
    own.Text(78, "Lan").I32(110, 123456789).Text(114, "Notice").I32(370, 5000000).I32(374, 4).I32(378, 900);
    ReceiveFields(4, own);
    // The guild is checked twice: here as stored in the player, below as the notice shows it.
    const KPlayerTong& tong = Player[CLIENT_PLAYER_INDEX].m_cTong;
    EXPECT_EQ(tong.m_nFlag, 1);
    EXPECT_EQ(tong.m_nFigure, 2);
    EXPECT_STREQ(tong.m_szName, "Sen");
    EXPECT_EQ(tong.m_nMoney, 5000000);

    const auto infos = m_Callback.Notices(CORENOTIFY_TONG_INFO);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].n[1], 0) << "no rank record";
    const KUiTongInfo info = infos[0].As<KUiTongInfo>(1);
    EXPECT_STREQ(info.szName, "Sen");
    EXPECT_STREQ(info.szMaster, "Lan");
    EXPECT_STREQ(info.szNotice, "Notice");
    EXPECT_EQ(info.nSettings, 123456789);
    EXPECT_EQ(info.nCamp, 3);
    EXPECT_EQ(info.nTreasury, 5000000);
    EXPECT_EQ(info.nLevel, 4);
    EXPECT_EQ(info.nEfficiency, 900);
    // These two stay 0 here, while the message about another player's guild fills them from
    // offsets 398 and 638.
    EXPECT_EQ(info.nFoundingTime, 0);
    EXPECT_EQ(info.nWindowValue, 0);
    EXPECT_EQ(info.bRecruiting, 1);
    EXPECT_EQ(info.nMembers, 40);
    EXPECT_EQ(info.nManagers, 6);
    EXPECT_EQ(info.nDirectors, 2);
    const auto& all = m_Callback.Notices();
    ASSERT_FALSE(all.empty());
    // The order matters: the player's base info has to be the last notice, after the guild's.
    EXPECT_EQ(all.back().n[0], CORENOTIFY_PLAYER_BASE_INFO) << "the player's line follows the guild";
}

TEST_F(GuildRelayTest, AnotherPlayersGuildComesWithItsRankRecordAndDirectors)
{
    PlaceNamedLocal("Me", 500);
    AddNamedNpc("Kha", 700);
    // The head takes 876 bytes and the names of the directors follow 542 bytes apart. The size is
    // chosen so that the message ends exactly with the last field of the second director: 876 +
    // 542 + 276 + 4 = 1698.
    Fields other(876 + 542 + 280);
    other.I32(4, 700).I32(8, 70000).U8(16, 2).U8(17, 0).I32(18, 7).I32(26, 1234).U8(34, 90).U8(35, 12).I32(36, 2);
    other.I32(40, 11111).Text(44, "Hello").Text(300, std::string(40, 'G')).Text(366, "Kha").I32(398, 86400);
    other.I32(638, 5);
    for (size_t i = 0; i < 2; ++i)
    {
        // A director's fields are placed relative to the name, the nickname 32 bytes before it.
        // For i = 1 the name is at 1418, the nickname at 1386, the member id 31 at 1454, the
        // online flag at 1686 and the last online time 1001 at 1694.
        const size_t name = 876 + i * 542;
        other.Text(name - 32, i ? "Nick2" : "Nick1").Text(name, i ? "Dir2" : "Dir1");
        other.I32(name + 36, 30 + int(i)).I32(name + 268, int(i)).I32(name + 276, 1000 + int(i));
    }
    const std::string tail = other.Tail();
    Receive(Relay(3).Raw(tail).Bytes());
    // One byte shorter than the message before: 1697 bytes, less the 4 that Tail has already
    // dropped. The second director is then no longer whole, although the head still announces two.
    Receive(Relay(3).Raw(tail.substr(0, 876 + 542 + 279 - 4)).Bytes());

    const auto infos = m_Callback.Notices(CORENOTIFY_TONG_INFO);
    ASSERT_EQ(infos.size(), 2u);
    const KUiTongRank rank = infos[0].As<KUiTongRank>(0);
    EXPECT_STREQ(rank.szName, "Kha");
    EXPECT_EQ(rank.uServerId, 700u);
    // For another player the rank is given as -1; the local player's own line further down carries
    // m_nFigure.
    EXPECT_EQ(rank.nRank, -1);
    const KUiTongInfo info = infos[0].As<KUiTongInfo>(1);
    EXPECT_EQ(info.szName, std::string(31, 'G'));
    EXPECT_STREQ(info.szMaster, "Kha");
    EXPECT_STREQ(info.szNotice, "Hello");
    EXPECT_EQ(info.nSettings, 11111);
    EXPECT_EQ(info.nCamp, 2);
    EXPECT_EQ(info.nTreasury, 70000);
    EXPECT_EQ(info.nLevel, 7);
    EXPECT_EQ(info.nEfficiency, 1234);
    EXPECT_EQ(info.nFoundingTime, 86400);
    EXPECT_EQ(info.nWindowValue, 5);
    EXPECT_EQ(info.nMembers, 90);
    EXPECT_EQ(info.nManagers, 12);
    EXPECT_EQ(info.nDirectors, 2);

    const auto lists = m_Callback.Notices(CORENOTIFY_TONG_LIST);
    ASSERT_EQ(lists.size(), 2u);
    const KUiTongListHead head = lists[0].As<KUiTongListHead>(0);
    EXPECT_EQ(head.szTongName, std::string(31, 'G'));
    // The list type tells the pages apart: 2 for these directors, 1 for the managers and 0 for the
    // members in the page test.
    EXPECT_EQ(head.nListType, 2);
    EXPECT_EQ(head.nStart, 0);
    EXPECT_EQ(head.nCount, 2);
    const auto items = Items(lists[0]);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_STREQ(items[1].szName, "Dir2");
    EXPECT_STREQ(items[1].szNickName, "Nick2");
    EXPECT_EQ(items[1].uMemberId, 31u);
    EXPECT_EQ(items[1].bOnline, 1);
    EXPECT_EQ(items[1].nLastOnline, 1001);
    EXPECT_STREQ(items[0].szName, "Dir1");
    EXPECT_EQ(lists[1].As<KUiTongListHead>(0).nCount, 1) << "only the entries the message holds whole";

    // The local player's own line carries its rank; an NPC the client does not know shows nothing.
    Player[CLIENT_PLAYER_INDEX].m_cTong.m_nFigure = 3;
    // The head alone, without a director, is enough for the guild info and for a list of zero
    // entries.
    Receive(Relay(3).Raw(Fields(876).I32(4, 500).Tail()).Bytes());
    Receive(Relay(3).Raw(Fields(876).I32(4, 701).Tail()).Bytes());
    const auto later = m_Callback.Notices(CORENOTIFY_TONG_INFO);
    // Two from before plus one for the local player; server id 701 belongs to no NPC and added
    // none.
    ASSERT_EQ(later.size(), 3u);
    EXPECT_STREQ(later[2].As<KUiTongRank>(0).szName, "Me");
    EXPECT_EQ(later[2].As<KUiTongRank>(0).nRank, 3);
    EXPECT_EQ(m_Callback.Notices(CORENOTIFY_TONG_LIST).back().As<KUiTongListHead>(0).nCount, 0);
}

TEST_F(GuildRelayTest, MemberPagesGiveAtMostFiveEntriesAndOnlyWholeOnes)
{
    // Manager names start at 56, again 542 bytes apart, and the last field of an entry lies at 284
    // from its name. 56 + 542 + 288 = 886 bytes thus hold two whole entries, while byte 21
    // announces seven.
    Fields page(56 + 542 + 288);
    page.U8(20, 10).U8(21, 7).Text(22, "Sen");
    // The nickname stands 32 bytes before the name, so the second entry has it at 566 and its name
    // at 598.
    page.Text(24 + 542, "NickB").Text(56, "Man1").I32(56 + 44, 41).I32(56 + 268, 1).I32(56 + 284, 77);
    page.Text(56 + 542, "Man2").I32(56 + 542 + 44, 42);
    ReceiveFields(5, page);

    // A member entry is packed into 45 bytes: 32 for the name, 4 for the last online time, 4 for
    // the member id, one byte and another 4. The titles are not in the entries but in the head,
    // where the one at 118 is filled.
    Fields list(150 + 3 * 45);
    list.U8(20, 20).U8(21, 3).Text(22, "Sen").Text(54, "Head").Text(118, "TitleB");
    const char* names[] = {"Mem1", "Mem2", "Mem3"};
    for (size_t i = 0; i < 3; ++i)
    {
        const size_t entry = 150 + i * 45;
        list.Text(entry, names[i]).I32(entry + 32, 500 + int(i)).I32(entry + 36, 60 + int(i));
        // Only the middle entry has ones here; it comes out online and with "TitleB", while the
        // first entry has an empty title and gets the guild's name.
        list.U8(entry + 40, i == 1).I32(entry + 41, int(i) % 2);
    }
    ReceiveFields(6, list);
    // Six whole entries are present and nine announced, so neither number explains the five that
    // are kept: that is the limit of a page.
    Fields big(150 + 6 * 45);
    big.U8(21, 9).Text(22, "Sen");
    ReceiveFields(6, big);

    const auto lists = m_Callback.Notices(CORENOTIFY_TONG_LIST);
    ASSERT_EQ(lists.size(), 3u);
    const KUiTongListHead managers = lists[0].As<KUiTongListHead>(0);
    EXPECT_STREQ(managers.szTongName, "Sen");
    EXPECT_EQ(managers.nListType, 1);
    EXPECT_EQ(managers.nStart, 10);
    EXPECT_EQ(managers.nCount, 2) << "seven announced, two whole";
    const auto pageItems = Items(lists[0]);
    ASSERT_EQ(pageItems.size(), 2u);
    EXPECT_STREQ(pageItems[0].szName, "Man1");
    EXPECT_EQ(pageItems[0].uMemberId, 41u);
    EXPECT_EQ(pageItems[0].bOnline, 1);
    EXPECT_EQ(pageItems[0].nLastOnline, 77);
    EXPECT_STREQ(pageItems[1].szName, "Man2");
    EXPECT_STREQ(pageItems[1].szNickName, "NickB");

    const KUiTongListHead members = lists[1].As<KUiTongListHead>(0);
    EXPECT_STREQ(members.szTongName, "Sen");
    EXPECT_EQ(members.nListType, 0);
    EXPECT_EQ(members.nStart, 20);
    EXPECT_EQ(members.nCount, 3);
    const auto listItems = Items(lists[1]);
    ASSERT_EQ(listItems.size(), 3u);
    EXPECT_STREQ(listItems[0].szNickName, "Sen") << "an empty title gives the guild's name";
    EXPECT_STREQ(listItems[1].szNickName, "TitleB");
    // From i = 2 in the loop above: 500 + 2 for the time and 60 + 2 for the id.
    EXPECT_EQ(listItems[2].nLastOnline, 502);
    EXPECT_EQ(listItems[2].uMemberId, 62u);
    EXPECT_EQ(listItems[1].bOnline, 1);
    EXPECT_EQ(lists[2].As<KUiTongListHead>(0).nCount, 5) << "nine announced, five kept";
}
}
