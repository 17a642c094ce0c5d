/*
 * Shows another player's equipment from a notification record and checks what the window makes of
 * it. The record carries packed numbers for skills and companion, while name, title, faction and
 * items come from the core's answers set up in SetUp. View sends the record and returns the
 * window, and Record builds one whose companion level the test chooses. The detailed figures
 * depend on a further input, the account name compared with the one in the configuration, so SetUp
 * sets that global and TearDown empties it again.
 */
#include "CharacterFixture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Character/KUiParadeItem.h"
#include "CoreNotifyRecords.h"
#include "LaunchGlobals.h"
#include "TextBytes.h"

namespace
{
// The NPC id that ties the record to the core: it stands in the record, and the base info answer
// fills its fields for this id only.
const unsigned kMai = 3001;

class EquipmentView : public tq::CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        std::snprintf(g_AccountName, sizeof g_AccountName, "demo");
        // Returns 0 whether or not it filled the record, so only the written fields tell a known
        // NPC from an unknown one.
        core.AnswerGameData(GDC_NPC_BASE_INFO, [](void* pOut, intptr_t p1, int) {
            KUiNpcBaseInfo* pInfo = static_cast<KUiNpcBaseInfo*>(pOut);
            if (p1 != kMai)
                return 0;
            std::snprintf(pInfo->szName, sizeof pInfo->szName, "Mai");
            std::snprintf(pInfo->szRankTitle, sizeof pInfo->szRankTitle, "Du hiep");
            pInfo->nWorldRank = 150;
            pInfo->nFactionId = 3;
            return 0;
        });
        // Five records, of which three reach a box: position 27 lies past the last box, 26, and
        // the last record has no object.
        core.AnswerGameData(GDC_VIEWED_EQUIPMENT, [](void* pOut, intptr_t, int) {
            KUiObjectEntry* pEntries = static_cast<KUiObjectEntry*>(pOut);
            pEntries[0] = {UOG_VIEWED_EQUIP, 61, 0, 4, 2, 3};
            pEntries[1] = {UOG_VIEWED_EQUIP, 62, 0, 17, 1, 1};
            pEntries[2] = {UOG_VIEWED_EQUIP, 63, 0, 22, 1, 1};
            pEntries[3] = {UOG_VIEWED_EQUIP, 64, 0, 27, 1, 1};
            pEntries[4] = {UOG_NONE, 0, 0, 5, 1, 1};
            return 5;
        });
        core.AnswerGameData(GDC_ITEM_INFO, [](void* pOut, intptr_t p1, int) {
            KUiItemInfo* pInfo = static_cast<KUiItemInfo*>(pOut);
            if (p1 != 62 && p1 != 63)
                return 0;
            // Low and high half as the two grades: 7 and 8 show as 7.5, 12 and 10 as 11.0. Items
            // 61 and 64 are unknown to this answer.
            pInfo->nLuck = p1 == 62 ? (7 | 8 << 16) : (12 | 10 << 16);
            return 1;
        });
    }
    void TearDown() override
    {
        g_AccountName[0] = 0;
        CharacterTest::TearDown();
    }
    // A view record of Mai with her companion at the given level.
    static KUiViewEquipment Record(int nCompanionLevel)
    {
        // The record seen as plain ints, since memcpy lays these 55 over its start. Skill ids
        // begin at 29 and their levels ten places later, so 300 has level 4 and 301 has 0.
        int f[55] = {};
        f[8] = static_cast<int>(kMai);
        f[17] = 2500;
        f[29] = 300;
        f[39] = 4;
        f[30] = 301;    // without a level
        // From here two values share an int, the upper one times 10000: 6 * 10000 + 9 = 60009 is
        // insight 6 and intimacy 9.
        f[49] = 3 * 10000 + 1;
        f[50] = 12 * 10000 + 2;
        f[51] = 6 * 10000 + 9;
        // Level and experience in one int: level 29 gives 290001234, read back as 29 and 1234.
        // Even level 100 gives 1000001234, which still fits.
        f[52] = nCompanionLevel * 10000000 + 1234;
        f[53] = 21 * 10000 + 22;
        f[54] = 23 * 10000 + 24;
        KUiViewEquipment record = {};
        std::memcpy(&record, f, sizeof f);
        // Written after the copy, which replaces whatever the start of the record held before.
        std::snprintf(record.Npc.szName, sizeof record.Npc.szName, "Mai");
        return record;
    }
    static std::string BarText(KUiParadeItem* pWnd)
    {
        char sz[64] = {};
        for (KWndWindow* pChild = pWnd->GetCompanionBar()->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            if (KWndText* pText = dynamic_cast<KWndText*>(pChild))
                pText->GetText(sz, sizeof sz);
        return sz;
    }
    // A record built in the call's argument is gone when the statement ends, so the checks that
    // follow run without it. The result is null when the window is not visible.
    KUiParadeItem* View(const KUiViewEquipment& record)
    {
        Notify(CORENOTIFY_VIEW_EQUIPMENT, reinterpret_cast<intptr_t>(&record), 0);
        return KUiParadeItem::GetIfVisible();
    }
};
}

