/*
 * Drives the companion window against a faked core: counters, worn pieces, item grades and listed
 * skills are prepared as answers, the window is opened through the shell, and its texts, boxes and
 * menu are read back. Commands go the other way, from a button message through the core's
 * operation request into `ops`, where the tests compare them as text. The companion list needs
 * both directions, a click that asks and a notification that answers. Values meant to show on
 * opening must be set before Open, and time moves only by Step where a test checks a wait.
 */
#include "CharacterFixture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Character/KUiDongHanh.h"
#include "KUiSkillData.h"
#include "PopupMenu.h"
#include "TextBytes.h"

namespace
{
// Hero's companion: Tiểu Lang (line 14 of the generated NpcS.txt) of the wolf's pictures.
const int kCompanion = 12;

class CompanionWindow : public tq::CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        // In record order: companion 12, three small codes, level 29 (counted from 0, so shown as
        // 30), experience 500, intimacy 7, comprehension 3 and the four attributes 11 to 14.
        SetCounters({kCompanion, 1, 2, 2, 29, 500, 7, 3, 11, 12, 13, 14});
        // Reads m_Worn when the core is asked, not now, so a test can fill it after SetUp as long
        // as it does so before Open.
        core.AnswerGameData(GDC_EQUIPMENT, [this](void* pOut, intptr_t, int) {
            KUiObjectEntry* pEntries = static_cast<KUiObjectEntry*>(pOut);
            for (size_t i = 0; i < m_Worn.size(); ++i)
                pEntries[i] = m_Worn[i];
            return static_cast<int>(m_Worn.size());
        });
        // An item that is not in m_Grades is answered with 0 and leaves the record as it came; the
        // window then shows "0.0" for a worn piece.
        core.AnswerGameData(GDC_ITEM_INFO, [this](void* pOut, intptr_t p1, int) {
            KUiItemInfo* pInfo = static_cast<KUiItemInfo*>(pOut);
            for (const Grade& grade : m_Grades)
                if (grade.nItem == p1)
                {
                    pInfo->nGenre = grade.nGenre;
                    // Two values share one int, the shift binding tighter than the or: 7 and 8
                    // give 7 + 8 * 65536 = 524295, and the window shows their mean, 7.5.
                    pInfo->nLuck = grade.nLow | grade.nHigh << 16;
                    return 1;
                }
            return 0;
        });
        // Record 1 is left unwritten while the returned 3 still covers it, so the skill after the
        // gap has to keep its place in box 2.
        core.AnswerGameData(GDC_LISTED_SKILLS, [](void* pOut, intptr_t, int) {
            KUiSkillData* pSkills = static_cast<KUiSkillData*>(pOut);
            pSkills[0] = {UOG_SKILL_LISTED, 300, 4, 0, 10, 0};
            pSkills[2] = {UOG_SKILL_LISTED, 301, 2, 0, 10, 0};
            return 3;
        });
    }
    void TearDown() override
    {
        // The menu goes before the base class closes the windows, so none stays open for the next
        // test.
        g_ClosePopupMenu();
        CharacterTest::TearDown();
    }
    // Counters after the given ones stay 0, and the list must fit the record's array. A window
    // already open is given the new values by calling Open again.
    void SetCounters(std::vector<int> values)
    {
        KUiPlayerCounters counters = {};
        for (size_t i = 0; i < values.size(); ++i)
            counters.an[i] = values[i];
        core.AnswerGameData(GDC_PLAYER_COUNTERS, counters);
    }
    KUiDongHanh* Open()
    {
        UiOpenWindow(UIW_DONG_HANH, true);
        // Forgets what opening itself sent, so a test compares only the requests that follow.
        ops.clear();
        return KUiDongHanh::GetIfVisible();
    }
    static std::string BarText(KUiDongHanh* pWnd)
    {
        // The bar's label is its only text child.
        char sz[64] = {};
        for (KWndWindow* pChild = pWnd->GetExperienceBar()->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            if (KWndText* pText = dynamic_cast<KWndText*>(pChild))
                pText->GetText(sz, sizeof sz);
        return sz;
    }
    // The open menu's items as "id text", the preselected one marked with ">".
    static std::vector<std::string> MenuItems()
    {
        std::vector<std::string> items;
        // The pointer is null while no menu is open; the empty result is how the tests see that
        // nothing came up.
        const KPopupMenuData* pMenu = g_GetPopupMenu();
        for (int i = 0; pMenu && i < pMenu->nNumItem; ++i)
            items.push_back((i == pMenu->nSelItem ? ">" : "") + std::to_string(pMenu->Items[i].uItemId) + " " +
                            std::string(pMenu->Items[i].szText, size_t(pMenu->Items[i].nTextLen)));
        return items;
    }
    // The text travels as the notification's second parameter, the first being 0.
    void Answer(const char* pszData) { Notify(CORENOTIFY_VIEW_DONGHANH, 0, reinterpret_cast<intptr_t>(pszData)); }

    // The core's answer for one item id. Genre 0 passes as equipment, and nLow and nHigh become
    // the lower and upper half of nLuck.
    struct Grade
    {
        int nItem, nGenre, nLow, nHigh;
    };
    std::vector<KUiObjectEntry> m_Worn;
    std::vector<Grade> m_Grades;
};

