/*
 * Tests the guild manager window from opening to closing. Opening asks the core for the guild's
 * record; the answers come back as notifications, which the Send helpers build, first the record
 * with the shown player's rank, then pages of members, then results of actions. Requests are
 * logged as text in tong, and TakeTong empties that log between steps. Member lists also go to a
 * cache on disk, in a scratch folder, and some tests close and reopen the window or read the cache
 * to check it. Risky actions wait for a message box result before they are sent.
 */
#include "SocialFixture.h"

#include <algorithm>

#include "CoreNotify.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "GameTime.h"
#include "KWndButton.h"
#include "KWndLabeledButton.h"
#include "Maps/KUiMiniMap.h"
#include "Social/KTongMemberCache.h"
#include "Social/KUiTongManager.h"
#include "Social/TongText.h"
#include "TextBytes.h"

using tq::Tcvn3;

namespace
{
// The calendar clock of the tests: the item clock stands at 1000000 s.
const int kNow = 1000000;
// A clock that stands still, so that times reckoned from it come out the same on each run.
long long TestCalendar()
{
    return kNow + 1451581200LL;
}

// At file scope because the hook that opens addresses is a plain function pointer, whose lambda
// cannot capture.
std::vector<std::string> s_Urls;

class TongManager : public tq::SocialTest
{
protected:
    void SetUp() override
    {
        tq::SocialTest::SetUp();
        // The cache and the client settings go to a scratch folder of the test's own.
        WriteLooseFile("\\UserData\\Temp\\keep.txt", "");
        LogTong();
        // Setting the clock returns the former one, which TearDown puts back.
        m_SavedCalendar = g_SetCalendarClock(&TestCalendar);
        m_pfnSavedOpenUrl = g_pfnOpenUrl;
        s_Urls.clear();
        g_pfnOpenUrl = [](const char* pszUrl) { s_Urls.push_back(pszUrl); };
        // Hero (the player, NPC id 0) is in guild 7, Lan (NPC id 200) in guild 9, Kha (201) in none.
        core.SetAnswer(tq::CoreShellSlot::FindNpcByName, [](const tq::RecordedCall& call) {
            auto* pOut = reinterpret_cast<KUiNpcRef*>(call.n[0]);
            const std::string& name = call.s[0];
            // An unknown name leaves the caller's record untouched and answers 0.
            if (!pOut || (name != "Hero" && name != "Lan" && name != "Kha"))
                return 0;
            std::snprintf(pOut->szName, sizeof pOut->szName, "%s", name.c_str());
            pOut->uNpcId = name == "Hero" ? 100 : name == "Lan" ? 200 : 201;
            return 1;
        });
        core.AnswerGameData(GDC_NPC_BASE_INFO, [](void* pOut, intptr_t p1, int) {
            auto* pInfo = static_cast<KUiNpcBaseInfo*>(pOut);
            std::snprintf(pInfo->szName, sizeof pInfo->szName, "%s", p1 == 0 ? "Hero" : p1 == 200 ? "Lan" : "Kha");
            // Hero's guild is answered for id 0, not for the 100 that the lookup by name gives. An
            // id other than 0 and 200 gets Kha's record, with guild 0, meaning none.
            pInfo->uTongId = p1 == 0 ? 7 : p1 == 200 ? 9 : 0;
            return 0;
        });
        m_Info = {};
        std::snprintf(m_Info.szName, sizeof m_Info.szName, "Bang Demo");
        std::snprintf(m_Info.szMaster, sizeof m_Info.szMaster, "Hero");
        m_Info.nCamp = 1;
        // Shown in units of ten thousand: 25000000 becomes 2.500.
        m_Info.nTreasury = 25000000;
        m_Info.nLevel = 3;
        m_Info.nEfficiency = 1234567;
        // Eleven members make two full pages of five and a last one with a single entry.
        m_Info.nMembers = 11;
    }
    void TearDown() override
    {
        g_pfnOpenUrl = m_pfnSavedOpenUrl;
        g_SetCalendarClock(m_SavedCalendar);
        tq::SocialTest::TearDown();
    }
    // The window open on the player's own guild (or another player's) with the guild record and
    // the rank of the shown player.
    KUiTongManager* OpenWith(const char* pszOther, int nRank)
    {
        KUiNpcRef other = {};
        if (pszOther)
            std::snprintf(other.szName, sizeof other.szName, "%s", pszOther);
        // A null reference opens the player's own guild. When the window refuses to open, no
        // record is sent and the caller gets null.
        KUiTongManager* pWnd = KUiTongManager::OpenWindow(pszOther ? &other : nullptr);
        if (pWnd)
            SendInfo(pszOther ? pszOther : "Hero", nRank);
        return pWnd;
    }
    // Sends the present m_Info, so a test may change the record and call this again to update an
    // open window.
    void SendInfo(const char* pszName, int nRank)
    {
        KUiTongRank rank = {};
        std::snprintf(rank.szName, sizeof rank.szName, "%s", pszName);
        rank.nRank = nRank;
        g_DispatchCoreNotify(CORENOTIFY_TONG_INFO, reinterpret_cast<intptr_t>(&rank), reinterpret_cast<intptr_t>(&m_Info));
    }
    // A page of members n..n + count - 1 of the list: "M<n>", online when even, else offline 7200 s.
    void SendPage(int nList, int nStart, int nCount, const char* pszTong = "Bang Demo")
    {
        KUiTongListHead head = {};
        std::snprintf(head.szTongName, sizeof head.szTongName, "%s", pszTong);
        head.nListType = nList;
        head.nStart = nStart;
        head.nCount = nCount;
        std::vector<KPilgarlicItem> entries(static_cast<size_t>(nCount));
        for (int i = 0; i < nCount; ++i)
        {
            std::snprintf(entries[i].szName, sizeof entries[i].szName, "M%d", nStart + i);
            entries[i].uMemberId = unsigned(500 + nStart + i);
            // M0 is online, M1 offline, M2 online and so on; by the position in the whole list,
            // not in the page.
            entries[i].bOnline = (nStart + i) % 2 == 0;
            // 7200 seconds before the present, shown as two hours.
            entries[i].nLastOnline = kNow - 7200;
        }
        g_DispatchCoreNotify(CORENOTIFY_TONG_LIST, reinterpret_cast<intptr_t>(&head),
                             reinterpret_cast<intptr_t>(entries.data()));
    }
    void SendResult(const char* pszName, int nAction, int nNewList = 0)
    {
        KUiTongResult result = {};
        std::snprintf(result.szName, sizeof result.szName, "%s", pszName);
        result.nAction = nAction;
        // The new list matters for a change of rank; other results leave it at 0.
        result.nNewListType = nNewList;
        g_DispatchCoreNotify(CORENOTIFY_TONG_RESULT, reinterpret_cast<intptr_t>(&result), 1);
    }
    static std::vector<std::string> Names(const std::vector<KPilgarlicItem>& entries)
    {
        std::vector<std::string> names;
        for (const KPilgarlicItem& entry : entries)
            names.push_back(entry.szName);
        return names;
    }
    static std::string ListLine(KWndList2& list, int nIndex)
    {
        char sz[200] = {};
        list.GetItemText(nIndex, sz, sizeof sz);
        return sz;
    }
    // The controls are reached by section name. The result is dereferenced at once, so the name
    // has to exist.
    static KWndWindow& Control(KUiTongManager& wnd, const char* pszSection) { return *wnd.GetControl(pszSection); }
    static std::string TextOf(KUiTongManager& wnd, const char* pszSection)
    {
        // The cast is unchecked: use it only for sections that hold a text control.
        return Text(static_cast<KWndText&>(Control(wnd, pszSection)));
    }
    // The sections of the member and guild actions that are enabled and shown.
    static std::vector<std::string> Usable(KUiTongManager& wnd)
    {
        std::vector<std::string> usable;
        // The result follows the order of this list, and the expectations compare that order too,
        // so a section added here has to be added there at the same place.
        for (const char* pszSection : {"BtnDismiss", "BtnAssign", "BtnDemise", "BtnLeave", "BtnApply", "BtnCancel",
                                       "BtnDirectorList", "BtnManagerList", "BtnMemberList", "BtnRefresh",
                                       "BtnDepositMoney", "BtnTakeMoney", "BtnChangeCamp", "SaveSetting",
                                       "NotifyEdit", "BtnChangeTitle", "BtnMaleTitle", "BtnFemaleTitle"})
        {
            const KWndWindow& control = Control(wnd, pszSection);
            if (control.IsVisible() && control.IsEnabled())
                usable.push_back(pszSection);
        }
        return usable;
    }
    // The text without its blanks and line breaks: the box centres its lines.
    static std::string Squeezed(std::string text)
    {
        // Applied to the expected and the shown text alike, so the comparison ignores where the
        // box breaks a line.
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }), text.end());
        return text;
    }
    std::vector<std::string> TakeTong()
    {
        std::vector<std::string> taken;
        // The swap leaves the log empty, so the next call returns only what was sent in between.
        taken.swap(tong);
        return taken;
    }

    KUiTongInfo m_Info = {};

