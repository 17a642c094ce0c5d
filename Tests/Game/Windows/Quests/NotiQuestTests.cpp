/*
 * Cases send quest notices or the newcomer guide to the notice panel, then read back its list or
 * click a line and look at the outcome. A notice goes in through Notify and comes out as a titled
 * block for its activity; a click ends in a recorded travel, a system message or nothing. The
 * fixture swaps the global chat hooks in SetUp and puts them back in TearDown, so later tests
 * don't write into its vector. Shown and Click need a visible panel, as neither checks the
 * pointer.
 */
#include "NotebookFixture.h"

#include "GameDataCodes.h"
#include "TextBytes.h"
#include "UiChatHooks.h"

namespace
{
class NotiQuest : public tq::NotebookTest
{
protected:
    void SetUp() override
    {
        NotebookTest::SetUp();
        RecordTravels();
        // The old hooks are copied before the override. The lambda captures nothing, so messages
        // go to a static vector, which outlives a test and has to be emptied for the next one.
        m_SavedChat = g_UiChatHooks;
        g_UiChatHooks.pfnShowSystemMessage = [](const char* pszText, int nLength) {
            s_SystemMessages.push_back(std::string(pszText, size_t(nLength)));
        };
        s_SystemMessages.clear();
    }
    void TearDown() override
    {
        g_UiChatHooks = m_SavedChat;
        NotebookTest::TearDown();
    }
    void Level(int nLevel)
    {
        const int anMoneyAndLevel[2] = {100, nLevel};
        core.AnswerGameData(GDC_MONEY_AND_LEVEL, anMoneyAndLevel);
    }
    // The panel's lines with their data values, "data:text".
    static std::vector<std::string> Shown()
    {
        std::vector<std::string> lines;
        KWndMessageListBox* pList = UiNotiQuest::GetIfVisible()->GetList();
        const std::vector<std::string> texts = Lines(pList);
        for (size_t i = 0; i < texts.size(); ++i)
            lines.push_back(std::to_string(pList->GetMessageData(int(i))) + ":" + texts[i]);
        return lines;
    }
    static void Click(int nLine)
    {
        UiNotiQuest* pPanel = UiNotiQuest::GetIfVisible();
        pPanel->WndProc(UIMSG_LIST_SEL_CHANGE, reinterpret_cast<std::uintptr_t>(pPanel->GetList()), nLine);
    }

    static std::vector<std::string> s_SystemMessages;

private:
    KUiChatHooks m_SavedChat = {};
};
std::vector<std::string> NotiQuest::s_SystemMessages;
}

TEST_F(NotiQuest, KeysOutsideTheActivitiesOpenNothing)
{
    for (const std::string& key : {std::string("0"), std::string("69"), std::string("x"), std::string(32, '1'),
                                   std::string("")})
    {
        Notify(CORENOTIFY_QUEST_TARGET, Note(key, "text"));
        EXPECT_EQ(nullptr, UiNotiQuest::GetIfVisible()) << key;
    }
}

TEST_F(NotiQuest, OldIdsMoveUpAndEachActivityKeepsItsLatestNotice)
{
    // Id 3 lands in slot 13, the same one that id 13 uses, so the next notice replaces this text.
    Notify(CORENOTIFY_QUEST_TARGET, Note("3", "first"));
    ASSERT_NE(nullptr, UiNotiQuest::GetIfVisible());
    EXPECT_STREQ("first", UiNotiQuest::GetIfVisible()->GetEntry(13));
    Notify(CORENOTIFY_QUEST_TARGET, Note("13", "second"));
    Notify(CORENOTIFY_QUEST_TARGET, Note("12", "Dã Tẩu"));
    // Blocks stand in id order, 12 before 13, although 13 came first. Each is a heading, its text
    // and a blank spacer; the text keeps its bytes while the heading is in TCVN3.
    EXPECT_EQ((std::vector<std::string>{"4:[" + tq::Tcvn3(u8"Dã Tẩu") + "]", "4:Dã Tẩu", "-1:   ",
                                        "-1:[" + tq::Tcvn3(u8"Phong Lăng Độ") + "]", "-1:second", "-1:   "}),
              Shown());
    Notify(CORENOTIFY_QUEST_TARGET, Note("13", "-1"));
    Notify(CORENOTIFY_QUEST_TARGET, Note("12", ""));
    EXPECT_TRUE(Shown().empty()) << "\"-1\" and an empty text remove the blocks";
}

TEST_F(NotiQuest, ACompleteTargetLineLeadsToItsPosition)
{
    Notify(CORENOTIFY_QUEST_TARGET, Note("6", "news\n<qtarget=1,100,200>go there\n<qtarget=1,2>half\n<qtarget=1,3,4>"));
    EXPECT_EQ((std::vector<std::string>{"-1:[" + tq::Tcvn3(u8"Thành thị") + "]", "-1:news", "31:go there",
                                        "-1:<qtarget=1,2>half", "-1:   "}),
              Shown()) << "a tag without a text after it gives an empty line, which the list drops";
    Click(2);
    Click(3);
    EXPECT_EQ((std::vector<std::string>{"@1 3200 6400 1"}), travels);
}

TEST_F(NotiQuest, NewcomersUpToLevel30GetTheNpcsBlockOnce)
{
    Level(31);
    UiNotiQuest::ShowNewbieGuide();
    EXPECT_EQ(nullptr, UiNotiQuest::GetIfVisible());
    Level(30);
    UiNotiQuest::ShowNewbieGuide();
    UiNotiQuest::ShowNewbieGuide();
    Notify(CORENOTIFY_QUEST_TARGET, Note("20", "war"));
    const std::vector<std::string> lines = Shown();
    ASSERT_EQ(10u, lines.size());
    EXPECT_EQ("-1:[ " + tq::Tcvn3(u8"Hỗ Trợ Tân Thủ") + " ]", lines[0]);
    EXPECT_EQ("1:1.NPC " + tq::Tcvn3(u8"Tân Thủ nhận hỗ trợ"), lines[1]);
    EXPECT_EQ("-1:[" + tq::Tcvn3(u8"Bang Chiến") + "]", lines[7]);
    // The layout's first target is Bà Lão in Vân Khê, cell (1636, 6448).
    Click(1);
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"Bà Lão") + "@1 52352 206336 0"}), travels);
}

TEST_F(NotiQuest, ATargetWithoutAPlaceIsReportedByName)
{
    Level(1);
    const std::string bytes =
        "[Main]\nWidth=150\nHeight=200\n[ContentList]\nWidth=128\nHeight=188\nFont=12\n[GuideTarget2]\nnpc_name=Gift\n";
    // Written before the guide opens, this layout gives the second target a name but no position,
    // so its click ends in a message.
    WriteGameFile("Ui\\Ui3\\UiNotiQuest.ini", bytes);
    UiNotiQuest::ShowNewbieGuide();
    Click(2);
    EXPECT_TRUE(travels.empty());
    EXPECT_EQ((std::vector<std::string>{"Chua cau hinh vi tri: Gift"}), s_SystemMessages);
}
