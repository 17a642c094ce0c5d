/*
 * Shows one game object and turns mouse input over it into messages for the parent window. The
 * object, the container id and the flag bits are the shared state: the mouse handlers read them to
 * choose a message, painting reads them to choose a colour, and the tip follows them. Picks and
 * puts go out as places, never as changes to the box, so its content changes only when its owner
 * calls SetObject or Clear. Painting needs the core and the renderer, and without them the object
 * is left out.
 */
#include "KWndObjectBox.h"

#include <windows.h>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KMouseOverWnd.h"
#include "UiDrawing.h"
#include "UiMessages.h"
#include "UiWindowHooks.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

namespace
{
// Items and goods: use colours and a quality frame.
bool IsBoxItemGenre(int nGenre)
{
    return nGenre == UOG_ITEM || nGenre == UOG_GOODS || nGenre == UOG_STALL_ITEM || nGenre == UOG_VIEWED_EQUIP;
}

std::uintptr_t AsParam(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}
}

KWndObjectBox::KWndObjectBox()
    : m_uAcceptGenre(0), m_Object(), m_nContainerId(0), m_nObjectDrawWidth(0), m_nObjectDrawHeight(0),
      m_bCentre(false), m_bHasBackground(false)
{
    m_Background.Reset();
}

KWndObjectBox::~KWndObjectBox()
{
}

int KWndObjectBox::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndWindow::Init(pIni, pszSection))
        return 0;
    int nValue = 0;
    pIni->GetInteger(pszSection, "EnableClickEmpty", 0, &nValue);
    m_uFlags = nValue ? m_uFlags | WNDOBJ_S_CLICK_EMPTY : m_uFlags & ~WNDOBJ_S_CLICK_EMPTY;
    pIni->GetInteger(pszSection, "HaveBgColor", 1, &nValue);
    m_uFlags = nValue ? m_uFlags | WNDOBJ_S_BG_COLOR : m_uFlags & ~WNDOBJ_S_BG_COLOR;
    m_Background.Reset();
    pIni->GetInteger(pszSection, "ImgType", 0, &nValue);
    m_Background.imageType = nValue == 1 ? IMAGE_TYPE_BITMAP16 : IMAGE_TYPE_SPRITE;
    m_Background.renderStyle = nValue == 1 ? RENDER_STYLE_COPY : RENDER_STYLE_ALPHA;
    pIni->GetString(pszSection, "Image", "", m_Background.name, sizeof(m_Background.name));
    m_Background.cacheIndex = -1;
    // A missing "Frame" reads as -1 and leaves the frame that Reset set.
    pIni->GetInteger(pszSection, "Frame", -1, &nValue);
    if (nValue != -1)
        m_Background.frame = static_cast<std::int16_t>(nValue);
    m_bHasBackground = m_Background.name[0] != 0;
    // The draw size is read only along with a picture. Otherwise it is left as it was, and a size
    // of 0 makes PaintWindow use the whole box.
    if (m_bHasBackground)
    {
        int nWidth = 24, nHeight = 24;
        pIni->GetInteger(pszSection, "ObjectDrawWidth", 24, &nWidth);
        pIni->GetInteger(pszSection, "ObjectDrawHeight", 24, &nHeight);
        SetObjectDrawSize(nWidth, nHeight, true);
    }
    m_Object.nGenre = UOG_SKILL_HAND;
    m_Object.nId = 0;
    m_Object.nWidth = m_Object.nHeight = 0;
    // Init can run again while the mouse rests on the box, so a tip that is already open is shown
    // anew for the new content.
    if (KMouseOverWnd::IsOwner(this, 0))
        ShowTip();
    return 1;
}

// Takes the cursor position itself because Init and SetObject call it without a mouse message. The
// tip is registered under index 0, the index the IsOwner tests in this class ask for.
void KWndObjectBox::ShowTip()
{
    int x = 0, y = 0;
    g_GetCursorPos(&x, &y);
    KMouseOverWnd::ShowObjectTip(this, 0, static_cast<unsigned int>(m_Object.nGenre), m_Object.nId, m_nContainerId, x,
                                 y, false);
}

