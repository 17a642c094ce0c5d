/*
 * Edits what automatic play picks up, keeps and sells, with a list of attribute filters at its
 * centre. Two parallel arrays hold a filter's key and least value, an empty key marking a free
 * entry; adding, deleting and loading change these arrays and end in RebuildFilterList, which
 * remakes the visible list, the core's rules and the map from list rows back to entries. Pick kind
 * and numbers go to the core through Setting when they change, while the chosen attribute and its
 * value wait for the add button.
 */
#include "KUiPick.h"

#include <cstdio>
#include <cstring>

#include "ItemAttributeNames.h"
#include "KIniFile.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"

namespace
{
// g_ItemAttributeNames is indexed by attribute numbers below ATTRIBUTES, so a table of another
// length must not build.
static_assert(KUiPick::ATTRIBUTES == ITEM_ATTRIBUTE_NAMES, "one name for each attribute");
const char kFilterSection[] = "FilterMagic";

// The index is the kind that is saved and sent, so reordering the texts changes what stored
// settings mean.
constexpr KTcvn3Text<24> kPickKinds[KUiPick::PICK_KINDS] = {u8"nhặt tất cả", u8"nhặt trang sức", u8"nhặt đồ xanh"};


// What the list shows for a key: its name, or the key itself when the table does not know it.
const char* ShownName(const char* pszKey)
{
    // The match is exact and case-sensitive. The fallback returns the caller's own pointer, which
    // lives as long as that key does.
    for (const KItemAttributeName& attribute : g_ItemAttributeNames)
        if (std::strcmp(attribute.pszKey, pszKey) == 0)
            return attribute.shown.c_str();
    return pszKey;
}
}

// Indexed by the C_ constants, and loaded and saved in spans of them, so the rows and the
// constants must keep one order.
const KUiAutoPlayPage::CheckBox KUiPick::kChecks[C_COUNT] = {
    {"FilterEquipmentCK", "FilterEq", 0, APS_SKIP_SOLD_ITEMS},
    {"PickChecker", "PickEquip", 1, APS_PICK_UP},
    {"FollowPickCK", "FollowPick", 1, APS_PICK_UP_FAR},
    {"SaveTrashCK", "SaveTrash", 0, APS_KEEP_BY_ATTRIB_COUNT},
    {"NotSaveTrashCK", "NotSaveTrash", 0, APS_SELL_AT_OR_BELOW},
    {"SaveJewelryCK", "SaveJewelry", 0, APS_KEEP_JEWELLERY},
    {"UuTienNhatDoChecker", "UuTienNhatDo", 1, APS_PICK_BEFORE_FIGHT},
    {"Loc2ThuocTinhChecker", "Loc2ThuocTinh", 0, APS_KEEP_RULE_TWO},
    {"OtherSellTrashCK", "SellTrash", 0, APS_SELL_JUNK_IN_TOWN},
    {"VutRacCK", "VutRacCK", 0, APS_SELL_JUNK_HERE},
    {"KhongNhatThuoc", "KhongNhatThuoc", 0, APS_NO_MEDICINE_PICK},
    {"KhongNhatHopQuaEvent", "KhongNhatHopQuaEvent", 0, APS_GENRE6_PICK_RULE},
    {"KhongBanTrangBiDaDung", "KhongBanTrangBiDaDung", 1, APS_NO_SELL_BOUND},
};

const KUiAutoPlayPage::Number KUiPick::kNumbers[E_COUNT] = {
    {"SaveTrashPrice", "SaveTrashPrice", 0, APS_ATTRIB_COUNT_LIMIT, 0, kNoLeast},
    {"SaveJewelryEdit", "SaveJewelryEdit", 0, APS_JEWELLERY_LEVEL, 0, kNoLeast},
};

// Kind 2 holds until LoadSettings runs; a file without PickKind then gives 0.
KUiPick::KUiPick()
    : m_nPickKind(2), m_nAttribute(0), m_szFilterKeys(), m_nFilterValues(), m_nRowEntries()
{
}

