#pragma once

// The clone page of the automatic-play window: sixteen commands for the other game clients on
// this computer and the switch that turns automatic play on again after a map change, the page's
// only setting. Commands 1 and 9 share this client's place first; some commands also run here.
#include "KUiAutoPlayPage.h"
#include "KWndText.h"

class KUiKeoXe : public KUiAutoPlayPage
{
public:
    enum
    {
        COMMANDS = 16,
        COMMAND_INTERVAL_MS = 1000,
    };
    static const CheckBox kAutoChangeMap;

    void Initialize();
    void LoadScheme(KIniFile* pIni);
    // The page's one key; the page set runs them in its load and save.
    void LoadSettings(KIniFile* pFile);
    int  SaveSettings(KIniFile* pFile);
    // The check box sends its setting, the sync button copies the page; a command button sends
    // its command to the other clients, at most one a second.
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndLabeledButton* GetAutoChangeMap() { return &m_AutoChangeMap; }
    KWndLabeledButton* GetCommand(int nCommand) { return &m_Commands[nCommand]; }

private:
    void SendCommand(int nCode);

    unsigned          m_uLastCommand = 0;   // UI clock
    KWndLabeledButton m_AutoChangeMap;
    KWndText32        m_Guide;
    KWndLabeledButton m_Commands[COMMANDS];
};
