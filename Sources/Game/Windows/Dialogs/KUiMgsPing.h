#pragma once

// The ping pop-up: thirteen ready-made signals and three command buttons that say how a signal is
// sent. Its layout is the one of the map the player is on, so each map can offer its own set; it
// lives only while it is open and is built anew from the map's layout at each opening.
#include "KWndButton.h"
#include "KWndLabeledButton.h"
#include "KWndShowAnimate.h"

const int PING_BUTTON_COUNT = 13;
const int PING_COMMAND_COUNT = 3;

class KUiMgsPing : public KWndShowAnimate
{
public:
    static KUiMgsPing* OpenWindow();
    static void        CloseWindow(bool bDestroy);
    static KUiMgsPing* GetIfVisible();

    ~KUiMgsPing() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    int                GetMapId() const { return m_nMapId; }
    KWndLabeledButton* GetPingButton(int i) { return &m_Ping[i]; }
    KWndLabeledButton* GetCommandButton(int i) { return &m_Command[i]; }

private:
    explicit KUiMgsPing(int nMapId);
    static KUiMgsPing* Create();
    void Initialize();
    void LoadLayout();
    void OnCommand(int nCommand);
    void OnPing(int nPing);

    KWndButton        m_CloseBtn;
    KWndLabeledButton m_Ping[PING_BUTTON_COUNT];
    KWndLabeledButton m_Command[PING_COMMAND_COUNT];
    int               m_nMapId;
};