void KUiPick::Initialize()
{
    m_nPickKind = 2;
    std::memset(m_szFilterKeys, 0, sizeof m_szFilterKeys);
    std::memset(m_nFilterValues, 0, sizeof m_nFilterValues);
    std::memset(m_nRowEntries, 0, sizeof m_nRowEntries);
    AddSyncButton();
    for (KWndLabeledButton& check : m_Checks)
        AddChild(&check);
    for (KWndEdit32& edit : m_Edits)
        AddChild(&edit);
    AddChild(&m_PickEdit);
    AddChild(&m_PickPopupBtn);
    AddChild(&m_FilterEdit);
    AddChild(&m_FilterPopupBtn);
    AddChild(&m_FilterNumShadow);
    AddChild(&m_FilterNum);
    for (KWndLabeledButton& button : m_Buttons)
        AddChild(&button);
    AddChild(&m_FilterListShadow);
    AddChild(&m_FilterList);
    AddChild(&m_FilterScroll);
    m_FilterList.SetScrollbar(&m_FilterScroll);
}

void KUiPick::LoadScheme(KIniFile* pIni)
{
    static const char* const kButtonSections[L_COUNT] = {"FilterDelBtn", "FilterDelAll", "FilterAddBtn"};
    LayoutPage(pIni);
    for (int i = 0; i < C_COUNT; ++i)
        m_Checks[i].Init(pIni, kChecks[i].pszSection);
    for (int i = 0; i < E_COUNT; ++i)
        m_Edits[i].Init(pIni, kNumbers[i].pszSection);
    m_PickEdit.Init(pIni, "PickEdit");
    m_PickPopupBtn.Init(pIni, "PickPopupBtn");
    m_FilterEdit.Init(pIni, "FilterEdit");
    m_FilterPopupBtn.Init(pIni, "FilterPopupBtn");
    m_FilterNumShadow.Init(pIni, "FilterNumSdw");
    m_FilterNum.Init(pIni, "FilterNum");
    m_FilterNum.SetText("0", -1);
    for (int i = 0; i < L_COUNT; ++i)
        m_Buttons[i].Init(pIni, kButtonSections[i]);
    m_FilterListShadow.Init(pIni, "FilterListSdw");
    m_FilterList.Init(pIni, "FilterL");
    m_FilterScroll.Init(pIni, "FilterL_Scroll");
}

// A stored kind or attribute outside its table reads as the first entry.
void KUiPick::SetPickKind(int nKind)
{
    // Changes the member and the text alone; LoadSettings and OnMenuSelect send the kind to the
    // core afterwards, by then within range.
    m_nPickKind = nKind >= 0 && nKind < PICK_KINDS ? nKind : 0;
    m_PickEdit.SetText(kPickKinds[m_nPickKind].c_str(), -1);
}

// The attribute is a preselection for AddFilter and goes into the file as SelMagic; no setting is
// sent for it.
void KUiPick::SetAttribute(int nAttribute)
{
    m_nAttribute = nAttribute >= 0 && nAttribute < ATTRIBUTES ? nAttribute : 0;
    m_FilterEdit.SetText(g_ItemAttributeNames[m_nAttribute].shown.c_str(), -1);
}

void KUiPick::LoadSettings(KIniFile* pFile)
{
    if (!pFile)
        return;
    LoadChecks(pFile, kChecks, m_Checks, C_SKIP_SOLD, C_PICK_FAR);
    SetPickKind(ReadInt(pFile, "PickKind", 0));
    Setting(APS_PICK_KIND, m_nPickKind);
    SetAttribute(ReadInt(pFile, "SelMagic", 0));
    m_FilterNum.SetIntText(ReadInt(pFile, "MagicValue", 0));
    LoadFilters(pFile);
    LoadChecks(pFile, kChecks, m_Checks, C_KEEP_BY_COUNT, C_SELL_AT_OR_BELOW);
    LoadNumber(pFile, kNumbers[E_COUNT_LIMIT], m_Edits[E_COUNT_LIMIT]);
    LoadChecks(pFile, kChecks, m_Checks, C_KEEP_JEWELLERY, C_KEEP_JEWELLERY);
    LoadNumber(pFile, kNumbers[E_JEWELLERY_LEVEL], m_Edits[E_JEWELLERY_LEVEL]);
    LoadChecks(pFile, kChecks, m_Checks, C_PICK_BEFORE_FIGHT, C_NO_SELL_BOUND);
}

void KUiPick::LoadFilters(KIniFile* pFile)
{
    // Every entry is replaced: a missing name comes back as the empty default and frees the entry.
    // Unknown names are kept and listed under their key.
    for (int i = 0; i < ATTRIBUTES; ++i)
    {
        char szKey[16];
        std::snprintf(szKey, sizeof szKey, "Name%d", i);
        pFile->GetString(kFilterSection, szKey, "", m_szFilterKeys[i], KEY_SIZE);
        std::snprintf(szKey, sizeof szKey, "Value%d", i);
        m_nFilterValues[i] = 0;
        pFile->GetInteger(kFilterSection, szKey, 0, &m_nFilterValues[i]);
    }
    RebuildFilterList();
}

