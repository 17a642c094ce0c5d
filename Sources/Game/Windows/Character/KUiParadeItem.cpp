/*
 * Shows another player's equipment, companion and skills in a single shared window. OpenWindow
 * creates the window if there is none, reloads its layout, shows it and then decodes the view
 * record through Fill. Most figures come from the record, read as a flat array of ints, while the
 * player's names and the worn items are asked from the core. Extra figures appear only for a
 * privileged account. Closing the window also tells the core to drop the viewed equipment.
 */
#include "KUiParadeItem.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "AppShells.h"
#include "CompanionTables.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "LaunchGlobals.h"
#include "PrivilegedAccount.h"
#include "SchemeLayout.h"
#include "SeriesIcons.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiParadeItem* KUiParadeItem::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiParadeItem.ini";
// Indexed by the T_ values, so the order has to follow that enum; kCompanionSections follows the
// D_ values in the same way.
const char* const kTextSections[KUiParadeItem::T_COUNT] = {"Name",     "Title",    "Tong",    "WorldRank",
                                                           "PKValue",  "Prestige", "MateName"};
const char* const kCompanionSections[KUiParadeItem::D_COUNT] = {
    "DH_Title_Name",       "DH_Title_Level",      "DH_Title_ThanMat",    "DH_Title_LinhNgo",
    "DH_Title_TYPE",       "DH_Title_TYPE_PK",    "DH_Title_ThuocTinh0", "DH_Title_ThuocTinh1",
    "DH_Title_ThuocTinh2", "DH_Title_ThuocTinh3"};
const char kFactionPicture[] = "\\spr\\Ui3\\UiTeamManageBar\\%d.spr";
const char kRebirthPicture[] = "\\Spr\\UI3\\Npc\\fill_flash_%d.spr";
constexpr KTcvn3Text kNoTong(u8"Bang Hội: ?");

// The companion's pieces, and those of them whose grades stand a little lower.
const int kFirstCompanionBox = 17;
const int kLowerTierBox = 22;

// Fields of the view record.
const int kPlayerId = 8;
const int kLife = 17;
const int kMana = 18;
const int kStrength = 13;
const int kResistances = 19;
const int kReductions = 24;
const int kSkillIds = 29;
const int kSkillLevels = 39;
const int kSeriesGroup = 49;
const int kTemplateKind = 50;
const int kInsightIntimacy = 51;
const int kLevelExperience = 52;
const int kStrengthDexterity = 53;
const int kVitalityEnergy = 54;
// Level and experience share one int: 230004567 is level 23 with 4567 experience.
const int kLevelUnit = 10000000;
// Two numbers share one int, each low part staying under 10000: 1200085 holds 120 and 85.
const int kPairUnit = 10000;
const int kLineOfTemplate = 2;

// Only life and mana are printed in thousands from here; the four null entries are covered by
// kBaseFormats.
const char* const kFirstFormats[PARADE_FIRST_ITEMS] = {"HP %0.1fk", "MP %0.1fk", nullptr, nullptr, nullptr, nullptr};
constexpr KTcvn3Text<24> kBaseFormats[4] = {u8"Sức mạnh : %d", u8"Thân pháp: %d", u8"Sinh khí : %d", u8"Nội công : %d"};
constexpr KTcvn3Text<24> kSecondFormats[PARADE_SECOND_ITEMS] = {
    u8"Ph.Thủ %02d%%",   u8"Kh.Độc %02d%%",   u8"K.Băng %02d%%",    u8"Kh.Hỏa %02d%%",    u8"Kh.Lôi %02d%%",
    u8"Phục Hồi %02d%%", u8"TrúngĐộc %02d%%", u8"Làm Chậm %02d%%", u8"Bị Bỏng  %02d%%", u8"Choáng   %02d%%"};
constexpr KTcvn3Text kLevel(u8"Cấp %d");

// The player's own account is the staff's, with the core there.
bool IsPrivileged()
{
    return g_pCoreShell && g_IsPrivilegedAccount(g_AccountName);
}

// The format must hold exactly one int conversion; text beyond 95 bytes is cut off.
void SetFormatted(KWndText& text, const char* pszFormat, int nValue)
{
    char sz[96];
    std::snprintf(sz, sizeof sz, pszFormat, nValue);
    text.SetText(sz, -1);
}
}

KUiParadeItem::KUiParadeItem() : m_bPrivileged(false)
{
}

