#pragma once

// The lock prompt: explains the character lock with the texts of its layout and offers one button
// that locks the character, or asks for the password that unlocks it. The core keeps the lock; the
// button shows it checked while the character is locked. Closing destroys the prompt, so the next
// opening reads its layout again.
#include <cstdint>

#include "KWndButton.h"
#include "KWndMessageListBox.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

class KUiPlayerLock : public KWndShowAnimate
{
public:
    static KUiPlayerLock* OpenWindow();
    static void           CloseWindow();
    static KUiPlayerLock* GetIfVisible();

    ~KUiPlayerLock() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    KWndText*   GetNoticeText() { return &m_List; }
    KWndText*   GetMessageText() { return &m_ListMS; }
    KWndButton* GetUnlockButton() { return &m_UnlockBtn; }
    KWndButton* GetCloseButton() { return &m_Close; }

private:
    KUiPlayerLock();
    void LoadLayout();
    void OnUnlock();

    KWndText256        m_List;
    KWndText256        m_Notice;
    KWndText256        m_ListMS;
    KWndMessageListBox m_MessageList;
    KWndButton         m_Close;
    KWndButton         m_UnlockBtn;
    char               m_szNotice[512];
    char               m_szMessage[1024];

    static KUiPlayerLock* s_pSelf;
};
