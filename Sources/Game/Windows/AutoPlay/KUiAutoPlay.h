#pragma once

// The automatic-play window: nine tab pages that edit the character's automatic-play settings and
// the switch of automatic play. The settings live in the character's "UiAutoConfig.ini", reach
// the core key by key as they are loaded, and are saved whenever a visible window closes; a
// window whose settings were never loaded writes nothing. One window a process, created on first
// use and kept until the interface closes its windows.
#include <cstdint>

#include "KUiAutoDaTau.h"
#include "KUiAutoHoatDong.h"
#include "KUiExpandPK.h"
#include "KUiFight.h"
#include "KUiKeoXe.h"
#include "KUiMoving.h"
#include "KUiPick.h"
#include "KUiRecovery.h"
#include "KUiTeam.h"
#include "KWndButton.h"
#include "KWndLabeledButton.h"
#include "KWndPageSet.h"

class KUiAutoPlay : public KWndPageSet
{
public:
    enum PAGE
    {
        P_RECOVERY, P_FIGHT, P_EXPAND_PK, P_PICK, P_MOVING, P_DA_TAU, P_KEO_XE, P_TEAM, P_HOAT_DONG,
        P_COUNT
    };
    static const unsigned kLabelOn = 0xFFFFFCB2;
    static const unsigned kLabelOff = 0xFF454545;

    static KUiAutoPlay* OpenWindow(bool bShow);
    // Hiding a visible window saves; destroying always saves first.
    static void         CloseWindow(bool bDestroy);
    static KUiAutoPlay* GetIfVisible();
    static KUiAutoPlay* GetInstance() { return s_pSelf; }
    // Each does nothing while the window does not exist.
    static void SetAutoState(bool bOn);
    static void SetAutoDaTauState(bool bOn);
    // The recovery page's full-bag box as the core sets it, without a word to the core.
    static void SetFullRoom(bool bChecked);
    // A pick of the skill picker for the slot PickerSlot of the group of that kind.
    static void UpdateData(int nKind, unsigned nValue);
    // 1 when the whole file was read into the pages and the core.
    static int  LoadSettings();
    // 1 when the whole file was written and saved.
    static int  SaveSettings();

    // The other game clients on this computer (with or without the window): the player's record
    // written where they read it (non-zero when written), and a command posted to them.
    static int  WriteSharedMemory();
    static void PostToOtherClients(int nCode, int nParam);
    // Saves, then asks the other clients to copy the page of that kind (ClientLink.h) from this
    // client's file.
    static void SyncPage(int nKind);
    // One page from the settings file of the client with that process id, then saved; nothing
    // without the window, or when that process shows no game window titled with a user folder's
    // name, or its file does not load.
    static void CopySettingsFromClient(int nKind, unsigned long uProcessId);

    // The index of the slot the skill picker is choosing for.
    static int PickerSlot;

    ~KUiAutoPlay() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndLabeledButton* GetActiveButton() { return &m_ActiveBtn; }
    KWndLabeledButton* GetCloseButton() { return &m_CloseText; }
    KWndLabeledButton* GetTab(PAGE ePage) { return &m_Tabs[ePage]; }
    KUiRecovery*       GetRecovery() { return &m_Recovery; }
    KUiFight*          GetFight() { return &m_Fight; }
    KUiExpandPK*       GetExpandPK() { return &m_ExpandPK; }
    KUiPick*           GetPick() { return &m_Pick; }
    KUiMoving*         GetMoving() { return &m_Moving; }
    KUiAutoDaTau*      GetDaTau() { return &m_DaTau; }
    KUiKeoXe*          GetKeoXe() { return &m_KeoXe; }
    KUiTeam*           GetTeam() { return &m_Team; }
    KUiAutoHoatDong*   GetHoatDong() { return &m_HoatDong; }
    bool               AreSettingsLoaded() const { return m_bSettingsLoaded; }

private:
    KUiAutoPlay();
    void Initialize();
    void LoadScheme(const char* pszScheme);
    void ShowSwitch(bool bOn);
    KAutoPlaySlots* GroupOfKind(int nKind);

    KUiRecovery       m_Recovery;
    KUiFight          m_Fight;
    KUiExpandPK       m_ExpandPK;
    KUiPick           m_Pick;
    KUiMoving         m_Moving;
    KUiAutoDaTau      m_DaTau;
    KUiKeoXe          m_KeoXe;
    KUiTeam           m_Team;
    KUiAutoHoatDong   m_HoatDong;
    KWndLabeledButton m_CloseText;
    KWndLabeledButton m_ActiveBtn;
    KWndLabeledButton m_Tabs[P_COUNT];
    KWndLabeledButton m_SaveBtn;   // laid out and kept hidden
    bool              m_bSettingsLoaded;

    static KUiAutoPlay* s_pSelf;
};
