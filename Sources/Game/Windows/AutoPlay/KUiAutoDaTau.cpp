/*
 * Builds the quest page: check boxes, reward slots and two drop-down choices, driven by two tables
 * that pair layout sections, file keys and core settings. Initialize attaches the controls,
 * LoadScheme places them, and LoadSettings then fills them from the file and passes the choices to
 * the core. Clicks and menu picks arrive through WndProc, and a picked entry goes through Choose,
 * as a stored one does, so the shown text, the kept number and the core agree. SaveSettings writes
 * back what the controls and m_nChoices hold.
 */
#include "KUiAutoDaTau.h"

#include <cstdio>

#include "AutoPlaySettingIds.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"

namespace
{
// The number is the slot index plus one: slot 0 is stored under DaTau_UuTien1. LoadSettings and
// SaveSettings have to count from the same start.
const char kRewardKey[] = "DaTau_UuTien%d";
const int  kRewardsX = 30;
const int  kRewardsY = 210;
const int  kRewardStep = 51;
// A stored reward below this is a number of the reward keys.
const int  kRewardNumbers = 6;
// A menu's answer above this is no choice.
const int  kMenuItemLast = 1000;

// One drop-down: the layout sections of its caption, edit box and button, then its file key,
// default entry, core setting, the owner value that marks its menu, and the entry texts.
struct KChoiceTable
{
    const char*    pszText;
    const char*    pszEdit;
    const char*    pszPopup;
    const char*    pszKey;
    int            nDefault;
    int            nSetting;
    int            nMenuOwner;
    KTcvn3Text<32> entries[KUiAutoDaTau::CHOICE_ENTRIES];
};

// Rows stand in the order of CHOICE. An entry's position is the number written to the file and
// sent to the core, so moving an entry changes the meaning of files already saved. The owner
// values 128 and 129 must differ, because WndProc tells the two menus apart by them.
constexpr KChoiceTable kChoices[KUiAutoDaTau::CH_COUNT] = {
    {"m_XuLyKhongHoanThanh", "m_EditKhiKhongHoanThanh", "m_PopupKhiKhongHoanThanh", "DaTau_KhiKhongHoanThanh", 3,
     APS_QUEST_NOT_ACCEPTED, 128,
     {u8"Quay lại đ.đ.cũ lc", u8"Hủy nhiệm vụ bằng SHXT", u8"Dùng LB h.thành nhanh", u8"Lên tọa độ bí cảnh lc",
      u8"Lên tọa độ khi chết lc"}},
    {"m_XuLyHoanThanh", "m_EditKhiDaHT50nv", "m_PopupKhiDaHT50nv", "DaTau_KhiDaHT50nv", 1, APS_QUEST_DAY_DONE, 129,
     {u8"Quay lại đ.đ.cũ lc", u8"Dùng LB hoạt động", u8"Dùng LB làm mới", u8"Lên tọa độ bí cảnh lc",
      u8"Lên tọa độ khi chết lc"}},
};
}

// Rows must keep the order of CHECK, since m_Checks is indexed by the same numbers. C_MAT_CHI
// carries kNoSetting in place of a core setting.
const KUiAutoPlayPage::CheckBox KUiAutoDaTau::kChecks[C_COUNT] = {
    {"CheckActiveAutoDaTau", "DaTau_Active", 0, APS_QUEST_CHAIN},
    {"CheckTrangBi", "DaTau_TrangBi", 1, APS_QUEST_EQUIPMENT},
    {"CheckDiaDoChi", "DaTau_DiaDoChi", 1, APS_QUEST_MAP_PIECES},
    {"CheckMatChi", "DaTau_MatChi", 1, kNoSetting},
    {"CheckKinhNghiem", "DaTau_KinhNghiem", 1, APS_QUEST_EXPERIENCE},
    {"CheckPhucDuyen", "DaTau_PhucDuyen", 1, APS_QUEST_FORTUNE},
    {"CheckNganLuong", "DaTau_NganLuong", 1, APS_QUEST_MONEY},
    {"KiemTraFull2h", "DaTau_KiemTraFull2h", 0, APS_QUEST_START_ON_HOUR},
    {"R1", "DaTau_R1", 1, APS_QUEST_SEARCH_PLACE5},
    {"R2", "DaTau_R2", 0, APS_QUEST_SEARCH_PLACE6},
    {"R3", "DaTau_R3", 0, APS_QUEST_SEARCH_PLACE7},
    {"R4", "DaTau_R4", 0, APS_QUEST_SEARCH_PLACE8},
    {"R5", "DaTau_R5", 0, APS_QUEST_SEARCH_PLACE9},
    {"RVH", "DaTau_RVH", 0, APS_QUEST_UNLIMITED_CHEST},
    {"REX", "DaTau_HanhTrang2", 0, APS_QUEST_SEARCH_PLACE4},
    {"DaTauLayTatCa", "DaTauLayTatCa", 0, APS_QUEST_BOUND_ITEMS},
};

KUiAutoDaTau::KUiAutoDaTau()
    : m_Rewards(APS_REWARD_CHOICE_SLOTS, UOC_QUICKBAR, 10, APS_REWARD_CHOICE, KAutoPlaySlots::RULE_ID_FIRST),
      m_nChoices()
{
}

void KUiAutoDaTau::Initialize()
{
    for (KWndLabeledButton& check : m_Checks)
        AddChild(&check);
    AddChild(&m_ChestsText);
    AddChild(&m_RewardsText);
    m_Rewards.AddTo(this);
    for (int i = 0; i < CH_COUNT; ++i)
    {
        AddChild(&m_ChoiceTexts[i]);
        AddChild(&m_ChoiceEdits[i]);
        AddChild(&m_ChoiceButtons[i]);
    }
    AddSyncButton();
}