// Clears the shared pointer however the window is destroyed, so the next OpenWindow creates a new
// one instead of using a dead object.
KUiParadeItem::~KUiParadeItem()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

// The layout is loaded at every opening and empties the grade texts, so Fill has to come after it.
// Without a record the window opens unfilled; null is returned only when the allocation fails.
KUiParadeItem* KUiParadeItem::OpenWindow(const KUiViewEquipment* pRecord)
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiParadeItem;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    s_pSelf->LoadLayout();
    s_pSelf->BringToTop();
    UiPlaySoundByIndex(0);
    s_pSelf->Show();
    if (pRecord)
        s_pSelf->Fill(*pRecord);
    return s_pSelf;
}

// The core is told whether the window is destroyed or just closed, but not when there was no
// window at all.
void KUiParadeItem::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    g_CloseInstance(s_pSelf, bDestroy);
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_CLEAR_EQUIPMENT_VIEW, 0, 0, 0);
}

KUiParadeItem* KUiParadeItem::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiParadeItem::Initialize()
{
    for (KWndText256& text : m_Texts)
        AddChild(&text);
    AddChild(&m_FactionIcon);
    AddChild(&m_TransLife);
    AddChild(&m_Close);
    for (int i = 0; i < EQUIP_BOX_COUNT; ++i)
    {
        AddChild(&m_Boxes[i]);
        m_Boxes[i].SetObjectGenre(UOG_ITEM);
        m_Boxes[i].SetContainerId(UOC_EQUIPMENT);
        AddChild(&m_Tiers[i]);
    }
    for (int i = 0; i < PARADE_SKILL_COUNT; ++i)
    {
        AddChild(&m_SkillBoxes[i]);
        AddChild(&m_SkillLevels[i]);
    }
    AddChild(&m_CompanionPicture);
    AddChild(&m_CompanionSeries);
    AddChild(&m_CompanionBarBg);
    AddChild(&m_CompanionBar);
    for (KWndText32& text : m_Companion)
        AddChild(&text);
    // Taken once, because it decides whether the extra children are added at all. A window created
    // without them never gets them later; it must be destroyed and opened again.
    m_bPrivileged = IsPrivileged();
    if (m_bPrivileged)
    {
        AddChild(&m_Block);
        AddChild(&m_TextBox1);
        for (KWndText32& text : m_FirstItems)
            AddChild(&text);
        AddChild(&m_TextBox2);
        for (KWndText32& text : m_SecondItems)
            AddChild(&text);
        AddChild(&m_AccInfo);
    }
    g_AddTopWindow(this, WL_NORMAL);
}