private:
    KCalendarClock m_SavedCalendar = nullptr;
    void (*m_pfnSavedOpenUrl)(const char*) = nullptr;
};

TEST_F(TongManager, TheOwnGuildShowsItsRecordAndPagesItsMembersIntoTheCache)
{
    KUiTongManager* pWnd = OpenWith(nullptr, KUiTongManager::RANK_MASTER);
    ASSERT_NE(nullptr, pWnd);
    // Opening asks for the record by the player's name.
    EXPECT_EQ(std::vector<std::string>{"8 Hero"}, TakeTong()) << "no directors: no page asked";
    EXPECT_EQ("Bang Demo", TextOf(*pWnd, "TextTongName"));
    EXPECT_EQ("Hero", TextOf(*pWnd, "TextMasterName"));
    EXPECT_EQ(Tcvn3(u8"Chính phái"), TextOf(*pWnd, "Faction"));
    EXPECT_EQ("11", TextOf(*pWnd, "MemberCount"));
    EXPECT_EQ(Tcvn3(u8"2.500 vạn"), TextOf(*pWnd, "Money"));
    EXPECT_EQ(Tcvn3(u8"1.234.567 điểm"), TextOf(*pWnd, "TotalEff"));
    EXPECT_TRUE(pWnd->GetTab(KUiTongManager::LIST_DIRECTOR).IsButtonChecked());
    // The actions on a member, such as dismissing or assigning, are missing because no line is
    // selected.
    EXPECT_EQ((std::vector<std::string>{"BtnDirectorList", "BtnManagerList", "BtnMemberList", "BtnRefresh",
                                        "BtnDepositMoney", "BtnTakeMoney", "BtnChangeCamp", "SaveSetting", "NotifyEdit",
                                        "BtnMaleTitle", "BtnFemaleTitle"}),
              Usable(*pWnd))
        << "a master without a selection";

    // Each page arrival asks for the next until the eleven are in.
    pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&pWnd->GetTab(KUiTongManager::LIST_MEMBER)), 0);
    // List 0 from position 0. The answer does not come by itself; the test plays the core and
    // sends the pages.
    EXPECT_EQ(std::vector<std::string>{"9 Bang Demo 0 0"}, TakeTong());
    SendPage(KUiTongManager::LIST_MEMBER, 0, 5);
    // Five entries are in, so the next page has to start at 5. This one overlaps and must neither
    // add entries nor cause a request.
    SendPage(KUiTongManager::LIST_MEMBER, 3, 5);
    SendPage(KUiTongManager::LIST_MEMBER, 5, 5);
    // The eleventh entry completes the count of the guild's record, so no further page is asked.
    SendPage(KUiTongManager::LIST_MEMBER, 10, 1);
    EXPECT_EQ((std::vector<std::string>{"9 Bang Demo 0 5", "9 Bang Demo 0 10"}), TakeTong())
        << "the page from 3 does not continue the list";
    ASSERT_EQ(11, pWnd->GetList().GetCount());
    EXPECT_EQ(" 1.M0          " + std::string(12, ' ') + "online", ListLine(pWnd->GetList(), 0));
    EXPECT_EQ(0xFFFFFB6Bu, pWnd->GetList().GetItemColor(0));
    EXPECT_EQ(" 2.M1          " + std::string(12, ' ') + "2h " + Tcvn3(u8"trước"), ListLine(pWnd->GetList(), 1));
    EXPECT_EQ(0xFF00929Cu, pWnd->GetList().GetItemColor(1));
    // The number takes two places, so " 1." and "11." leave the names in the same column.
    EXPECT_EQ("11.M10", ListLine(pWnd->GetList(), 10).substr(0, 6));

    // Selecting another member lets the master act on him.
    pWnd->GetList().SetCurSel(1);
    pWnd->WndProc(UIMSG_LIST_SEL_CHANGE, reinterpret_cast<std::uintptr_t>(&pWnd->GetList()), 1);
    const std::vector<std::string> usable = Usable(*pWnd);
    EXPECT_NE(usable.end(), std::find(usable.begin(), usable.end(), "BtnDemise"));
    pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&Control(*pWnd, "BtnDismiss")), 0);
    // The click only raises a question. The request leaves when the box reports back, and the
    // first parameter, 0, says that the question was the expulsion.
    pWnd->WndProc(UIMSG_REQUEST_RESULT, 0, 0);
    EXPECT_EQ(std::vector<std::string>{"5 0 0 7 0 0 M1"}, TakeTong()) << "expel from the member list of guild 7";

    // The next opening reads the pages back from the cache and asks nothing.
    KUiTongManager::CloseWindow(true);
    pWnd = OpenWith(nullptr, KUiTongManager::RANK_MASTER);
    // Drops the request for the record, so that what follows shows the member list alone.
    TakeTong();
    pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&pWnd->GetTab(KUiTongManager::LIST_MEMBER)), 0);
    EXPECT_TRUE(TakeTong().empty());
    // No page was sent since the reopening, so the eleven entries can come only from the cache.
    EXPECT_EQ(11u, pWnd->GetEntries(KUiTongManager::LIST_MEMBER).size());
    EXPECT_EQ(11, pWnd->GetList().GetCount());
}

