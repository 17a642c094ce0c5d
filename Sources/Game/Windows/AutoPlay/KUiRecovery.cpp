#include "KUiRecovery.h"

#include <cstdio>
#include <cstring>

#include "AutoPlayMaps.h"
#include "AppShells.h"
#include "AutoPlaySettingIds.h"
#include "CoreOperations.h"
#include "Dialogs/KUiInformation.h"
#include "Items/ItemWindowHooks.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "KUiPlayerBaseInfo.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "iCoreShell.h"

namespace
{
constexpr KTcvn3Text kNoPosition(u8"Không thiết lập");
constexpr KTcvn3Text kStoragePosition(u8"Lưu rương: %s");
constexpr KTcvn3Text kNoStoragePosition(u8"Lưu rương: không thiết lập");
constexpr KTcvn3Text kInvalidMap(u8"Bản đồ không hợp lệ");
constexpr KTcvn3Text kCloseCaption(u8"Đóng (ESC)");
const char kChestKey[] = "OpenMedicineItem_%d";
const int  kChestsX = 3;
const int  kChestsY = 295;
const int  kChestStep = 46;
}

const KUiAutoPlayPage::CheckBox KUiRecovery::kChecks[C_COUNT] = {
    {"LifeChecker", "LifeCK", 1, APS_LIFE_POTION},
    {"ManaChecker", "ManaCK", 1, APS_MANA_POTION},
    {"TPNotMedicineBloodCK", "TPBloodCK", 0, APS_TOWN_NO_LIFE_POTION},
    {"TPNotMedicineManaCK", "TPManaCK", 0, APS_TOWN_NO_MANA_POTION},
    {"TPLifeLessCK", "TPLifeLCK", 0, APS_TOWN_LOW_LIFE},
    {"TPManaLessCK", "TPManaLCK", 0, APS_TOWN_LOW_MANA},
    {"TPHightMoneyCK", "TPMoneyCK", 0, APS_TOWN_MONEY},
    {"TPDamageEquipCK", "TPDmgEqCK", 1, APS_TOWN_DAMAGED},
    {"TPFullRoom", "TPFullRoom", 0, APS_TOWN_FULL_BAG},
    {"OtherAntiPoisonCK", "UsePoisonCK", 0, APS_ANTIDOTE},
    {"OtherRepairEqCK", "RepairEqCK", 1, APS_REPAIR},
    {"OpenMedicineCK", "OpenMedicineCK", 0, APS_OPEN_CHESTS},
    {"OtherInventoryItemCK", "InventoryItem", 0, APS_STORE_ITEMS},
    {"OtherInventoryMoneyCK", "InventoryMoney", 0, APS_DEPOSIT_MONEY},
    {"OtherReturnFromPortalCK", "ReturnPortal", 1, APS_RETURN_TO_TRAINING},
    {"SortEquipmentCK", "SortEq", 0, APS_SORT_BAG},
};

const KUiAutoPlayPage::Number KUiRecovery::kNumbers[E_COUNT] = {
    {"LifeEdit1", "Life1", 0, APS_LIFE_BELOW, 0, kNoLeast},
    {"LifeEdit2", "Life2", 60, APS_LIFE_BELOW_PCT, 100, kNoLeast},
    {"LifeEdit3", "Life3", 3000, APS_LIFE_POTION_MS, 0, 100},
    {"LifeEdit4", "Life4", 1, APS_LIFE_POTION_COUNT, 0, 1},
    {"ManaEdit1", "Mana1", 0, APS_MANA_BELOW, 0, kNoLeast},
    {"ManaEdit2", "Mana2", 20, APS_MANA_BELOW_PCT, 100, kNoLeast},
    {"ManaEdit3", "Mana3", 3000, APS_MANA_POTION_MS, 0, 100},
    {"ManaEdit4", "Mana4", 1, APS_MANA_POTION_COUNT, 0, 1},
    {"TPLifeEdit", "TPLife", 0, APS_TOWN_LIFE, 0, kNoLeast},
    {"TPManaEdit", "TPMana", 0, APS_TOWN_MANA, 0, kNoLeast},
    {"TPHightMoneyEdit", "TPMoney", 0, APS_TOWN_MONEY_LIMIT, 0, kNoLeast},
    {"TPDamageEquipEdit", "TPDamageEquip", 3, APS_DAMAGED_DURABILITY, 9, kNoLeast},
};

KUiRecovery::KUiRecovery()
    : m_Chests(APS_CHEST_KEY_SLOTS, UOC_HAND_SKILLS, 11, APS_CHEST_KEY, KAutoPlaySlots::RULE_SLOT_FIRST),
      m_nStorageMap(0), m_nStorageX(0), m_nStorageY(0), m_szStorageName(), m_nRoomNev(0)
{
}

void KUiRecovery::Initialize()
{
    m_nStorageMap = m_nStorageX = m_nStorageY = 0;
    m_szStorageName[0] = 0;
    m_nRoomNev = 0;
    AddSyncButton();
    AddChild(&m_LifeGuide);
    AddChild(&m_TownPortalGuide);
    for (KWndLabeledButton& check : m_Checks)
        AddChild(&check);
    for (KWndEdit32& edit : m_Edits)
        AddChild(&edit);
    AddChild(&m_StoragePos);
    m_Chests.AddTo(this);
}

