#pragma once

// The system lines beside the chat pane: a message list with its open switch and two buttons that,
// held down, scroll it a line every fifth message they send.
#include "KWndButton.h"
#include "KWndMessageListBox.h"

class KIniFile;

class KSysMsgCentrePad : public KWndWindow
{
public:
    KSysMsgCentrePad();

    // Adds the list and the buttons as children.
    void Create();
    void LoadLayout(KIniFile* pIni);
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndMessageListBox* GetList() { return &m_List; }
    KWndButton*         GetOpenButton() { return &m_Open; }
    // Every line shown, scrolled so that the last one is in view.
    void ShowEnd();

private:
    enum { HOLD_STEP = 5 };
    void Scroll(int nLines);

    KWndMessageListBox m_List;
    KWndButton         m_Open;
    KWndButton         m_Up;
    KWndButton         m_Down;
    int                m_nUpCount;
    int                m_nDownCount;
};
