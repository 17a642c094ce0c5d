/*
 * Shows the companion's state as the core reports it and turns clicks into requests to the core.
 * Refresh pulls equipment, counters and skills together, while UpdateEquipSlot changes one box
 * alone. Switching companions takes several steps: OnSelect asks for the list, UpdateData stores
 * the text when it arrives, ShowCompanionMenu parses it into a popup menu, and WndProc sends the
 * key of the chosen entry. That path shares m_szList, m_uListTick, m_bListPending and m_anKeys.
 * Most methods use g_pCoreShell unchecked and rely on OpenWindow, Refresh or WndProc having tested
 * it.
 */
#include "KUiDongHanh.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "AppShells.h"
#include "CompanionTables.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "EquipmentBoxes.h"
#include "KIniFile.h"
#include "KUiSession.h"
#include "KUiSkillData.h"
#include "PlayerSheetRecords.h"
#include "PopupMenu.h"
#include "SeriesIcons.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiMessages.h"
#include "UiObjectServices.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

KUiDongHanh* KUiDongHanh::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "\\Ui\\Ui3\\UiDongHanh.ini";
// Indexed by LABEL, as kButtonSections is by BUTTON: a change of order in either enum must be made
// here as well.
const char* const kTextSections[KUiDongHanh::T_COUNT] = {
    "Title_Name",         "Title_ThanMat",      "Title_LinhNgo",      "Title_TYPE",        "Title_TYPE_PK",
    "Title_ThuocTinh_0", "Title_ThuocTinh_1", "Title_ThuocTinh_2", "Title_ThuocTinh_3"};
const char* const kButtonSections[KUiDongHanh::B_COUNT] = {"Button_TrucXuat", "Button_TangQua", "Button_TrieuHoi",
                                                           "Select_DongHanh"};
// The companion's general command and its requests.
const int kCompanionCommand = 27;
// These go out as the nAction of Request. Only kChoose carries a value, the key of the chosen
// companion; the others send 0.
const int kDismiss = 1;
const int kGift = 2;
const int kSummon = 3;
const int kListRequest = 4;
const int kChoose = 5;
const unsigned kGiftIntervalMs = 1000;
const unsigned kListFreshMs = 30000;
const unsigned kRequestWaitMs = 5000;
const char kListPrefix[] = "select:";

// Boxes below this stand for the player's own equipment, which the status window shows.
const int kFirstCompanionBox = 16;
// The companion box that each skill slot carries, by slot.
const int kSlotBoxes[COMPANION_SKILL_COUNT] = {17, 23, 24, 25, 26, 19, 18, 21, 22, 20};
// A grade sum from this on is shown whole.
const int kWholeGradeFrom = 20;

// Values of the companion counters (data query 96).
enum
{
    // Each name is a position in KUiPlayerCounters::an, so the order must stay that of the core's
    // data.
    C_ID, C_KIND, C_SERIES, C_GROUP, C_LEVEL, C_EXPERIENCE, C_INTIMACY, C_COMPREHENSION,
    C_STRENGTH, C_DEXTERITY, C_VITALITY, C_ENERGY
};
// The first line of "\settings\NpcS.txt" that holds a companion is that of id 1.
const int kFirstCompanionLine = 3;
const int kLineOfId = 2;

// Portrait placement: the frame it is centred in.
const int kPortraitWidth = 67;
const int kPortraitHeight = 57;
const int kPortraitLeft = 20;
const int kPortraitTop = 40;

// The companion menu's place beside its button.
const int kMenuLeft = -100;
const int kMenuDown = 18;
const int kMenuNameLength = 40;
const int kMenuLevelMin = 1;
const int kMenuLevelMax = 100;
const int kMenuIdMax = 9999;

const int kBackToBag = -1;

constexpr KTcvn3Text kNameFormat(u8"%s [cấp %d]");
constexpr KTcvn3Text kMenuCurrent(u8"Cấp %02d %.40s*");
constexpr KTcvn3Text kMenuOther(u8"Cấp %02d %.40s");