TEST_F(EquipmentView, ShowsTheViewedPlayerAndHerEquipment)
{
    KUiParadeItem* pWnd = View(Record(29));
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ("Mai", Text(pWnd->GetText(KUiParadeItem::T_NAME)));
    EXPECT_EQ("Du hiep", Text(pWnd->GetText(KUiParadeItem::T_TITLE)));
    EXPECT_EQ("?", Text(pWnd->GetText(KUiParadeItem::T_WORLD_RANK))) << "world rank 150";
    EXPECT_EQ(tq::Tcvn3(u8"Bang Hội: ?"), Text(pWnd->GetText(KUiParadeItem::T_TONG)));
    EXPECT_STREQ("\\spr\\Ui3\\UiTeamManageBar\\3.spr", pWnd->GetFactionIcon()->GetImageFile());
    EXPECT_FALSE(pWnd->GetRebirthPicture()->IsVisible());

    KUiObject object = {};
    ASSERT_EQ(1, pWnd->GetBox(4)->GetBoxObject(&object));
    EXPECT_EQ(61, object.nId);
    // Position 27 must not spill into another box, and the record without an object must leave box
    // 5 empty.
    for (int i = 0; i < EQUIP_BOX_COUNT; ++i)
        if (i != 4 && i != 17 && i != 22)
            EXPECT_EQ(0, pWnd->GetBox(i)->GetBoxObject(&object)) << "a record at position 27 fills no box: " << i;
    EXPECT_EQ("7.5", Text(pWnd->GetTier(17)));
    EXPECT_EQ("11.0", Text(pWnd->GetTier(22)));
    EXPECT_TRUE(pWnd->GetTier(17)->IsVisible());

    ASSERT_EQ(1, pWnd->GetSkillBox(0)->GetBoxObject(&object));
    EXPECT_EQ(UOG_SKILL_LISTED, object.nGenre);
    EXPECT_EQ(300, object.nId);
    EXPECT_EQ("4", Text(pWnd->GetSkillLevel(0)));
    EXPECT_EQ(0, pWnd->GetSkillBox(1)->GetBoxObject(&object)) << "a skill without a level";

    // The companion's data is filled, and stays hidden.
    EXPECT_EQ(tq::Tcvn3(u8"Tiểu Lang"), Text(pWnd->GetCompanionText(KUiParadeItem::D_NAME)));
    EXPECT_EQ(tq::Tcvn3(u8"Cấp 30"), Text(pWnd->GetCompanionText(KUiParadeItem::D_LEVEL)));
    EXPECT_EQ(tq::Tcvn3(u8"Thân mật: 9"), Text(pWnd->GetCompanionText(KUiParadeItem::D_INTIMACY)));
    EXPECT_EQ(tq::Tcvn3(u8"Lĩnh ngộ: 6"), Text(pWnd->GetCompanionText(KUiParadeItem::D_INSIGHT)));
    EXPECT_EQ(tq::Tcvn3(u8"Loại: Nội Công"), Text(pWnd->GetCompanionText(KUiParadeItem::D_KIND)));
    EXPECT_EQ(tq::Tcvn3(u8"Nhóm: Tấng Công"), Text(pWnd->GetCompanionText(KUiParadeItem::D_GROUP)));
    EXPECT_EQ("TP: 22", Text(pWnd->GetCompanionText(KUiParadeItem::D_ATTRIBUTE_1)));
    EXPECT_EQ("NC: 24", Text(pWnd->GetCompanionText(KUiParadeItem::D_ATTRIBUTE_3)));
    // Level 29 has the limit 60320, the same as in the companion window.
    EXPECT_EQ("1234/60320", BarText(pWnd));
    EXPECT_STREQ("\\spr\\npcres\\wolf\\stand.spr", pWnd->GetCompanionPicture()->GetImageFile());
    EXPECT_FALSE(pWnd->GetCompanionPicture()->IsVisible());
    EXPECT_FALSE(pWnd->GetCompanionText(KUiParadeItem::D_NAME)->IsVisible());
}

