/*
 * Joins a message list and a scroll bar and passes messages between them. Init reads both children
 * from sections named after its own and then links the bar to the list. WndProc turns a bar
 * movement into the list's first line and a selection into a bar movement; messages without a case
 * of their own go to the parent if there is one.
 */
#include "KScrollMessageListBox.h"

#include <windows.h>

#include <cstdio>

#include "KIniFile.h"
#include "UiMessages.h"

KScrollMessageListBox::KScrollMessageListBox() : m_nLineHeight(12), m_nMinLineCount(2), m_nMaxLineCount(30)
{
    AddChild(&m_List);
    AddChild(&m_Bar);
}

// The bar goes first, then the list, as they were added in the other order.
KScrollMessageListBox::~KScrollMessageListBox()
{
    // The bar is destroyed before the list, being declared after it, so the list has to drop its
    // pointer to the bar here.
    m_List.SetScrollbar(nullptr);
    m_Bar.Unlink();
    m_List.Unlink();
}

int KScrollMessageListBox::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndWindow::Init(pIni, pszSection))
        return 0;
    char szSection[128];
    std::snprintf(szSection, sizeof(szSection), "%s_List", pszSection);
    m_List.Init(pIni, szSection);
    int nFont = 12;
    pIni->GetInteger(szSection, "Font", 12, &nFont);
    // A line is one pixel taller than the font: font 12 gives 13, and AlignToLine then rounds 50
    // pixels down to 39.
    m_nLineHeight = nFont + 1;
    std::snprintf(szSection, sizeof(szSection), "%s_Scroll", pszSection);
    m_Bar.Init(pIni, szSection);
    int nMin = m_nMinLineCount, nMax = m_nMaxLineCount;
    if (pIni->GetInteger2(pszSection, "MsgLineCount", &nMin, &nMax))
        SetMsgLineCount(nMin, nMax);
    m_List.SetScrollbar(&m_Bar);
    if (m_uFlags & WND_S_DUMMY)
    {
        // A dummy window takes its size from its children, so both must have been initialised by
        // now.
        RECT bounds;
        GetChildrenBounds(&bounds);
        KWndWindow::SetSize(bounds.right - bounds.left, bounds.bottom - bounds.top);
    }
    return 1;
}

void KScrollMessageListBox::SetMsgLineCount(int nMin, int nMax)
{
    m_nMinLineCount = nMin < 0 ? 0 : nMin;
    // The maximum stays above the minimum: -3 and 0 become 0 and 1.
    m_nMaxLineCount = nMax <= m_nMinLineCount ? m_nMinLineCount + 1 : nMax;
}

int KScrollMessageListBox::AlignToLine(int nPixels) const
{
    return m_nLineHeight > 0 ? nPixels / m_nLineHeight * m_nLineHeight : 0;
}

int KScrollMessageListBox::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_RBUTTON_NOTIFY:
        return NotifyParent(uMsg, lParam);
    case UIMSG_SCROLL_POS:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Bar))
            m_List.SetFirstShowLine(static_cast<int>(lParam));
        return 0;
    case UIMSG_LIST_SEL_CHANGE:
        if (lParam >= 0)
        {
            const int nLine = m_List.CountLinesBefore(static_cast<int>(lParam));
            const int nFirst = m_List.GetFirstShowLine();
            if (nLine < nFirst)
                m_Bar.SetScrollPos(nLine);
            else if (nLine >= nFirst + m_List.GetLinesFit())
                m_Bar.SetScrollPos(nLine - m_List.GetLinesFit() + 1);
        }
        return NotifyParent(uMsg, lParam);
    case UIMSG_LIST_ITEM_DBLCLK:
        return NotifyParent(uMsg, lParam);
    default:
        if (m_pParent)
            return m_pParent->WndProc(uMsg, wParam, lParam);
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    }
}