TEST_F(TongManager, AnotherGuildSeenWithoutAGuildOffersOnlyToApply)
{
    // The core answers that the player is in no guild, without which applying to another would not
    // be offered.
    AnswerTong(TOP_IN_TONG, 0);
    KUiTongManager* pWnd = OpenWith("Lan", -1);
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(std::vector<std::string>{"BtnApply"}, Usable(*pWnd));
    EXPECT_TRUE(pWnd->GetTab(KUiTongManager::LIST_DIRECTOR).IsButtonChecked());
    TakeTong();
    pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&Control(*pWnd, "BtnApply")), 0);
    // The 9 is Lan's guild, taken from her character's record.
    EXPECT_EQ(std::vector<std::string>{"5 5 2 9 0 0 Lan"}, TakeTong()) << "through the shown player's name";

    // A player in no guild has nothing to show.
    KUiNpcRef kha = {};
    std::snprintf(kha.szName, sizeof kha.szName, "Kha");
    // Kha is found, but his guild is 0, so no window may be created.
    EXPECT_EQ(nullptr, KUiTongManager::OpenWindow(&kha));
    EXPECT_EQ(nullptr, KUiTongManager::GetIfVisible());
}

TEST_F(TongManager, TreasuryAmountsAreCheckedBeforeAnyRequest)
{
    KUiTongManager* pWnd = OpenWith(nullptr, 2);
    ASSERT_NE(nullptr, pWnd);
    TakeTong();
    struct Case
    {
        std::uintptr_t uParam;
        int nAmount;
        const char* pszBox;
        const char* pszRequest;
    };
    // An amount has to be a multiple of 10000, so 15000 fails. 100000000 is exactly the upper
    // limit and passes, while 200000000 is over it. -1 ends without a box or a request. The first
    // number tells which question is answered, and comes out as the final 1 or 0 of the request.
    const Case cases[] = {
        {6, 15000, u8"Số tiền phải là bội số của\n1 vạn lượng", nullptr},
        {5, 200000000, u8"Số tiền tối đa mỗi lần là 10kv", nullptr},
        {5, -1, "", nullptr},
        {6, 20000, "", "10 Hero 20000 1"},
        {5, 100000000, "", "10 Hero 100000000 0"},
    };
    for (const Case& c : cases)
    {
        // Closes the box of the case before, so the text read below belongs to this one.
        KUiInformation::Close();
        pWnd->WndProc(UIMSG_REQUEST_RESULT, c.uParam, c.nAmount);
        EXPECT_EQ(Squeezed(Tcvn3(c.pszBox)), Squeezed(MessageBoxText())) << c.nAmount;
        // A null request stands for an empty log.
        EXPECT_EQ(c.pszRequest ? std::vector<std::string>{c.pszRequest} : std::vector<std::string>{}, TakeTong())
            << c.nAmount;
    }
}