// The current entry, counted from 1, then groups of three: key, companion, level. 5,12,30 and
// 7,14,99 have a key; 0,13,1 has none and stays out of the menu.
const char kList[] = "select:2,5,12,30,0,13,1,7,14,99";
}

TEST_F(CompanionWindow, ShowsTheCompanionsValuesPortraitAndSkills)
{
    KUiDongHanh* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(tq::Tcvn3(u8"Tiểu Lang [cấp 30]"), Text(pWnd->GetText(KUiDongHanh::T_NAME)));
    EXPECT_STREQ("\\spr\\npcres\\wolf\\stand.spr", pWnd->GetPortrait()->GetImageFile());
    EXPECT_STREQ("\\spr\\pxkw\\icon\\r-2.spr", pWnd->GetSeriesIcon()->GetImageFile());
    EXPECT_EQ(tq::Tcvn3(u8"Loại: Ngoại Công"), Text(pWnd->GetText(KUiDongHanh::T_KIND)));
    EXPECT_EQ(tq::Tcvn3(u8"Nhóm: Đỡ Đòn"), Text(pWnd->GetText(KUiDongHanh::T_GROUP)));
    EXPECT_EQ(tq::Tcvn3(u8"Thân mật: 7"), Text(pWnd->GetText(KUiDongHanh::T_INTIMACY)));
    EXPECT_EQ(tq::Tcvn3(u8"Lĩnh ngộ: 3"), Text(pWnd->GetText(KUiDongHanh::T_COMPREHENSION)));
    EXPECT_EQ("SM: 11", Text(pWnd->GetText(KUiDongHanh::T_ATTRIBUTE_0)));
    EXPECT_EQ("NC: 14", Text(pWnd->GetText(KUiDongHanh::T_ATTRIBUTE_3)));
    EXPECT_EQ("500/60320", BarText(pWnd));
    char szTip[64] = "unset";
    EXPECT_EQ(0, pWnd->GetExperienceCaption()->GetToolTipText(szTip, sizeof szTip)) << "the caption has no tip";

    KUiObject skill = {};
    pWnd->GetSkillBox(0)->GetBoxObject(&skill);
    EXPECT_EQ(UOG_SKILL_LISTED, skill.nGenre);
    EXPECT_EQ(300, skill.nId);
    EXPECT_EQ("4", Text(pWnd->GetSkillLevel(0)));
    // The object still holds skill 300 from box 0, so a box that left it unwritten would fail
    // here.
    pWnd->GetSkillBox(1)->GetBoxObject(&skill);
    EXPECT_EQ(UOG_NONE, skill.nGenre) << "a record without a skill";
    EXPECT_EQ("2", Text(pWnd->GetSkillLevel(2)));

    // Only the boxes from 16 on belong to the companion; the ones below must be hidden.
    for (int i = 0; i < EQUIP_BOX_COUNT; ++i)
        EXPECT_EQ(i >= 16, pWnd->GetBox(i)->IsVisible()) << "box " << i;
}

// Levels count from 0: 98 still has a limit, 99 is the top and reads "MAX", 100 is out of range
// and gives no text. Experience above the limit is shown as it is, a negative one as 0.
TEST_F(CompanionWindow, TheExperienceBarFollowsTheLevel)
{
    struct Case
    {
        int nCompanion, nLevel, nExperience;
        const char* pszBar;
    } const cases[] = {
        {kCompanion, 0, 40, "40/100"},    {kCompanion, 98, 500000, "500000/390970"},
        {kCompanion, 5, -3, "0/2710"},     {kCompanion, 99, 5, "MAX"},
        {kCompanion, 100, 5, ""},          {0, 5, 40, ""},
    };
    for (const Case& c : cases)
    {
        SetCounters({c.nCompanion, 1, 2, 2, c.nLevel, c.nExperience});
        KUiDongHanh* pWnd = Open();
        ASSERT_NE(nullptr, pWnd);
        EXPECT_EQ(c.pszBar, BarText(pWnd)) << "level " << c.nLevel;
    }
    EXPECT_EQ("", Text(KUiDongHanh::GetIfVisible()->GetText(KUiDongHanh::T_NAME))) << "no companion, no name";
}