int KUiPick::SaveSettings(KIniFile* pFile)
{
    if (!pFile)
        return 1;
    // The results are joined with &=, so each part is written even after one has failed, and a
    // failure shows in the returned value.
    int nResult = SaveChecks(pFile, kChecks, m_Checks, C_SKIP_SOLD, C_PICK_FAR);
    nResult &= WriteInt(pFile, "PickKind", m_nPickKind);
    nResult &= WriteInt(pFile, "SelMagic", m_nAttribute);
    nResult &= WriteInt(pFile, "MagicValue", m_FilterNum.GetIntNumber());
    nResult &= SaveFilters(pFile);
    nResult &= SaveChecks(pFile, kChecks, m_Checks, C_KEEP_BY_COUNT, C_SELL_AT_OR_BELOW);
    nResult &= SaveNumber(pFile, kNumbers[E_COUNT_LIMIT], m_Edits[E_COUNT_LIMIT]);
    nResult &= SaveChecks(pFile, kChecks, m_Checks, C_KEEP_JEWELLERY, C_KEEP_JEWELLERY);
    nResult &= SaveNumber(pFile, kNumbers[E_JEWELLERY_LEVEL], m_Edits[E_JEWELLERY_LEVEL]);
    nResult &= SaveChecks(pFile, kChecks, m_Checks, C_PICK_BEFORE_FIGHT, C_NO_SELL_BOUND);
    return nResult;
}

// Only the filters with a key, numbered from 0: the gaps close up.
int KUiPick::SaveFilters(KIniFile* pFile) const
{
    int nResult = 1;
    int nWritten = 0;
    for (int i = 0; i < ATTRIBUTES; ++i)
    {
        if (!m_szFilterKeys[i][0])
            continue;
        char szKey[16];
        // nWritten numbers name and value alike and moves on after both, which keeps the pair
        // together: entries 1 and 4 become Name0, Value0 and Name1, Value1.
        std::snprintf(szKey, sizeof szKey, "Name%d", nWritten);
        nResult &= pFile->WriteString5(kFilterSection, szKey, m_szFilterKeys[i]);
        std::snprintf(szKey, sizeof szKey, "Value%d", nWritten);
        nResult &= pFile->WriteInteger5(kFilterSection, szKey, m_nFilterValues[i]);
        ++nWritten;
    }
    return nResult;
}

void KUiPick::RebuildFilterList()
{
    std::memset(m_nRowEntries, 0, sizeof m_nRowEntries);
    m_FilterList.ResetContent();
    int nRow = 0;
    for (int j = 0; j < ATTRIBUTES; ++j)
    {
        // Clearing rule j in the same pass does not touch the rules sent before it, because nRow
        // is at most j. With entries 1 and 3 in use, j = 1 clears rule 1 and fills rule 0, and j =
        // 3 clears rule 3 and fills rule 1; rules 0 and 1 remain and the rest are empty.
        Setting(APS_KEEP_RULE, 0, 0, j);
        if (!m_szFilterKeys[j][0])
            continue;
        Setting(APS_KEEP_RULE, reinterpret_cast<std::intptr_t>(m_szFilterKeys[j]), m_nFilterValues[j], nRow);
        char szRow[64];
        std::snprintf(szRow, sizeof szRow, "%s >= %d", ShownName(m_szFilterKeys[j]), m_nFilterValues[j]);
        m_FilterList.AddItem(nRow, szRow, false);
        // DeleteFilter needs this to get from the selected row to the entry, as the two differ
        // once a gap exists: with entries 1 and 3 in use, row 1 stands for entry 3.
        m_nRowEntries[nRow++] = j;
    }
}

void KUiPick::OnMenuSelect(int nOwner, int nItem)
{
    // Checks the upper limit alone; WndProc has already turned away messages that carry no item.
    if (nOwner == MENU_PICK_KIND && nItem < PICK_KINDS)
    {
        SetPickKind(nItem);
        Setting(APS_PICK_KIND, m_nPickKind);
    }
    else if (nOwner == MENU_ATTRIBUTE && nItem < ATTRIBUTES)
        SetAttribute(nItem);
}