void Request(int nAction, int nValue)
{
    g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kCompanionCommand, nAction, nValue);
}

// One number of the list: digits with an optional sign, at least one digit.
bool ReadNumber(const char*& p, int& nValue)
{
    char* pEnd = nullptr;
    // strtol would skip leading blanks, so the first character is tested beforehand. A sign
    // without digits passes this test, but then strtol converts nothing and leaves pEnd at p. The
    // caller's p moves only on success.
    if (!(*p == '-' || *p == '+' || (*p >= '0' && *p <= '9')))
        return false;
    const long n = std::strtol(p, &pEnd, 10);
    if (pEnd == p || !(pEnd[-1] >= '0' && pEnd[-1] <= '9'))
        return false;
    nValue = static_cast<int>(n);
    p = pEnd;
    return true;
}

struct KListGroup
{
    int nKey, nCompanion, nLevel;
};

// The current entry and the groups of a list; false for any malformed part.
bool ParseList(const char* pszList, int& nCurrent, KListGroup* pGroups, int& nCount)
{
    // The text is the current entry's number followed by groups of key, companion and level.
    // "2,7,5,10,9,6,20" gives nCurrent 2 and the groups (7, 5, 10) and (9, 6, 20). "0" alone is
    // valid with no groups; an empty text is not.
    const char* p = pszList;
    nCount = 0;
    if (!ReadNumber(p, nCurrent))
        return false;
    while (*p)
    {
        // Text left over after the last group that fits makes the whole list invalid; it is not
        // cut short.
        if (nCount == COMPANION_LIST_GROUPS)
            return false;
        KListGroup& group = pGroups[nCount];
        for (int* pValue : {&group.nKey, &group.nCompanion, &group.nLevel})
        {
            if (*p != ',')
                return false;
            ++p;
            if (!ReadNumber(p, *pValue))
                return false;
        }
        // A key of 0 is accepted here and marks an entry that the menu leaves out.
        if (group.nKey < 0 || group.nCompanion > kMenuIdMax || group.nLevel < kMenuLevelMin ||
            group.nLevel > kMenuLevelMax)
            return false;
        ++nCount;
    }
    // The current entry counts from one, so it may equal the number of groups; 0 names none of
    // them.
    return nCurrent <= nCount;
}
}

KUiDongHanh::KUiDongHanh()
    : m_bPortraitPlaced(false), m_szList(), m_uListTick(0), m_bListPending(false), m_uRequestTick(0),
      m_uGiftTick(0), m_bGiftSent(false), m_anKeys()
{
    AddChild(&m_DualStatus);
    AddChild(&m_Title);
    AddChild(&m_Close);
    AddChild(&m_Portrait);
    AddChild(&m_SeriesIcon);
    AddChild(&m_TitleEquipment);
    AddChild(&m_TitleSkills);
    AddChild(&m_TitleNote);
    AddChild(&m_ExpCaption);
    AddChild(&m_ExpBarBg);
    AddChild(&m_ExpBar);
    for (KWndText32& text : m_Texts)
        AddChild(&text);
    for (KWndLabeledButton& button : m_Buttons)
        AddChild(&button);
    for (int i = 0; i < COMPANION_SKILL_COUNT; ++i)
    {
        AddChild(&m_SkillBoxes[i]);
        AddChild(&m_SkillLevels[i]);
    }
    for (int i = 0; i < EQUIP_BOX_COUNT; ++i)
    {
        AddChild(&m_Boxes[i]);
        AddChild(&m_Tiers[i]);
        // Genre and container mark the boxes as places of the player's equipment, and box i stands
        // for equipment position i.
        m_Boxes[i].SetObjectGenre(UOG_ITEM);
        m_Boxes[i].SetContainerId(UOC_EQUIPMENT);
    }
}