TEST_F(CompanionWindow, ShowsTheGradeOfEachCompanionPiece)
{
    // The fourth value of an entry is the equipment position, here 17, 23, 20 and 26. Item 43 gets
    // another genre below and item 44 no grade at all.
    m_Worn = {{UOG_ITEM, 41, 0, 17, 1, 1}, {UOG_ITEM, 42, 0, 23, 1, 1}, {UOG_ITEM, 43, 0, 20, 1, 1},
              {UOG_ITEM, 44, 0, 26, 1, 1}};
    m_Grades = {{41, 0, 7, 8}, {42, 0, 12, 10}, {43, 3, 7, 8}};
    KUiDongHanh* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ("7.5", Text(pWnd->GetTier(17)));
    EXPECT_EQ("11", Text(pWnd->GetTier(23)));
    EXPECT_EQ("0.0", Text(pWnd->GetTier(20))) << "not equipment";
    EXPECT_EQ("0.0", Text(pWnd->GetTier(26))) << "unknown to the core";
    EXPECT_EQ("", Text(pWnd->GetTier(18))) << "an empty place";

    // The equipment's container reaches the window; a piece taken off leaves no grade behind.
    m_Grades.push_back({45, 0, 9, 9});
    KUiItemLocation location = {};
    // Fills only the entry part of the location; the container is set separately, and it is what
    // marks the item as worn equipment.
    static_cast<KUiObjectEntry&>(location) = {UOG_ITEM, 45, 0, 18, 1, 1};
    location.nContainer = UOC_EQUIPMENT;
    Notify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&location), 1);
    EXPECT_EQ("9.0", Text(pWnd->GetTier(18)));
    Notify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&location), 0);
    EXPECT_EQ("", Text(pWnd->GetTier(18)));
    KUiObject object = {};
    EXPECT_EQ(0, pWnd->GetBox(18)->GetBoxObject(&object));
}

// Three gift clicks give two requests: the one after 999 ms is dropped, and it does not restart
// the wait, since the one at 1000 ms goes through.
TEST_F(CompanionWindow, TheButtonsSendTheCompanionsCommands)
{
    KUiDongHanh* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    Click(pWnd, pWnd->GetButton(KUiDongHanh::B_DISMISS));
    Click(pWnd, pWnd->GetButton(KUiDongHanh::B_GIFT));
    Step(999);
    Click(pWnd, pWnd->GetButton(KUiDongHanh::B_GIFT));
    Step(1);
    Click(pWnd, pWnd->GetButton(KUiDongHanh::B_GIFT));
    Click(pWnd, pWnd->GetButton(KUiDongHanh::B_SUMMON));
    // Click only hands the window the button's message and never toggles the button, so the
    // checked state has to be set first.
    pWnd->GetDualStatusButton()->CheckButton(1);
    Click(pWnd, pWnd->GetDualStatusButton());
    EXPECT_EQ((std::vector<std::string>{"79 27 1", "79 27 2", "79 27 2", "79 27 3", "103 1 0"}), ops);
    Click(pWnd, pWnd->GetCloseButton());
    EXPECT_FALSE(pWnd->IsVisible());
}