void KWndObjectBox::SetObject(int nGenre, int nId, int nWidth, int nHeight)
{
    m_Object.nGenre = nGenre;
    m_Object.nId = nId;
    m_Object.nWidth = nWidth;
    m_Object.nHeight = nHeight;
    // Only a tip this box already owns is touched. Setting an object in a box the mouse is not on
    // must not open a tip or close that of another window.
    if (!KMouseOverWnd::IsOwner(this, 0))
        return;
    if (nGenre == UOG_NONE)
        KMouseOverWnd::Cancel();
    else
        ShowTip();
}

// For an empty box only the genre of the output is written; its other fields keep what the caller
// had in them.
int KWndObjectBox::GetBoxObject(KUiObject* pOut) const
{
    if (!pOut)
        return 0;
    if (IsEmpty())
    {
        pOut->nGenre = UOG_NONE;
        return 0;
    }
    *pOut = m_Object;
    return 1;
}

// Dropping the mouse-over bit removes the hover colour until the next mouse message over the box
// sets it again.
void KWndObjectBox::Clear()
{
    KMouseOverWnd::CancelIfOwner(this);
    m_Object = KUiObject();
    m_uFlags &= ~WNDOBJ_S_MOUSE_OVER;
}

void KWndObjectBox::SetObjectDrawSize(int nWidth, int nHeight, bool bCentre)
{
    // Sizes below 1 become 0, which stands for "as large as the box" in PaintWindow.
    m_nObjectDrawWidth = nWidth < 1 ? 0 : nWidth;
    m_nObjectDrawHeight = nHeight < 1 ? 0 : nHeight;
    m_bCentre = bCentre;
}

void KWndObjectBox::EnableHover(bool bEnable)
{
    if (bEnable)
    {
        m_uFlags &= ~WNDOBJ_S_NO_HOVER;
        return;
    }
    // Turning hover off also ends a hover in progress, both its colour and its tip. Turning it on
    // shows nothing by itself; the next mouse move does.
    m_uFlags = (m_uFlags | WNDOBJ_S_NO_HOVER) & ~WNDOBJ_S_MOUSE_OVER;
    KMouseOverWnd::CancelIfOwner(this);
}

void KWndObjectBox::EnablePickPut(bool bEnable)
{
    m_uFlags = bEnable ? m_uFlags & ~WNDOBJ_S_CLICK_ONLY : m_uFlags | WNDOBJ_S_CLICK_ONLY;
}

// Copies the look and the accepted genre. The object, the container id and the flag bits stay as
// they are in the target.
void KWndObjectBox::Clone(KWndObjectBox* pTo) const
{
    if (!pTo)
        return;
    pTo->m_uAcceptGenre = m_uAcceptGenre;
    pTo->m_nObjectDrawWidth = m_nObjectDrawWidth;
    pTo->m_nObjectDrawHeight = m_nObjectDrawHeight;
    pTo->m_bCentre = m_bCentre;
    pTo->m_Background = m_Background;
    pTo->m_bHasBackground = m_bHasBackground;
}

// A dragged skill goes anywhere; a family genre (16 bits) takes every genre of its family.
bool KWndObjectBox::Accepts(unsigned int uHeldGenre) const
{
    // An accepted genre above the family mask is matched only by itself or by a dragged skill.
    return m_uAcceptGenre == 0 || uHeldGenre == UOG_SKILL_HELD || uHeldGenre == m_uAcceptGenre ||
           (m_uAcceptGenre <= UOG_FAMILY_MASK && (uHeldGenre & UOG_FAMILY_MASK) == m_uAcceptGenre);
}