void KUiAutoDaTau::LoadScheme(KIniFile* pIni)
{
    LayoutPage(pIni);
    for (int i = 0; i < C_COUNT; ++i)
        m_Checks[i].Init(pIni, kChecks[i].pszSection);
    m_ChestsText.Init(pIni, "TextRuongChuaDo");
    m_RewardsText.Init(pIni, "UuTienPhanThuong");
    m_Rewards.Layout(pIni, "TempObjectSkill", kRewardsX, kRewardsY, kRewardStep);
    m_Rewards.Clear();
    for (int i = 0; i < CH_COUNT; ++i)
    {
        m_ChoiceTexts[i].Init(pIni, kChoices[i].pszText);
        m_ChoiceEdits[i].Init(pIni, kChoices[i].pszEdit);
        m_ChoiceButtons[i].Init(pIni, kChoices[i].pszPopup);
    }
}

void KUiAutoDaTau::LoadSettings(KIniFile* pFile)
{
    // Without a file the page keeps its present state; SaveSettings likewise reports success when
    // it has nothing to write to.
    if (!pFile)
        return;
    LoadChecks(pFile, kChecks, m_Checks, C_ACTIVE, C_BOUND_ITEMS);
    for (int i = 0; i < APS_REWARD_CHOICE_SLOTS; ++i)
    {
        char szKey[32];
        std::snprintf(szKey, sizeof szKey, kRewardKey, i + 1);
        // Values below 6 are shifted into the core's reward keys: a stored 2 is offered as
        // APS_REWARD_KEY_FIRST + 2, while a stored 6 or more is offered unchanged.
        const int nId = ReadInt(pFile, szKey, 0);
        m_Rewards.Offer(i, nId < kRewardNumbers ? nId + APS_REWARD_KEY_FIRST : nId);
    }
    LoadChoice(pFile, CH_NOT_COMPLETED);
    LoadChoice(pFile, CH_DAY_DONE);
}

// A stored choice outside the table leaves the choice as it was.
void KUiAutoDaTau::LoadChoice(KIniFile* pFile, CHOICE eChoice)
{
    const KChoiceTable& choice = kChoices[eChoice];
    const int nValue = ReadInt(pFile, choice.pszKey, choice.nDefault);
    if (nValue < 0 || nValue >= CHOICE_ENTRIES)
        return;
    Choose(eChoice, nValue);
}

// The caller must pass an entry from 0 to CHOICE_ENTRIES - 1, as it indexes the text table
// unchecked here.
void KUiAutoDaTau::Choose(CHOICE eChoice, int nEntry)
{
    const KChoiceTable& choice = kChoices[eChoice];
    m_nChoices[eChoice] = nEntry;
    m_ChoiceEdits[eChoice].SetText(choice.entries[nEntry].c_str(), -1);
    Setting(choice.nSetting, nEntry);
}

int KUiAutoDaTau::SaveSettings(KIniFile* pFile)
{
    if (!pFile)
        return 1;
    int nResult = SaveChecks(pFile, kChecks, m_Checks, C_ACTIVE, C_BOUND_ITEMS);
    // The results are joined with &=, which does not short-circuit, so the later keys are still
    // written after one has failed.
    nResult &= m_Rewards.Save(pFile, kRewardKey, 1);
    for (int i = 0; i < CH_COUNT; ++i)
        nResult &= WriteInt(pFile, kChoices[i].pszKey, m_nChoices[i]);
    return nResult;
}

// Sets the box and tells the core in one go, without a button click.
void KUiAutoDaTau::SetActive(bool bOn)
{
    m_Checks[C_ACTIVE].CheckButton(bOn ? 1 : 0);
    Setting(APS_QUEST_CHAIN, bOn ? 1 : 0);
}

int KUiAutoDaTau::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_MENU_SELECT:
        // The pick counts when this page opened the menu and the item is at most 1000. Owner 129
        // with item 2, for example, becomes Choose(CH_DAY_DONE, 2); an item of 5 or more matches
        // no entry and is dropped.
        if (wParam == reinterpret_cast<std::uintptr_t>(this) && UiMenuSelectItem(lParam) <= kMenuItemLast)
        {
            const int nItem = UiMenuSelectItem(lParam);
            for (int i = 0; i < CH_COUNT; ++i)
                if (UiMenuSelectOwnerValue(lParam) == kChoices[i].nMenuOwner && nItem < CHOICE_ENTRIES)
                    Choose(static_cast<CHOICE>(i), nItem);
        }
        return 0;
    case UIMSG_OBJECT_CLICK:
        m_Rewards.OpenPicker(reinterpret_cast<const KWndWindow*>(lParam));
        return 0;
    case UIMSG_BUTTON_CLICK:
        OnButtonClick(wParam);
        return 0;
    default:
        break;
    }
    return KUiAutoPlayPage::WndProc(uMsg, wParam, lParam);
}

void KUiAutoDaTau::OnButtonClick(std::uintptr_t wParam)
{
    // Check boxes get the first look at a click; what they do not take is compared with the two
    // menu buttons by address.
    if (ClickCheck(kChecks, m_Checks, C_COUNT, wParam))
        return;
    for (int i = 0; i < CH_COUNT; ++i)
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_ChoiceButtons[i]))
            OpenMenu(&m_ChoiceEdits[i], kChoices[i].nMenuOwner, kChoices[i].entries);
}