TEST_F(TongManager, TheSettingsKeepTheChoicesAndALongNoticeIsCutNotWiped)
{
    KUiTongManager* pWnd = OpenWith(nullptr, KUiTongManager::RANK_MASTER);
    ASSERT_NE(nullptr, pWnd);
    TakeTong();
    // Kim Long of the fifth choice.
    pWnd->WndProc(UIMSG_MENU_SELECT, reinterpret_cast<std::uintptr_t>(pWnd), (4 << 16) | 1);
    // The choices are packed into one settings number, from which this takes the fifth.
    EXPECT_EQ(1, g_TongChoiceOf(pWnd->GetSettings(), 4));
    char szLabel[32] = {};
    pWnd->GetJiyuButton(4).GetLabel(szLabel, sizeof szLabel);
    EXPECT_EQ(Tcvn3(u8"Kim Long      "), szLabel);

    // 300 characters are over what a notice may hold. The request below reports 255, so the start
    // is kept and the rest dropped.
    const std::string notice(300, 'a');
    pWnd->GetNotice().SetText(notice.c_str(), int(notice.size()));
    pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&Control(*pWnd, "SaveSetting")), 0);
    EXPECT_TRUE(KUiInformation::Instance().IsVisible()) << "the fee is confirmed first";
    KUiInformation::Close();
    // 7 marks the answer to the fee question; the settings go out only now.
    pWnd->WndProc(UIMSG_REQUEST_RESULT, 7, 0);
    EXPECT_EQ(std::vector<std::string>{"11 Hero " + std::to_string(pWnd->GetSettings()) + " 255"}, TakeTong());
}