// Can run repeatedly on the same window. If the layout can't be loaded, it returns before touching
// a control, so the earlier placement stays.
void KUiParadeItem::LoadLayout()
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile))
        return;
    if (g_IsScreen800x600())
    {
        // Overrides the position before Init reads it; after Init it would have no effect.
        ini.WriteString("Main", "Top", "90");
        ini.WriteString("Main", "Left", "150");
    }
    Init(&ini, "Main");
    for (int i = 0; i < T_COUNT; ++i)
        m_Texts[i].Init(&ini, kTextSections[i]);
    m_FactionIcon.Init(&ini, "FactionIcon");
    m_TransLife.Init(&ini, "TransLife");
    m_Close.Init(&ini, "Close");
    int nTierLeft = -2, nTierTop = 35, nTierTop2 = 38;
    ini.GetInteger("ItemBoxTier", "Left", -2, &nTierLeft);
    ini.GetInteger("ItemBoxTier", "Top", 35, &nTierTop);
    ini.GetInteger("ItemBoxTier", "Top2", 38, &nTierTop2);
    for (int i = 0; i < EQUIP_BOX_COUNT; ++i)
    {
        KWndObjectBox& box = m_Boxes[i];
        KWndText32& tier = m_Tiers[i];
        box.Init(&ini, g_EquipBoxTable[i].pszSection);
        // The grade texts share one section and so start at the same place; those of the companion
        // boxes are moved next to their box below.
        tier.Init(&ini, "ItemBoxTier");
        tier.SetText("", 0);
        tier.Hide();
        // The boxes before 17 stop here, their grade texts left empty and hidden.
        if (i < kFirstCompanionBox)
            continue;
        box.EnablePickPut(false);
        box.Show();
        int x = 0, y = 0;
        box.GetPosition(&x, &y);
        // The offsets count from the box. With the defaults, a box at (100, 50) has its grade at
        // (98, 85), or at (98, 88) from box 22 on.
        tier.SetPosition(x + nTierLeft, y + (i >= kLowerTierBox ? nTierTop2 : nTierTop));
        tier.Show();
    }
    // These controls are set up for every account, even where they were never added as children;
    // FillPrivileged decides whether they show.
    m_Block.Init(&ini, "Box1");
    m_TextBox1.Init(&ini, "TextBox1");
    m_TextBox2.Init(&ini, "TextBox2");
    m_AccInfo.Init(&ini, "AccInfo");
    char szSection[32];
    for (int i = 0; i < PARADE_FIRST_ITEMS; ++i)
    {
        std::snprintf(szSection, sizeof szSection, "Box1Item%d", i + 1);
        m_FirstItems[i].Init(&ini, szSection);
    }
    for (int i = 0; i < PARADE_SECOND_ITEMS; ++i)
    {
        std::snprintf(szSection, sizeof szSection, "Box2Item%d", i + 1);
        m_SecondItems[i].Init(&ini, szSection);
    }
    m_CompanionPicture.Init(&ini, "DH_ImgDongHanh");
    m_CompanionSeries.Init(&ini, "DH_ImgSeries");
    m_CompanionBarBg.Init(&ini, "DH_Bar_Exp_BG");
    m_CompanionBar.Init(&ini, "DH_Bar_Exp");
    for (int i = 0; i < D_COUNT; ++i)
        m_Companion[i].Init(&ini, kCompanionSections[i]);
    for (KWndWindow* pWnd : {static_cast<KWndWindow*>(&m_CompanionPicture), static_cast<KWndWindow*>(&m_CompanionSeries),
                             static_cast<KWndWindow*>(&m_CompanionBarBg), static_cast<KWndWindow*>(&m_CompanionBar)})
        pWnd->Hide();
    for (KWndText32& text : m_Companion)
        text.Hide();
    int nLevelLeft = -2, nLevelTop = 36;
    ini.GetInteger("Skill_Level", "Left", -2, &nLevelLeft);
    ini.GetInteger("Skill_Level", "Top", 36, &nLevelTop);
    for (int i = 0; i < PARADE_SKILL_COUNT; ++i)
    {
        m_SkillBoxes[i].Init(&ini, "Skill_Icon");
        m_SkillBoxes[i].EnablePickPut(false);
        m_SkillLevels[i].Init(&ini, "Skill_Level");
        std::snprintf(szSection, sizeof szSection, "DH_Skill_%d", i);
        // The default grid has five skills to a row, 51 apart and rows 54 apart: skill 7 lands at
        // (341, 380) and its level text, by default, at (339, 416). The skill's own section can
        // replace either coordinate.
        int x = 239 + 51 * (i % 5), y = 326 + 54 * (i / 5);
        ini.GetInteger(szSection, "Left", x, &x);
        ini.GetInteger(szSection, "Top", y, &y);
        m_SkillBoxes[i].SetPosition(x, y);
        m_SkillLevels[i].SetPosition(x + nLevelLeft, y + nLevelTop);
    }
}

// Filling from a view record ------------------------------------------------------------------------

void KUiParadeItem::Fill(const KUiViewEquipment& record)
{
    // The field constants count ints from the start of the record, so any change to the layout of
    // KUiViewEquipment has to be carried over to them.
    const int* f = reinterpret_cast<const int*>(&record);
    FillPlayer(static_cast<unsigned>(f[kPlayerId]));
    FillPrivileged(record);
    FillCompanion(f);
    FillSkills(f);
    FillEquipment();
}