KUiDongHanh::~KUiDongHanh()
{
    // A window deleted because its layout failed to load was never stored in s_pSelf, so the
    // pointer is cleared only when it names this object.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiDongHanh* KUiDongHanh::OpenWindow()
{
    if (!g_pCoreShell)
        return nullptr;
    if (!s_pSelf)
    {
        KUiDongHanh* pWnd = new (std::nothrow) KUiDongHanh;
        if (!pWnd)
            return nullptr;
        if (!pWnd->LoadScheme())
        {
            delete pWnd;
            return nullptr;
        }
        // Stored only once the layout has loaded, so a failed attempt leaves no half-made instance
        // and the next call tries again.
        s_pSelf = pWnd;
        g_AddTopWindow(s_pSelf, WL_NORMAL);
    }
    UiPlaySoundByIndex(0);
    // A list still on its way from before is then stored without popping up a menu nobody asked
    // for in this session.
    s_pSelf->m_bListPending = false;
    s_pSelf->Refresh();
    s_pSelf->BringToTop();
    s_pSelf->Show();
    return s_pSelf;
}

void KUiDongHanh::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiDongHanh* KUiDongHanh::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

// The layout -------------------------------------------------------------------------------------

bool KUiDongHanh::LoadScheme()
{
    KIniFile ini;
    if (!ini.Load(kLayoutFile))
        return false;
    Init(&ini, "Main");
    m_DualStatus.Init(&ini, "OpenDualStatus");
    m_Title.Init(&ini, "Title");
    m_Close.Init(&ini, "CloseBtn");
    m_Portrait.Init(&ini, "ImgDongHanh");
    m_SeriesIcon.Init(&ini, "ImgSeries");
    m_TitleEquipment.Init(&ini, "Title_TrangBi");
    m_TitleSkills.Init(&ini, "Title_KyNang");
    m_TitleNote.Init(&ini, "Title_GhiChu");
    m_ExpCaption.Init(&ini, "Title_Exp");
    m_ExpBar.Init(&ini, "Bar_Exp");
    m_ExpBarBg.Init(&ini, "Bar_Exp_BG");
    for (int i = 0; i < T_COUNT; ++i)
        m_Texts[i].Init(&ini, kTextSections[i]);
    for (int i = 0; i < B_COUNT; ++i)
        m_Buttons[i].Init(&ini, kButtonSections[i]);
    for (int i = 0; i < EQUIP_BOX_COUNT; ++i)
    {
        m_Boxes[i].Init(&ini, "ItemBox");
        m_Tiers[i].Init(&ini, "ItemBoxTier");
        // The lower boxes still receive objects in UpdateAllEquipment; they are merely hidden,
        // which keeps the box index equal to the equipment position.
        if (i < kFirstCompanionBox)
        {
            m_Boxes[i].Hide();
            m_Tiers[i].Hide();
        }
    }
    // Must follow the loop above: all boxes read the same two sections, and only this call gives
    // the companion boxes places of their own.
    PlaceSkillSlots(ini);
    m_DualStatus.CheckButton(g_pCoreShell->OperationRequest(COP_GET_UI_VALUE_3, 0, 0, 0) != 0);
    return true;
}

// Two rows of five skills, each with its companion place above it.
void KUiDongHanh::PlaceSkillSlots(KIniFile& ini)
{
    int nStartX = 0, nStartY = 0, nPadX = 0, nPadY = 0, nGroupX = 0, nGroupY = 0, nItemX = 0, nItemY = 0;
    ini.GetInteger2("Skill_Setting", "Start", &nStartX, &nStartY);
    ini.GetInteger2("Skill_Setting", "Padding", &nPadX, &nPadY);
    ini.GetInteger2("Skill_Setting", "PaddingGroup", &nGroupX, &nGroupY);
    ini.GetInteger2("Skill_Setting", "PaddingItem", &nItemX, &nItemY);
    for (int k = 0; k < COMPANION_SKILL_COUNT; ++k)
    {
        const int r = k / 5, c = k % 5;
        // The last two columns are nudged by 1 and 3 pixels. Slot 8 is row 1, column 3: x =
        // nStartX + 3 * nPadX + nGroupX + 1 and y = nStartY + nGroupY, and its companion box is
        // 22.
        const int x = nStartX + c * nPadX + r * nGroupX + (c == 3 ? 1 : c == 4 ? 3 : 0);
        const int y = nStartY + r * nGroupY;
        m_SkillBoxes[k].Init(&ini, "Skill_Icon");
        m_SkillBoxes[k].EnablePickPut(false);
        m_SkillBoxes[k].SetPosition(x, y);
        m_SkillLevels[k].Init(&ini, "Skill_Level");
        m_SkillLevels[k].SetPosition(x - 2, y + 36);
        const int nBox = kSlotBoxes[k];
        const int xItem = x - nItemX, yItem = y - nItemY;
        m_Boxes[nBox].SetPosition(xItem, yItem + 2);
        m_Tiers[nBox].SetPosition(xItem - 2, yItem + 37);
    }
}

// The core's data ----------------------------------------------------------------------------------

void KUiDongHanh::Refresh()
{
    if (!g_pCoreShell)
        return;
    UpdateAllEquipment();
    // Zeroed beforehand, so that if the core fills in nothing the id is 0 and the window shows no
    // companion.
    KUiPlayerCounters counters = {};
    g_pCoreShell->GetGameData(GDC_PLAYER_COUNTERS, &counters, 0, 0);
    const int* c = counters.an;
    // SetPortrait sets an icon only when it finds one for the series, so the previous companion's
    // icon has to go first.
    m_SeriesIcon.ClearImage();
    SetPortrait(c[C_ID] + kLineOfId, c[C_LEVEL], c[C_SERIES]);
    // The caption carries no tip of its own.
    m_ExpCaption.SetToolTipText("", 0);
    // Without a companion the level is passed as -1, because 0 is a real level: the counter starts
    // at zero.
    g_ShowCompanionExperience(m_ExpBar, c[C_ID] > 0 ? c[C_LEVEL] : -1, c[C_EXPERIENCE]);
    const KCompanionFigures figures = {c[C_INTIMACY], c[C_COMPREHENSION], c[C_KIND], c[C_GROUP],
                                       {c[C_STRENGTH], c[C_DEXTERITY], c[C_VITALITY], c[C_ENERGY]}};
    // Only the address of the first label is passed, so the labels from T_INTIMACY to
    // T_ATTRIBUTE_3 must stay adjacent and in this order in LABEL.
    g_ShowCompanionFigures(&m_Texts[T_INTIMACY], figures);
    ShowSkills();
}

void KUiDongHanh::UpdateAllEquipment()
{
    KUiObjectEntry entries[EQUIP_BOX_COUNT + 1] = {};
    const int nCount = g_pCoreShell->GetGameData(GDC_EQUIPMENT, entries, 0, 0);
    // Tested before anything is cleared: a count that does not fit leaves the boxes and their
    // grades as they were.
    if (nCount > EQUIP_BOX_COUNT)
        return;
    for (int i = 0; i < EQUIP_BOX_COUNT; ++i)
    {
        m_Boxes[i].Clear();
        m_Tiers[i].SetText("", 0);
    }
    for (int i = 0; i < nCount; ++i)
    {
        const KUiObjectEntry& entry = entries[i];
        if (entry.nGenre == UOG_NONE || entry.nY < 0 || entry.nY >= EQUIP_BOX_COUNT)
            continue;
        // The box is chosen by the entry's position nY, not by its place in the array, so the
        // entries may come in any order and with gaps.
        m_Boxes[entry.nY].SetObject(entry.nGenre, entry.nId, entry.nWidth, entry.nHeight);
        SetTier(entry.nY, entry.nId);
    }
}

void KUiDongHanh::SetTier(int nBox, int nItemId)
{
    const int nSum = g_CompanionItemGradeSum(nItemId);
    const int t = nSum < 0 ? 0 : nSum;
    char sz[32];
    // The grade is half the sum. A sum of 7 shows "3.5", 19 shows "9.5" and 20 shows "10"; from
    // there the half is dropped, so 21 also shows "10". A negative sum counts as 0 and shows
    // "0.0".
    if (t < kWholeGradeFrom)
        std::snprintf(sz, sizeof sz, "%0.1f", t * 0.5);
    else
        std::snprintf(sz, sizeof sz, "%d", t / 2);
    m_Tiers[nBox].SetText(sz, -1);
}

void KUiDongHanh::UpdateEquipSlot(const KUiItemLocation& location, bool bAdd)
{
    // Uses nY as the box index, just as UpdateAllEquipment does, so both ways of filling a box
    // agree.
    const int nBox = location.nY;
    if (nBox < 0 || nBox >= EQUIP_BOX_COUNT)
        return;
    if (!bAdd)
    {
        // The piece has gone, and its grade with it.
        m_Boxes[nBox].Clear();
        m_Tiers[nBox].SetText("", 0);
        return;
    }
    m_Boxes[nBox].SetObject(location.nGenre, location.nId, location.nWidth, location.nHeight);
    SetTier(nBox, location.nId);
}

void KUiDongHanh::SetPortrait(int nLine, int nLevel, int nSeries)
{
    if (nLine < kFirstCompanionLine)
    {
        m_Portrait.ClearImage();
        m_Texts[T_NAME].SetText("", 0);
        return;
    }
    KCompanionLook look = {};
    if (!g_ReadCompanionLook(nLine, &look))
        return;
    m_Portrait.SetImage(IMAGE_TYPE_SPRITE, look.szPicture, false);
    char sz[128];
    // The counter's level starts at zero and the shown one at one: 9 is displayed as 10.
    std::snprintf(sz, sizeof sz, kNameFormat.c_str(), look.szName, nLevel + 1);
    m_Texts[T_NAME].SetText(sz, -1);
    if (const char* pszIcon = g_SeriesIcon(nSeries))
        m_SeriesIcon.SetImage(IMAGE_TYPE_SPRITE, pszIcon, false);
    KImageInfo info = {};
    if (m_bPortraitPlaced || !g_pRepresentShell ||
        !g_pRepresentShell->GetImageInfo(look.szPicture, &info, IMAGE_TYPE_SPRITE))
        return;
    // The position is worked out once, from the first portrait whose size can be read; later
    // portraits keep it.
    m_bPortraitPlaced = true;
    m_Portrait.SetFrameCount(info.frameCount);
    // Centres the picture in its frame. One of 51 by 41 lands at (67 - 51) / 2 + 20 = 28 and (57 -
    // 41) / 2 + 40 = 48.
    m_Portrait.SetPosition((kPortraitWidth - info.width) / 2 + kPortraitLeft,
                           (kPortraitHeight - info.height) / 2 + kPortraitTop);
}

void KUiDongHanh::ShowSkills()
{
    for (int i = 0; i < COMPANION_SKILL_COUNT; ++i)
    {
        m_SkillBoxes[i].Clear();
        m_SkillLevels[i].SetText("", 0);
    }
    KUiSkillData skills[COMPANION_SKILL_COUNT] = {};
    int nCount = g_pCoreShell->GetGameData(GDC_LISTED_SKILLS, skills, 0, 0);
    // More skills than slots counts as none, and the slots cleared above stay empty.
    if (nCount > COMPANION_SKILL_COUNT)
        nCount = 0;
    for (int i = 0; i < nCount; ++i)
    {
        // An id of 0 leaves its slot empty without moving the later skills up, because the slot
        // number also fixes the companion box beside it.
        if (skills[i].nSkillId == 0)
            continue;
        m_SkillBoxes[i].SetObject(UOG_SKILL_LISTED, skills[i].nSkillId, 1, 1);
        m_SkillLevels[i].SetPlainIntText(skills[i].nLevel);
    }
}

// The companion list ----------------------------------------------------------------------------------

void KUiDongHanh::UpdateData(const char* pszInfo)
{
    const size_t uPrefix = sizeof kListPrefix - 1;
    // Null or any text without the prefix drops the stored list, so the next click on the select
    // button cannot show it, and reloads the window from the core.
    if (!pszInfo || std::strncmp(pszInfo, kListPrefix, uPrefix) != 0)
    {
        m_szList[0] = 0;
        m_uListTick = 0;
        Refresh();
        return;
    }
    const char* pszList = pszInfo + uPrefix;
    // A list that does not fit with its terminating zero is dropped: the earlier one and its tick
    // stay. The request counts as answered either way, as the flag is cleared below.
    if (std::strlen(pszList) < sizeof m_szList)
    {
        std::strcpy(m_szList, pszList);
        m_uListTick = g_GetUiTickCount();
        // The menu opens only for a click still waiting in a visible window; otherwise the list is
        // just kept for the next click.
        if (IsVisible() && m_bListPending)
            ShowCompanionMenu();
    }
    m_bListPending = false;
}

void KUiDongHanh::ShowCompanionMenu()
{
    KListGroup groups[COMPANION_LIST_GROUPS] = {};
    int nCurrent = 0, nCount = 0;
    if (!ParseList(m_szList, nCurrent, groups, nCount))
        return;
    // Sized for all groups, though skipped ones may leave fewer items; nNumItem is set to the real
    // number at the end. The block is freed here only if no menu is shown, since PMF_OWNS_DATA
    // hands it over with the menu.
    auto* pMenu = static_cast<KPopupMenuData*>(std::malloc(PopupMenuDataSize(nCount)));
    if (!pMenu)
        return;
    g_InitPopupMenuData(pMenu, nCount);
    pMenu->uFlags |= PMF_OWNS_DATA;
    int nItems = 0;
    for (int i = 0; i < nCount; ++i)
    {
        m_anKeys[i] = groups[i].nKey;
        if (groups[i].nKey <= 0)
            continue;
        char szName[COMPANION_NAME_SIZE];
        // An unknown or empty name falls back to the companion number, such as "NPC 12".
        if (!g_ReadCompanionName(groups[i].nCompanion + kLineOfId, szName, sizeof szName) || !szName[0])
            std::snprintf(szName, sizeof szName, "NPC %d", groups[i].nCompanion);
        const bool bCurrent = i + 1 == nCurrent;
        KPopupMenuItem& item = pMenu->Items[nItems];
        std::snprintf(item.szText, sizeof item.szText, bCurrent ? kMenuCurrent.c_str() : kMenuOther.c_str(),
                      groups[i].nLevel, szName);
        item.nTextLen = static_cast<int>(std::strlen(item.szText));
        // The item carries its group index, not its menu row, so that it finds its key in
        // m_anKeys. With keys 7, 0, 9 the menu has two rows with ids 0 and 2, and if entry 3 is
        // current, nSelItem is row 1.
        item.uItemId = static_cast<unsigned>(i);
        if (bCurrent)
            pMenu->nSelItem = static_cast<std::int16_t>(nItems);
        ++nItems;
    }
    // Clears keys left by a longer earlier menu, so that an index past this list finds 0 and sends
    // nothing.
    for (int i = nCount; i < COMPANION_LIST_GROUPS; ++i)
        m_anKeys[i] = 0;
    if (nItems == 0)
    {
        std::free(pMenu);
        return;
    }
    pMenu->nNumItem = static_cast<std::int16_t>(nItems);
    int x = 0, y = 0;
    m_Buttons[B_SELECT].GetAbsolutePos(&x, &y);
    pMenu->nX = pMenu->nReqX = static_cast<std::int16_t>(x + kMenuLeft);
    pMenu->nY = pMenu->nReqY = static_cast<std::int16_t>(y + kMenuDown);
    g_ShowPopupMenu(pMenu, this, MENU_OWNER, 0);
}

void KUiDongHanh::OnSelect()
{
    const unsigned uNow = g_GetUiTickCount();
    // A stored list is reused for 30 seconds. If it arrived at tick 10000, a click at 39999 opens
    // the menu at once and one at 40000 asks again. The unsigned difference stays right when the
    // tick counter wraps past zero.
    if (m_uListTick != 0 && uNow - m_uListTick < kListFreshMs)
    {
        ShowCompanionMenu();
        return;
    }
    // While a request is unanswered, further clicks are ignored for 5 seconds; after that the
    // request is taken as lost and sent again.
    if (m_bListPending && uNow - m_uRequestTick < kRequestWaitMs)
        return;
    m_bListPending = true;
    m_uRequestTick = uNow;
    Request(kListRequest, 0);
}

// Messages ------------------------------------------------------------------------------------------

void KUiDongHanh::OnButton(std::uintptr_t wParam)
{
    auto Is = [wParam](const KWndWindow& button) { return wParam == reinterpret_cast<std::uintptr_t>(&button); };
    if (Is(m_Close))
        Hide();
    else if (Is(m_DualStatus))
        g_pCoreShell->OperationRequest(COP_SET_UI_VALUE_3, m_DualStatus.IsButtonChecked(), 0, 0);
    else if (Is(m_Buttons[B_DISMISS]))
        Request(kDismiss, 0);
    else if (Is(m_Buttons[B_SUMMON]))
        Request(kSummon, 0);
    else if (Is(m_Buttons[B_GIFT]))
    {
        const unsigned uNow = g_GetUiTickCount();
        // The flag is needed because the tick starts at 0: without it a first click within a
        // second of the counter's zero would be dropped. After a gift at 5000, a click at 5999 is
        // ignored and one at 6000 is sent.
        if (m_bGiftSent && uNow - m_uGiftTick < kGiftIntervalMs)
            return;
        m_bGiftSent = true;
        m_uGiftTick = uNow;
        Request(kGift, 0);
    }
    else if (Is(m_Buttons[B_SELECT]))
        OnSelect();
}


int KUiDongHanh::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        if (g_pCoreShell)
            OnButton(wParam);
        return 1;
    case UIMSG_MENU_SELECT:
    {
        const int nItem = UiMenuSelectItem(lParam);
        // Selections from a menu with another owner value go on to the base class.
        if (UiMenuSelectOwnerValue(lParam) != MENU_OWNER)
            break;
        // The list's own key is sent, not the row or the index; a key of 0 sends nothing.
        if (g_pCoreShell && nItem < COMPANION_LIST_GROUPS && m_anKeys[nItem] > 0)
            Request(kChoose, m_anKeys[nItem]);
        return 1;
    }
    case UIMSG_OBJECT_PICKDROP:
    {
        // A put into an empty box names it only as the drop place.
        const KUiObjectPlace* pPlace = reinterpret_cast<const KUiObjectPlace*>(wParam ? wParam : lParam);
        const int nBox = pPlace ? g_EquipBoxOf(m_Boxes, pPlace->pControl) : -1;
        // A place outside the equipment boxes, a session status that forbids moving equipment or a
        // frozen map drops the action, yet the message still counts as handled.
        if (nBox >= 0 && g_pCoreShell && g_EquipMoveStatus(g_UiSession.GetStatus()) && !g_OnFrozenEquipmentMap())
            g_SwapEquipment(g_EquipBoxLocation(m_Boxes, nBox));
        return 1;
    }
    case UIMSG_OBJECT_RCLICK:
    {
        const int nBox = g_EquipBoxOf(m_Boxes, reinterpret_cast<const void*>(lParam));
        if (nBox < 0)
            break;
        KUiItemLocation box = g_EquipBoxLocation(m_Boxes, nBox);
        // An empty box takes the click without a request. The location is passed as the address of
        // a local, which holds only for the duration of the call.
        if (g_pCoreShell && box.nGenre != UOG_NONE)
            g_pCoreShell->OperationRequest(COP_ITEM_SLOT_CLEAR, reinterpret_cast<intptr_t>(&box), kBackToBag, 0);
        return 1;
    }
    default:
        break;
    }
    return KWndImage::WndProc(uMsg, wParam, lParam);
}

void KUiDongHanh::PaintWindow()
{
    KWndImage::PaintWindow();
    // The portrait is stepped after the base class has painted, and only while a picture is set;
    // SetPortrait clears it when there is no companion.
    if (m_Portrait.GetImageFile() && m_Portrait.GetImageFile()[0])
        m_Portrait.NextFrame();
}
