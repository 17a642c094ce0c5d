#pragma once

// A message list and its scroll bar in one window: the bar scrolls the list, a selection scrolls
// the bar, and the list's notifications reach the window's parent.
#include "KWndMessageListBox.h"
#include "KWndScrollBar.h"

class KScrollMessageListBox : public KWndWindow
{
public:
    KScrollMessageListBox();
    ~KScrollMessageListBox() override;

    // The window keys, the list from "<section>_List", the bar from "<section>_Scroll", and
    // "MsgLineCount" (minimum, maximum).
    int Init(KIniFile* pIni, const char* pszSection) override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    // Rounded down to whole lines.
    int AlignToLine(int nPixels) const;
    void SetMsgLineCount(int nMin, int nMax);
    int  GetMinLineCount() const { return m_nMinLineCount; }
    int  GetMaxLineCount() const { return m_nMaxLineCount; }
    KWndMessageListBox* GetMessageListBox() { return &m_List; }
    KWndScrollBar*      GetScrollBar() { return &m_Bar; }

private:
    KWndMessageListBox m_List;
    KWndScrollBar      m_Bar;
    int                m_nLineHeight;
    int                m_nMinLineCount;
    int                m_nMaxLineCount;
};