// Only the player's id comes from the record; the rest is asked from the core. Without the core
// the texts keep what they had.
void KUiParadeItem::FillPlayer(unsigned uPlayerId)
{
    if (!g_pCoreShell)
        return;
    KUiNpcBaseInfo info = {};
    g_pCoreShell->GetGameData(GDC_NPC_BASE_INFO, &info, uPlayerId, 0);
    // Ends each string within its array, whatever the core wrote, before it is used as text.
    info.szName[sizeof info.szName - 1] = 0;
    info.szTongName[sizeof info.szTongName - 1] = 0;
    info.szSecondName[sizeof info.szSecondName - 1] = 0;
    info.szRankTitle[sizeof info.szRankTitle - 1] = 0;
    m_Texts[T_NAME].SetText(info.szName, -1);
    m_Texts[T_WORLD_RANK].SetRankText(info.nWorldRank, false);
    // Another player's record carries no PK value or prestige: those texts stay empty.
    m_Texts[T_PK_VALUE].SetText("", 0);
    m_Texts[T_PRESTIGE].SetText("", 0);
    m_Texts[T_MATE_NAME].SetText(info.szSecondName, -1);
    m_Texts[T_TITLE].SetText(info.szRankTitle, -1);
    m_Texts[T_TONG].SetText(info.szTongName[0] ? info.szTongName : kNoTong.c_str(), -1);
    char sz[64];
    std::snprintf(sz, sizeof sz, kFactionPicture, info.nFactionId);
    m_FactionIcon.SetImage(IMAGE_TYPE_SPRITE, sz, false);
    // The count picks the sprite, so 2 loads fill_flash_2.spr; with none the icon is hidden, as
    // the window may still show the last player's.
    if (info.nRebirthCount > 0)
    {
        std::snprintf(sz, sizeof sz, kRebirthPicture, info.nRebirthCount);
        m_TransLife.SetImage(IMAGE_TYPE_SPRITE, sz, false);
        m_TransLife.Show();
    }
    else
        m_TransLife.Hide();
}

void KUiParadeItem::FillPrivileged(const KUiViewEquipment& record)
{
    KWndWindow* const apBlock[] = {&m_Block, &m_TextBox1, &m_TextBox2, &m_AccInfo};
    // The flag tells that the controls were added as children, the call that the account qualifies
    // right now; both must hold.
    const bool bShow = m_bPrivileged && IsPrivileged();
    for (KWndWindow* pWnd : apBlock)
        bShow ? pWnd->Show() : pWnd->Hide();
    for (KWndText32& text : m_FirstItems)
        bShow ? text.Show() : text.Hide();
    for (KWndText32& text : m_SecondItems)
        bShow ? text.Show() : text.Hide();
    if (!bShow)
        return;
    // One byte longer than the field and zeroed, so the text ends even when the record fills its
    // array to the last byte.
    char szText[sizeof record.szText + 1] = {};
    std::memcpy(szText, record.szText, sizeof record.szText);
    m_AccInfo.SetText(szText, -1);
    char sz[64];
    const int* f = reinterpret_cast<const int*>(&record);
    for (int i = 0; i < 2; ++i)
    {
        // 12345 becomes "HP 12.3k".
        std::snprintf(sz, sizeof sz, kFirstFormats[i], f[i == 0 ? kLife : kMana] / 1000.0);
        m_FirstItems[i].SetText(sz, -1);
    }
    // Slots 0 and 1 hold life and mana, so the four base attributes, fields 13 to 16, go into
    // slots 2 to 5.
    for (int i = 0; i < 4; ++i)
        SetFormatted(m_FirstItems[2 + i], kBaseFormats[i].c_str(), f[kStrength + i]);
    for (int i = 0; i < 5; ++i)
    {
        SetFormatted(m_SecondItems[i], kSecondFormats[i].c_str(), f[kResistances + i]);
        // The sign is turned for display: a stored -25 reads 25%, and -5 reads 05%.
        SetFormatted(m_SecondItems[5 + i], kSecondFormats[5 + i].c_str(), -f[kReductions + i]);
    }
}