// The caller has checked m_pParent. The modes are tried in order: click only, Ctrl+click on
// equipment, put of a held object, pick. In a PICKDROP message wParam is the place to pick from
// and lParam the place to put to, so both together mean a swap, and a zero means that half does
// not happen.
void KWndObjectBox::OnLeftDown()
{
    KUiObjectPlace place = {this, 1, 0, 0};
    if (m_uFlags & WNDOBJ_S_CLICK_ONLY)
    {
        // The parent gets a copy, so it may change this box during the call and still read the
        // object that was clicked. The copy lives only until the call returns.
        KUiObject copy = m_Object;
        if (!IsEmpty())
            m_pParent->WndProc(UIMSG_OBJECT_CLICK, AsParam(&copy), std::intptr_t(AsParam(this)));
        else if (m_uFlags & WNDOBJ_S_CLICK_EMPTY)
            m_pParent->WndProc(UIMSG_OBJECT_CLICK, 0, std::intptr_t(AsParam(this)));
        return;
    }
    const bool bCtrl = g_pfnWndKeyState && g_pfnWndKeyState(VK_CONTROL) < 0;
    // Ctrl+click on equipment ends here even when no link hook is set, so it never starts a pick
    // or a put.
    if (m_nContainerId == UOC_EQUIPMENT && bCtrl)
    {
        if (g_UiWindowHooks.pfnInsertItemLink)
            g_UiWindowHooks.pfnInsertItemLink(m_Object.nId);
        return;
    }
    KUiObject held;
    if (g_GetHeldObject(&held))
    {
        // A held object of the wrong genre is ignored: no message goes out and nothing is picked
        // up in its stead.
        if (Accepts(static_cast<unsigned int>(held.nGenre)))
            m_pParent->WndProc(UIMSG_OBJECT_PICKDROP, IsEmpty() ? 0 : AsParam(&place), std::intptr_t(AsParam(&place)));
        return;
    }
    if (!IsEmpty())
        m_pParent->WndProc(UIMSG_OBJECT_PICKDROP, AsParam(&place), 0);
}

void KWndObjectBox::OnRightDown()
{
    // An empty box has no right-click message of its own: with WNDOBJ_S_CLICK_EMPTY it sends the
    // same empty click as the left button.
    if (!IsEmpty())
        m_pParent->WndProc(UIMSG_OBJECT_RCLICK, AsParam(&m_Object), std::intptr_t(AsParam(this)));
    else if (m_uFlags & WNDOBJ_S_CLICK_EMPTY)
        m_pParent->WndProc(UIMSG_OBJECT_CLICK, 0, std::intptr_t(AsParam(this)));
}

int KWndObjectBox::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_MOUSEMOVE:
    case WM_MOUSEHOVER:
    case UIMSG_MOUSE_ENTER:
        m_uFlags |= WNDOBJ_S_MOUSE_OVER;
        // The owner test keeps the tip from being opened again on every move inside the box. The
        // mouse-over bit is set even with hover off, and BackgroundColor then ignores it.
        if (!IsEmpty() && !KMouseOverWnd::IsOwner(this, 0) && !(m_uFlags & WNDOBJ_S_NO_HOVER))
            ShowTip();
        return 0;
    case WM_LBUTTONDOWN:
        if (m_pParent)
            OnLeftDown();
        return 0;
    case WM_RBUTTONDOWN:
        if (m_pParent)
            OnRightDown();
        return 0;
    case UIMSG_MOUSE_LEAVE:
        m_uFlags &= ~WNDOBJ_S_MOUSE_OVER;
        KWndWindow::WndProc(uMsg, wParam, lParam);
        return 0;
    default:
        KWndWindow::WndProc(uMsg, wParam, lParam);
        return 0;
    }
}