void KUiRecovery::LoadScheme(KIniFile* pIni)
{
    LayoutPage(pIni);
    m_LifeGuide.Init(pIni, "LifeGuide");
    m_TownPortalGuide.Init(pIni, "TownPortalGuide");
    for (int i = 0; i < C_COUNT; ++i)
        m_Checks[i].Init(pIni, kChecks[i].pszSection);
    for (int i = 0; i < E_COUNT; ++i)
        m_Edits[i].Init(pIni, kNumbers[i].pszSection);
    m_StoragePos.Init(pIni, "CamRuongPos");
    m_Chests.Layout(pIni, "TempObjectItem", kChestsX, kChestsY, kChestStep);
}

void KUiRecovery::LoadSettings(KIniFile* pFile)
{
    if (!pFile)
        return;
    g_bOpenExpandWithBag = ReadInt(pFile, "OpenExItem", 1) > 0;
    LoadChecks(pFile, kChecks, m_Checks, C_LIFE, C_MANA);
    for (int i = 0; i < E_COUNT; ++i)
        LoadNumber(pFile, kNumbers[i], m_Edits[i]);
    LoadChecks(pFile, kChecks, m_Checks, C_TP_NO_LIFE_POTION, C_OPEN_CHESTS);
    m_Chests.Load(pFile, kChestKey, 0);
    LoadChecks(pFile, kChecks, m_Checks, C_STORE_ITEMS, C_SORT);
    LoadStoragePosition(pFile);
}

// A position outside the storage towns is not taken: the one held so far stays.
void KUiRecovery::LoadStoragePosition(KIniFile* pFile)
{
    const int nMap = ReadInt(pFile, "CamRuong_MapId", 0);
    if (g_IsTownMap(nMap))
    {
        m_nStorageMap = nMap;
        m_nStorageX = ReadInt(pFile, "CamRuong_X", 0);
        m_nStorageY = ReadInt(pFile, "CamRuong_Y", 0);
    }
    if (!m_nStorageMap)
        std::strcpy(m_szStorageName, kNoPosition.c_str());
    else
        ReadText(pFile, "CamRuongName", kNoPosition.c_str(), m_szStorageName, sizeof m_szStorageName);
    m_StoragePos.CheckButton(m_nStorageMap != 0);
    m_StoragePos.SetLabel(m_szStorageName);
    Setting(APS_TOWN_POINT, 0, m_nStorageMap);
    Setting(APS_TOWN_POINT, 1, m_nStorageX);
    Setting(APS_TOWN_POINT, 2, m_nStorageY);
}

int KUiRecovery::SaveSettings(KIniFile* pFile)
{
    if (!pFile)
        return 1;
    int nResult = WriteInt(pFile, "OpenExItem", g_bOpenExpandWithBag ? 1 : 0);
    nResult &= SaveChecks(pFile, kChecks, m_Checks, C_LIFE, C_MANA);
    for (int i = 0; i < E_COUNT; ++i)
        nResult &= SaveNumber(pFile, kNumbers[i], m_Edits[i]);
    nResult &= SaveChecks(pFile, kChecks, m_Checks, C_TP_NO_LIFE_POTION, C_OPEN_CHESTS);
    nResult &= m_Chests.Save(pFile, kChestKey, 0);
    nResult &= SaveChecks(pFile, kChecks, m_Checks, C_STORE_ITEMS, C_SORT);
    nResult &= WriteInt(pFile, "CamRuong_MapId", m_nStorageMap);
    nResult &= WriteInt(pFile, "CamRuong_X", m_nStorageX);
    nResult &= WriteInt(pFile, "CamRuong_Y", m_nStorageY);
    nResult &= WriteText(pFile, "CamRuongName", m_szStorageName);
    nResult &= WriteInt(pFile, "TPRoomNEV", m_nRoomNev);
    return nResult;
}

void KUiRecovery::ApplyEdits()
{
    for (int i = 0; i < E_COUNT; ++i)
        SendNumber(kNumbers[i], m_Edits[i]);
}

void KUiRecovery::SetStoragePosition()
{
    KUiPlayerBaseInfo me = {};
    if (g_pCoreShell)
        g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &me, 0);
    if (!g_IsTownMap(me.nMapId))
    {
        g_ShowMessageBox(kInvalidMap.c_str(), this, kCloseCaption.c_str(), nullptr, 0, -1);
        ClearStoragePosition();
    }
    else if (m_StoragePos.IsButtonChecked())
    {
        std::snprintf(m_szStorageName, sizeof m_szStorageName, kStoragePosition.c_str(), me.szMapName);
        m_StoragePos.SetLabel(m_szStorageName);
        m_nStorageMap = me.nMapId;
        m_nStorageX = me.nX;
        m_nStorageY = me.nY;
    }
    else
        ClearStoragePosition();
    Setting(APS_TOWN_POINT, 0, m_nStorageMap);
    Setting(APS_TOWN_POINT, 1, m_nStorageX);
    Setting(APS_TOWN_POINT, 2, m_nStorageY);
}

// The label the file keeps is the one the button shows.
void KUiRecovery::ClearStoragePosition()
{
    m_nStorageMap = m_nStorageX = m_nStorageY = 0;
    std::strcpy(m_szStorageName, kNoStoragePosition.c_str());
    m_StoragePos.CheckButton(0);
    m_StoragePos.SetLabel(m_szStorageName);
}

int KUiRecovery::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_StoragePos))
            SetStoragePosition();
        else if (!ClickCheck(wParam, kChecks, m_Checks, C_COUNT))
            break;
        return 0;
    case UIMSG_OBJECT_CLICK:
        if (!m_Chests.OpenPicker(reinterpret_cast<const KWndWindow*>(lParam)))
            break;
        return 0;
    case UIMSG_EDIT_CHANGED:
        ApplyEdits();
        return 0;
    }
    return KUiAutoPlayPage::WndProc(uMsg, wParam, lParam);
}