// Empties everything first, so a player without a companion doesn't show the one viewed before.
// Level -1 resets the experience bar.
void KUiParadeItem::FillCompanion(const int* f)
{
    for (KWndText32& text : m_Companion)
        text.SetText("", 0);
    m_CompanionPicture.ClearImage();
    m_CompanionSeries.ClearImage();
    g_ShowCompanionExperience(m_CompanionBar, -1, 0);
    const int nTemplate = f[kTemplateKind] / kPairUnit;
    if (nTemplate <= 0)
        return;
    KCompanionLook look = {};
    if (g_ReadCompanionLook(nTemplate + kLineOfTemplate, &look))
    {
        m_CompanionPicture.SetImage(IMAGE_TYPE_SPRITE, look.szPicture, false);
        m_Companion[D_NAME].SetText(look.szName, -1);
    }
    if (const char* pszIcon = g_SeriesIcon(f[kSeriesGroup] / kPairUnit))
        m_CompanionSeries.SetImage(IMAGE_TYPE_SPRITE, pszIcon, false);
    const int nLevel = f[kLevelExperience] / kLevelUnit;
    // The stored level counts from 0 and is shown one higher, so 23 reads as 24. Above the top
    // level, neither the level text nor the bar is filled.
    if (nLevel <= COMPANION_TOP_LEVEL)
    {
        SetFormatted(m_Companion[D_LEVEL], kLevel.c_str(), nLevel + 1);
        char sz[32];
        // Reads back the text just set, so the tooltip repeats the same wording.
        m_Companion[D_LEVEL].GetText(sz, sizeof sz);
        m_Companion[D_LEVEL].SetToolTipText(sz, -1);
        g_ShowCompanionExperience(m_CompanionBar, nLevel, f[kLevelExperience] % kLevelUnit);
    }
    // The values are matched to the members by position, so their order must follow the
    // declaration of KCompanionFigures. Mind the first two: the low part of the int comes before
    // the high part.
    const KCompanionFigures figures = {
        f[kInsightIntimacy] % kPairUnit, f[kInsightIntimacy] / kPairUnit, f[kTemplateKind] % kPairUnit,
        f[kSeriesGroup] % kPairUnit,
        {f[kStrengthDexterity] / kPairUnit, f[kStrengthDexterity] % kPairUnit, f[kVitalityEnergy] / kPairUnit,
         f[kVitalityEnergy] % kPairUnit}};
    g_ShowCompanionFigures(&m_Companion[D_INTIMACY], figures);
}

void KUiParadeItem::FillSkills(const int* f)
{
    // Each slot is cleared before the test, so one without a positive id and level ends up empty
    // rather than keeping an old skill.
    for (int i = 0; i < PARADE_SKILL_COUNT; ++i)
    {
        m_SkillBoxes[i].Clear();
        m_SkillLevels[i].SetText("", 0);
        const int nSkill = f[kSkillIds + i], nLevel = f[kSkillLevels + i];
        if (nSkill <= 0 || nLevel <= 0)
            continue;
        m_SkillBoxes[i].SetObject(UOG_SKILL_LISTED, nSkill, 1, 1);
        m_SkillLevels[i].SetPlainIntText(nLevel);
    }
}

void KUiParadeItem::FillEquipment()
{
    // Cleared before the core is checked, so the last player's items go even when no new ones can
    // be fetched.
    for (int i = 0; i < EQUIP_BOX_COUNT; ++i)
    {
        m_Boxes[i].Clear();
        m_Tiers[i].SetText("", 0);
    }
    if (!g_pCoreShell)
        return;
    KUiObjectEntry entries[EQUIP_BOX_COUNT] = {};
    const int nCount = g_pCoreShell->GetGameData(GDC_VIEWED_EQUIPMENT, entries, 0, 0);
    // The returned count is bounded by the array, so a larger one can't lead past the entries.
    for (int i = 0; i < nCount && i < EQUIP_BOX_COUNT; ++i)
    {
        const KUiObjectEntry& entry = entries[i];
        // nY is the box number and comes from the core; both ends are checked before it indexes
        // m_Boxes and m_Tiers.
        if (entry.nGenre == UOG_NONE || entry.nY < 0 || entry.nY >= EQUIP_BOX_COUNT)
            continue;
        m_Boxes[entry.nY].SetObject(entry.nGenre, entry.nId, entry.nWidth, entry.nHeight);
        if (entry.nY < kFirstCompanionBox)
            continue;
        // A negative sum leaves the grade text empty. Otherwise half the sum is shown, so 7 reads
        // 3.5.
        const int nSum = g_CompanionItemGradeSum(entry.nId);
        if (nSum < 0)
            continue;
        char sz[32];
        std::snprintf(sz, sizeof sz, "%0.1f", nSum / 2.0);
        m_Tiers[entry.nY].SetText(sz, -1);
    }
}

// Messages and painting ----------------------------------------------------------------------------------

int KUiParadeItem::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK && wParam == reinterpret_cast<std::uintptr_t>(&m_Close))
    {
        // This may destroy the window itself, so the handler returns at once without touching a
        // member.
        CloseWindow(true);
        return 1;
    }
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}

// The animations move one step per paint and stand still while their picture is hidden.
void KUiParadeItem::PaintWindow()
{
    KWndShowAnimate::PaintWindow();
    if (m_CompanionPicture.IsVisible())
        m_CompanionPicture.NextFrame();
    if (m_TransLife.IsVisible())
        m_TransLife.NextFrame();
}
