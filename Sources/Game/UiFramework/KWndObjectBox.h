#pragma once

// A single slot that shows one game object (an equipment slot, a quick-use slot, a reward slot):
// drawn by the core, coloured by the core's answer to whether the player can use it, with the
// object's tip on hover. Clicks become pick, put, swap, click and right-click notifications to
// the parent, which decides and asks the core; the box never moves anything itself.
#include "KImageDrawRecord.h"
#include "KUiObject.h"
#include "KWndWindow.h"
#include "UiObjectServices.h"

// State bits of object boxes and grids in m_uFlags.
enum WNDOBJ_STATE : unsigned int
{
    WNDOBJ_S_NO_HOVER = 0x200,
    WNDOBJ_S_MOUSE_OVER = 0x400,
    WNDOBJ_S_CLICK_ONLY = 0x800,
    WNDOBJ_S_DROP_HINT = 0x1000,       // grids
    WNDOBJ_S_BG_COLOR = 0x2000,
    WNDOBJ_S_ACCEPT_FREE = 0x4000,     // grids
    WNDOBJ_S_CLICK_EMPTY = 0x8000,     // boxes
};

class KWndObjectBox : public KWndWindow
{
public:
    KWndObjectBox();
    ~KWndObjectBox() override;

    // The window keys, then "EnableClickEmpty", "HaveBgColor", the background picture ("ImgType",
    // "Image", "Frame") and, with a picture, "ObjectDrawWidth" and "ObjectDrawHeight".
    int  Init(KIniFile* pIni, const char* pszSection) override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;

    void SetObject(int nGenre, int nId, int nWidth, int nHeight);
    // 1 and the whole object; 0 and genre 0 for an empty box (GetObject is a Windows macro).
    int  GetBoxObject(KUiObject* pOut) const;
    void Clear();
    // 0 takes any genre.
    void SetObjectGenre(unsigned int uGenre) { m_uAcceptGenre = uGenre; }
    void SetContainerId(int nId) { m_nContainerId = nId; }
    void SetObjectDrawSize(int nWidth, int nHeight, bool bCentre);
    void EnableHover(bool bEnable);
    void EnablePickPut(bool bEnable);
    void Clone(KWndObjectBox* pTo) const;
    // Whether a put of the held genre into this box is allowed.
    bool Accepts(unsigned int uHeldGenre) const;

private:
    bool IsEmpty() const { return m_Object.nGenre == UOG_NONE; }
    void ShowTip();
    void OnLeftDown();
    void OnRightDown();
    unsigned int BackgroundColor() const;

    unsigned int     m_uAcceptGenre;
    KUiObject        m_Object;
    int              m_nContainerId;
    int              m_nObjectDrawWidth;
    int              m_nObjectDrawHeight;
    bool             m_bCentre;
    KImageDrawRecord m_Background;
    bool             m_bHasBackground;
};