TEST_F(TongManager, ActionResultsChangeTheListsAndTheCache)
{
    KUiTongManager* pWnd = OpenWith(nullptr, KUiTongManager::RANK_MASTER);
    ASSERT_NE(nullptr, pWnd);
    // The window still counts eleven members, so the smaller record is sent again. One page of
    // three then completes the list.
    m_Info.nMembers = 3;
    SendInfo("Hero", KUiTongManager::RANK_MASTER);
    pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&pWnd->GetTab(KUiTongManager::LIST_MEMBER)), 0);
    SendPage(KUiTongManager::LIST_MEMBER, 0, 3);
    // One result of each kind: M1 goes, M0 moves from the members to the managers, and Tuan is
    // added at the end. That leaves M2 and Tuan, in this order.
    SendResult("M1", TRA_EXPEL);
    SendResult("M0", TRA_RANK_CHANGE, KUiTongManager::LIST_MANAGER);
    SendResult("Tuan", TRA_JOIN);
    EXPECT_EQ((std::vector<std::string>{"M2", "Tuan"}), Names(pWnd->GetEntries(KUiTongManager::LIST_MEMBER)));
    EXPECT_EQ(std::vector<std::string>{"M0"}, Names(pWnd->GetEntries(KUiTongManager::LIST_MANAGER)));
    EXPECT_EQ(2, pWnd->GetList().GetCount());
    std::vector<KPilgarlicItem> cached;
    // The cache on disk has to follow the lists in memory, or the next opening would show the old
    // members.
    KTongMemberCache::Read("Bang Demo", KTongMemberCache::LIST_MEMBER, cached);
    EXPECT_EQ((std::vector<std::string>{"M2", "Tuan"}), Names(cached));

    // Leaving closes the window; a result without the window deletes the cache.
    SendResult("Hero", TRA_LEAVE);
    EXPECT_EQ(nullptr, KUiTongManager::GetIfVisible());
    // Puts a cache back, so that there is something for the next result to delete.
    KTongMemberCache::Rewrite("Bang Demo", KTongMemberCache::LIST_MEMBER, cached);
    SendResult("Mai", TRA_EXPEL);
    // Mai is not among the cached names, yet nothing is left to read: without a window the list is
    // dropped whole and not edited.
    EXPECT_EQ(0, KTongMemberCache::Read("Bang Demo", KTongMemberCache::LIST_MEMBER, cached));
}

TEST_F(TongManager, TheDiaryPageIsTheClientSettingsAddress)
{
    KUiTongManager* pWnd = OpenWith(nullptr, 0);
    ASSERT_NE(nullptr, pWnd);
    KWndWindow& diary = Control(*pWnd, "ButtonTongNhatKy");
    pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&diary), 0);
    // Without the setting the click opens nothing.
    EXPECT_TRUE(s_Urls.empty()) << "no built-in address";
    // Written while the window is open, so the address has to be looked up at the click and not at
    // the opening.
    WriteLooseFile("\\config.ini", "[Guild]\r\nGuildLogPageUrl=http://guild.example/tong-logs\r\n");
    pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&diary), 0);
    EXPECT_EQ(std::vector<std::string>{"http://guild.example/tong-logs"}, s_Urls);
}
}
