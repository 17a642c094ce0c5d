#pragma once

// The recovery page of the automatic-play window: when to drink life and mana potions, when to go
// back to town and what to do there, three medicine chests to open and the storage position, which
// the file keeps only in a town with storage.
#include "KAutoPlaySlots.h"
#include "KUiAutoPlayPage.h"
#include "KWndEdit.h"
#include "KWndText.h"

class KUiRecovery : public KUiAutoPlayPage
{
public:
    enum CHECK
    {
        C_LIFE, C_MANA, C_TP_NO_LIFE_POTION, C_TP_NO_MANA_POTION, C_TP_LOW_LIFE, C_TP_LOW_MANA, C_TP_MONEY,
        C_TP_DAMAGED, C_TP_FULL_ROOM, C_ANTIDOTE, C_REPAIR, C_OPEN_CHESTS, C_STORE_ITEMS, C_DEPOSIT_MONEY,
        C_RETURN, C_SORT,
        C_COUNT
    };
    enum NUMBER
    {
        E_LIFE1, E_LIFE2, E_LIFE3, E_LIFE4, E_MANA1, E_MANA2, E_MANA3, E_MANA4, E_TP_LIFE, E_TP_MANA, E_TP_MONEY,
        E_TP_DAMAGE,
        E_COUNT
    };
    static const CheckBox kChecks[C_COUNT];
    static const Number   kNumbers[E_COUNT];

    KUiRecovery();
    void Initialize();
    void LoadScheme(KIniFile* pIni);
    void LoadSettings(KIniFile* pFile);
    int  SaveSettings(KIniFile* pFile);
    // The numbers to the core, in their order.
    void ApplyEdits();
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndLabeledButton* GetCheck(CHECK eCheck) { return &m_Checks[eCheck]; }
    KWndEdit32*        GetEdit(NUMBER eNumber) { return &m_Edits[eNumber]; }
    KWndLabeledButton* GetStoragePosButton() { return &m_StoragePos; }
    KAutoPlaySlots*    GetChests() { return &m_Chests; }

private:
    void LoadStoragePosition(KIniFile* pFile);
    // The button's state has toggled already: checked keeps where the player stands, unchecked
    // (or off the storage towns) keeps none; the core hears the three values either way.
    void SetStoragePosition();
    void ClearStoragePosition();

    KWndText80        m_LifeGuide;
    KWndText32        m_TownPortalGuide;
    KWndLabeledButton m_Checks[C_COUNT];
    KWndEdit32        m_Edits[E_COUNT];
    KWndLabeledButton m_StoragePos;
    KAutoPlaySlots    m_Chests;
    int               m_nStorageMap;
    int               m_nStorageX;
    int               m_nStorageY;
    char              m_szStorageName[80];
    int               m_nRoomNev;   // written as it is, never read
};