// Level 99 is the last valid one and is shown as 100 with a full bar. With 100 both texts must be
// emptied, not left from the record before, as the same window is filled again.
TEST_F(EquipmentView, TheCompanionsTopLevelFillsTheBar)
{
    KUiParadeItem* pWnd = View(Record(99));
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ("MAX", BarText(pWnd));
    EXPECT_EQ(tq::Tcvn3(u8"Cấp 100"), Text(pWnd->GetCompanionText(KUiParadeItem::D_LEVEL)));
    View(Record(100));
    EXPECT_EQ("", BarText(pWnd));
    EXPECT_EQ("", Text(pWnd->GetCompanionText(KUiParadeItem::D_LEVEL)));
}

// No privileged account is set: the detailed figures are never part of the window.
TEST_F(EquipmentView, AnEmptyPrivilegedAccountNeverShowsTheDetailedFigures)
{
    KUiParadeItem* pWnd = View(Record(29));
    ASSERT_NE(nullptr, pWnd);
    // No parent means the block was never attached to the window, which is stronger than being
    // hidden.
    EXPECT_EQ(nullptr, pWnd->GetPrivilegedBlock()->GetParent());
    EXPECT_EQ(nullptr, pWnd->GetAccountInfo()->GetParent());
    EXPECT_EQ("", Text(pWnd->GetAccountInfo()));
    // With the account name empty as well, a plain comparison of the two names would match; the
    // block must stay out even so.
    g_AccountName[0] = 0;
    View(Record(29));
    EXPECT_EQ(nullptr, pWnd->GetPrivilegedBlock()->GetParent());
}

TEST_F(EquipmentView, TheStaffsAccountSeesTheDetailedFigures)
{
    // Names the account that SetUp put into g_AccountName, and is written before the window is
    // opened.
    WriteLooseFile("\\config.ini", "[Staff]\r\nPrivilegedAccountName=demo\r\n");
    KUiViewEquipment record = Record(29);
    std::snprintf(record.szText, sizeof record.szText, "acc demo2");
    record.nBase[0] = 31;
    record.nValue[0] = 5;
    record.nValue[5] = 7;
    KUiParadeItem* pWnd = View(record);
    ASSERT_NE(nullptr, pWnd);
    EXPECT_TRUE(pWnd->GetPrivilegedBlock()->IsVisible());
    EXPECT_EQ("acc demo2", Text(pWnd->GetAccountInfo()));
    // The 2500 that Record puts at index 17, shortened to thousands.
    EXPECT_EQ("HP 2.5k", Text(pWnd->GetFirstItem(0)));
    EXPECT_EQ(tq::Tcvn3(u8"Sức mạnh : 31"), Text(pWnd->GetFirstItem(2)));
    // The first value is padded to two digits, 5 becoming "05%"; the sixth is shown with a minus
    // sign, 7 becoming "-7%".
    EXPECT_EQ(tq::Tcvn3(u8"Ph.Thủ 05%"), Text(pWnd->GetSecondItem(0)));
    EXPECT_EQ(tq::Tcvn3(u8"Phục Hồi -7%"), Text(pWnd->GetSecondItem(5)));
}

TEST_F(EquipmentView, ClosingEndsTheViewing)
{
    KUiParadeItem* pWnd = View(Record(29));
    ASSERT_NE(nullptr, pWnd);
    // Drops the requests made while opening, so the closing request must be the only one logged.
    ops.clear();
    Click(pWnd, pWnd->GetCloseButton());
    EXPECT_EQ(nullptr, KUiParadeItem::GetIfVisible());
    EXPECT_EQ((std::vector<std::string>{std::to_string(COP_CLEAR_EQUIPMENT_VIEW) + " 0 0"}), ops);
    Notify(CORENOTIFY_VIEW_EQUIPMENT, 0, 0);
    ASSERT_NE(nullptr, KUiParadeItem::GetIfVisible()) << "a notification without a record only shows the window";
    // The name of the player viewed before must not come back.
    EXPECT_EQ("", Text(KUiParadeItem::GetIfVisible()->GetText(KUiParadeItem::T_NAME)));
}