TEST_F(CompanionWindow, TheCompanionMenuListsTheKeyedCompanionsAndSendsTheChoice)
{
    KUiDongHanh* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    Click(pWnd, pWnd->GetButton(KUiDongHanh::B_SELECT));
    EXPECT_EQ((std::vector<std::string>{"79 27 4"}), ops);
    Answer(kList);
    // The current entry 2 is the group without a key: nothing is marked or preselected.
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"0 Cấp 30 Tiểu Lang"), tq::Tcvn3(u8"2 Cấp 99 NPC 14")}),
              MenuItems());
    g_ClosePopupMenu();
    // Three choices lead to one request: entry 2 is in the menu, entry 1 is the group without a
    // key, and UI_MENU_NO_ITEM means nothing was picked.
    pWnd->WndProc(UIMSG_MENU_SELECT, reinterpret_cast<std::uintptr_t>(pWnd),
                  UiMenuSelectParam(KUiDongHanh::MENU_OWNER, 2));
    pWnd->WndProc(UIMSG_MENU_SELECT, reinterpret_cast<std::uintptr_t>(pWnd),
                  UiMenuSelectParam(KUiDongHanh::MENU_OWNER, 1));
    pWnd->WndProc(UIMSG_MENU_SELECT, reinterpret_cast<std::uintptr_t>(pWnd),
                  UiMenuSelectParam(KUiDongHanh::MENU_OWNER, UI_MENU_NO_ITEM));
    EXPECT_EQ((std::vector<std::string>{"79 27 4", "79 27 5"}), ops);

    // Current entry 1 is the first group, so once the menu opens it is preselected and carries the
    // "*". The next click shows this list at once, without a further answer.
    Answer("select:1,5,12,30,7,14,99");
    EXPECT_TRUE(MenuItems().empty()) << "an answer nobody waits for only is kept";
    Click(pWnd, pWnd->GetButton(KUiDongHanh::B_SELECT));
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8">0 Cấp 30 Tiểu Lang*"), tq::Tcvn3(u8"1 Cấp 99 NPC 14")}),
              MenuItems());
}

// Both limits are tested from each side: 4999 ms after the request a click is ignored and at 5000
// it asks again; 29999 ms after the answer the kept list serves and at 30000 it no longer does.
TEST_F(CompanionWindow, AListRequestWaitsForItsAnswerAndAnAnswerServesThirtySeconds)
{
    KUiDongHanh* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    Click(pWnd, pWnd->GetButton(KUiDongHanh::B_SELECT));
    Step(4999);
    Click(pWnd, pWnd->GetButton(KUiDongHanh::B_SELECT));
    EXPECT_EQ(1u, ops.size()) << "a second request within 5 s of the unanswered one";
    Step(1);
    Click(pWnd, pWnd->GetButton(KUiDongHanh::B_SELECT));
    EXPECT_EQ(2u, ops.size());
    Answer(kList);
    EXPECT_EQ(2u, MenuItems().size());
    g_ClosePopupMenu();
    Step(29999);
    Click(pWnd, pWnd->GetButton(KUiDongHanh::B_SELECT));
    EXPECT_EQ(2u, MenuItems().size()) << "the kept list within 30 s";
    EXPECT_EQ(2u, ops.size());
    g_ClosePopupMenu();
    Step(1);
    Click(pWnd, pWnd->GetButton(KUiDongHanh::B_SELECT));
    EXPECT_TRUE(MenuItems().empty());
    EXPECT_EQ(3u, ops.size()) << "an old list is asked for again";
}

TEST_F(CompanionWindow, AMalformedListShowsNoMenu)
{
    // Among these are an incomplete group, a negative key, companion 10000, levels 0 and 101 on
    // either side of the range, a current entry 2 with only one group, and stray characters at the
    // end.
    const char* const lists[] = {
        "select:",                          "select:0,5,12",          "select:0,-1,12,30",
        "select:0,5,10000,30",              "select:0,5,12,0",         "select:0,5,12,101",
        "select:2,5,12,30",                 "select:0,5,12,30x",       "select:0,5,12,30,",
        "select:0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
    };
    KUiDongHanh* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    for (const char* pszList : lists)
    {
        // Lets an earlier request run out, so this click really asks and the text counts as an
        // awaited answer; otherwise the missing menu would prove nothing about the text.
        Step(5000);
        Click(pWnd, pWnd->GetButton(KUiDongHanh::B_SELECT));
        Answer(pszList);
        EXPECT_TRUE(MenuItems().empty()) << pszList;
        g_ClosePopupMenu();
        // Ages out a list that might have been kept, so the next pass cannot be served from it.
        Step(30000);
    }
    // Any other view text ends the kept list.
    Step(5000);
    Click(pWnd, pWnd->GetButton(KUiDongHanh::B_SELECT));
    Answer(kList);
    g_ClosePopupMenu();
    // Without this text the list just kept would serve the next click, and no request would reach
    // `ops`.
    Answer("done");
    ops.clear();
    Click(pWnd, pWnd->GetButton(KUiDongHanh::B_SELECT));
    EXPECT_EQ((std::vector<std::string>{"79 27 4"}), ops);
}