void KUiPick::OpenPickKindMenu()
{
    const char* apszItems[PICK_KINDS];
    for (int i = 0; i < PICK_KINDS; ++i)
        apszItems[i] = kPickKinds[i].c_str();
    OpenChoiceMenu(m_PickEdit, MENU_PICK_KIND, apszItems, PICK_KINDS);
}

void KUiPick::OpenAttributeMenu()
{
    const char* apszItems[ATTRIBUTES];
    for (int i = 0; i < ATTRIBUTES; ++i)
        apszItems[i] = g_ItemAttributeNames[i].shown.c_str();
    OpenChoiceMenu(m_FilterEdit, MENU_ATTRIBUTE, apszItems, ATTRIBUTES, ATTRIBUTE_MENU_COLUMNS);
}

// The first loop looks for an entry that has the key, and the second takes the first free one when
// there is none. Adding 15 for an attribute listed with 10 thus replaces the 10. A value of 0 or
// less, or a new key with no entry free, leaves the filters as they are.
void KUiPick::AddFilter()
{
    const int nValue = m_FilterNum.GetIntNumber();
    if (nValue <= 0)
        return;
    const char* pszKey = g_ItemAttributeNames[m_nAttribute].pszKey;
    int nEntry = -1;
    for (int i = 0; i < ATTRIBUTES && nEntry < 0; ++i)
        if (std::strcmp(m_szFilterKeys[i], pszKey) == 0)
            nEntry = i;
    for (int i = 0; i < ATTRIBUTES && nEntry < 0; ++i)
        if (!m_szFilterKeys[i][0])
            nEntry = i;
    if (nEntry < 0)
        return;
    std::snprintf(m_szFilterKeys[nEntry], KEY_SIZE, "%s", pszKey);
    m_nFilterValues[nEntry] = nValue;
    RebuildFilterList();
}

// Without a selected row nothing is deleted.
void KUiPick::DeleteFilter()
{
    const int nRow = m_FilterList.GetCurSel();
    if (nRow < 0 || nRow >= m_FilterList.GetCount())
        return;
    const int nEntry = m_nRowEntries[nRow];
    // An empty key is enough to free the entry; the others stay in their places and the rebuild
    // renumbers the rows.
    m_szFilterKeys[nEntry][0] = 0;
    m_nFilterValues[nEntry] = 0;
    RebuildFilterList();
}

void KUiPick::DeleteAllFilters()
{
    std::memset(m_szFilterKeys, 0, sizeof m_szFilterKeys);
    std::memset(m_nFilterValues, 0, sizeof m_nFilterValues);
    RebuildFilterList();
}

// False means that no control here took the click, and WndProc then passes it to the base class.
bool KUiPick::OnButtonClick(std::uintptr_t wParam)
{
    if (ClickCheck(wParam, kChecks, m_Checks, C_COUNT))
        return true;
    if (wParam == reinterpret_cast<std::uintptr_t>(&m_PickPopupBtn))
        OpenPickKindMenu();
    else if (wParam == reinterpret_cast<std::uintptr_t>(&m_FilterPopupBtn))
        OpenAttributeMenu();
    else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[L_ADD]))
        AddFilter();
    else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[L_DELETE]))
        DeleteFilter();
    else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[L_DELETE_ALL]))
        DeleteAllFilters();
    else
        return false;
    return true;
}

int KUiPick::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_MENU_SELECT:
        // A menu of another window goes to the base class; one of this page ends here even if it
        // closed without a choice.
        if (wParam != reinterpret_cast<std::uintptr_t>(this))
            break;
        if (!(UiMenuSelectItem(lParam) & kMenuNoItemBit))
            OnMenuSelect(UiMenuSelectOwnerValue(lParam), UiMenuSelectItem(lParam));
        return 0;
    case UIMSG_BUTTON_CLICK:
        if (!OnButtonClick(wParam))
            break;
        return 0;
    case UIMSG_SCROLL_POS:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_FilterScroll))
            m_FilterList.SetTopItemIndex(static_cast<int>(lParam));
        return 0;
    case UIMSG_EDIT_CHANGED:
        // Both numbers are sent whichever edit changed, the filter value's included, which has no
        // setting of its own.
        Setting(APS_ATTRIB_COUNT_LIMIT, m_Edits[E_COUNT_LIMIT].GetIntNumber());
        Setting(APS_JEWELLERY_LEVEL, m_Edits[E_JEWELLERY_LEVEL].GetIntNumber());
        return 0;
    }
    return KUiAutoPlayPage::WndProc(uMsg, wParam, lParam);
}
