#pragma once

// The short notice: one line of text in a strip that hides itself 100 ticks after its last
// opening. A pinned notice (the transaction tracker's wait) stays in the top layer.
#include "KWndImage.h"
#include "KWndText.h"

class KUiNotiInfo : public KWndImage
{
public:
    // Nothing for a null or empty text (the current window, maybe null, is returned).
    static KUiNotiInfo* OpenWindow(const char* pszText, bool bPinned);
    static void         CloseWindow(bool bDestroy);
    static KUiNotiInfo* GetIfVisible();
    static void         HidePinned();
    static void         RaisePinned();

    ~KUiNotiInfo() override;
    void Tick() override;

    KWndText256* GetTitle() { return &m_Title; }
    int          GetHideCount() const { return m_nHideCount; }
    bool         IsPinned() const { return m_bPinned; }

private:
    KUiNotiInfo();
    void LoadLayout();

    KWndText256 m_Title;
    int         m_nHideCount;
    bool        m_bPinned;
};
