#pragma once

// The newcomer start window: two pages of introductory text from "\Ui\NewEnterInfo.ini", switched
// by two tab buttons. Closing it destroys it and shows the help picture.
#include "KScrollMessageListBox.h"
#include "KWndButton.h"
#include "KWndShowAnimate.h"

class KUiNewPlayerStartMsg : public KWndShowAnimate
{
public:
    static KUiNewPlayerStartMsg* OpenWindow();
    static void                  CloseWindow(bool bDestroy);
    static KUiNewPlayerStartMsg* GetIfVisible();
    // Both pages read again from "\Ui\NewEnterInfo.ini".
    void LoadContent();

    ~KUiNewPlayerStartMsg() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndMessageListBox* GetNewcomerList() { return m_NewerList.GetMessageListBox(); }
    KWndMessageListBox* GetAdvancedList() { return m_AdvanceList.GetMessageListBox(); }
    bool                ShowsAdvancedPage() const { return m_AdvanceList.IsVisible() != 0; }

private:
    KUiNewPlayerStartMsg() = default;
    void Initialize();
    void LoadLayout();
    void ShowPage(bool bAdvanced);
    void Leave();

    KScrollMessageListBox m_NewerList;
    KScrollMessageListBox m_AdvanceList;
    KWndButton            m_NewerBtn;
    KWndButton            m_AdvanceNewerBtn;
    KWndButton            m_OkBtn;
};