// Returns 0 for no fill. The hover colour comes first and applies to any genre; the colours by use
// are for items only. It calls the core without a check, so PaintWindow tests the pointer
// beforehand.
unsigned int KWndObjectBox::BackgroundColor() const
{
    if ((m_uFlags & WNDOBJ_S_MOUSE_OVER) && !(m_uFlags & WNDOBJ_S_NO_HOVER))
        return g_ObjectColors.uMouseOver;
    if (!(m_uFlags & WNDOBJ_S_BG_COLOR) || !IsBoxItemGenre(m_Object.nGenre))
        return 0;
    // In these two containers items get the normal colour without asking whether they can be
    // equipped.
    if (m_nContainerId == UOC_LIFE_SKILL || m_nContainerId == UOC_HUB_PAGE4)
        return g_ObjectColors.uNormal;
    KUiItemLocation location = {};
    location.nGenre = m_Object.nGenre;
    location.nId = m_Object.nId;
    location.nContainer = m_nContainerId;
    const int nAnswer = g_pCoreShell->GetGameData(GDC_CANNOT_EQUIP, &location, 1, 0);
    if (g_pCoreShell->GetItemGenre(m_Object.nId, m_Object.nGenre) != 0)
        return 0;
    switch (nAnswer)
    {
    case 0:
        return g_ObjectColors.uNormal;
    case 1:
        return g_ObjectColors.uNotUseable;
    case 2:
        return g_ObjectColors.uSpecial;
    default:
        return 0;
    }
}

void KWndObjectBox::PaintWindow()
{
    KWndWindow::PaintWindow();
    // The picture is drawn before the test for an empty box, so an empty slot still shows its
    // background.
    if (m_bHasBackground && g_pRepresentShell)
    {
        m_Background.x = m_nAbsoluteLeft;
        m_Background.y = m_nAbsoluteTop;
        g_pRepresentShell->DrawPrimitives(1, &m_Background, DRAW_GENRE_PICTURE, true);
    }
    if (IsEmpty() || !g_pRepresentShell || !g_pCoreShell)
        return;
    const unsigned int uColor = BackgroundColor();
    int w = m_nObjectDrawWidth > 0 ? m_nObjectDrawWidth : m_nWidth;
    int h = m_nObjectDrawHeight > 0 ? m_nObjectDrawHeight : m_nHeight;
    // The object is never drawn larger than the box.
    w = w > m_nWidth ? m_nWidth : w;
    h = h > m_nHeight ? m_nHeight : h;
    int x = m_nAbsoluteLeft, y = m_nAbsoluteTop;
    if (m_bCentre)
    {
        // A 24 pixel object in a 40 pixel box starts (40 - 24) / 2 = 8 pixels in.
        x += (m_nWidth - w) / 2;
        y += (m_nHeight - h) / 2;
    }
    // The colour fills the whole box, not just the object's area, and must come before the object
    // to lie under it.
    if (uColor)
    {
        KDrawLine rect = {m_nAbsoluteLeft, m_nAbsoluteTop, 0, m_nAbsoluteLeft + m_nWidth, m_nAbsoluteTop + m_nHeight, 0,
                          uColor};
        g_pRepresentShell->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
    }
    g_pCoreShell->DrawGameObject(m_Object.nGenre, m_Object.nId, x, y, w, h, 0);
    if (!IsBoxItemGenre(m_Object.nGenre))
        return;
    const int nItemGenre = g_pCoreShell->GetItemGenre(m_Object.nId, m_Object.nGenre);
    if (nItemGenre != 0 && nItemGenre != 6)
        return;
    const int nShift = m_nObjectDrawWidth > 0 ? 1 : 0;
    // The state of the frame effect is kept in the object's own frame fields, from one paint to
    // the next.
    g_DrawItemFrameEffect(&m_Object.btFrame[2], &m_Object.btFrame[1], &m_Object.nFramePos, &m_Object.btFrame[0],
                          &m_Object.btFrame[3], x + nShift, y + nShift, w, h,
                          g_pCoreShell->GetItemFrameKind(m_Object.nId, m_Object.nGenre));
}
