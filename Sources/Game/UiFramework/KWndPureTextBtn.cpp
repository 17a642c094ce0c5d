/*
 * Draws a label whose colours follow the state bits in m_uBtnFlags. WndProc sets and clears the
 * over and pressed bits, CheckButton handles the checked bit, and PaintWindow picks the colour
 * pair from them. A release after a press goes to OnRelease, which either notifies the parent or
 * looks up the linked item. The label is kept as bytes with a length and no terminator, so its
 * readers go by m_nLabelLen.
 */
#include "KWndPureTextBtn.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KMouseOverWnd.h"
#include "UiControlTip.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiTextCut.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

KWndPureTextBtn::KWndPureTextBtn()
    : m_uBtnFlags(0), m_szLabel(), m_nLabelLen(0), m_uColor(0), m_uOverColor(0), m_uSelColor(0), m_uBorderColor(0),
      m_uOverBorderColor(0), m_uSelBorderColor(0), m_nFont(12), m_szTip(), m_nTipLen(0), m_Link(), m_bHasLink(false)
{
}

KWndPureTextBtn::~KWndPureTextBtn()
{
}

int KWndPureTextBtn::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndWindow::Init(pIni, pszSection))
        return 0;
    pIni->GetInteger(pszSection, "Font", 12, &m_nFont);
    if (m_nFont < 8)
        m_nFont = 8;
    int nCentre = 1;
    pIni->GetInteger(pszSection, "CentreAlign", 1, &nCentre);
    if (nCentre)
        m_uFlags |= WNDPTB_S_CENTRE_ALIGN;
    else
        m_uFlags &= ~WNDPTB_S_CENTRE_ALIGN;
    char szColor[256];
    pIni->GetString(pszSection, "Color", "", szColor, sizeof(szColor));
    m_uColor = g_ParseColorString(szColor);
    pIni->GetString(pszSection, "OverColor", "", szColor, sizeof(szColor));
    m_uOverColor = g_ParseColorString(szColor);
    pIni->GetString(pszSection, "SelColor", "", szColor, sizeof(szColor));
    m_uSelColor = g_ParseColorString(szColor);
    m_uBorderColor = g_ReadColor(pIni, pszSection, "BorderColor", "0,0,0");
    m_uOverBorderColor = g_ReadColor(pIni, pszSection, "OverBorderColor", "0,0,0");
    m_uSelBorderColor = g_ReadColor(pIni, pszSection, "SelBorderColor", "0,0,0");
    if (m_nLabelLen == 0)
    {
        char szText[WNDPTB_LABEL_SIZE] = "";
        pIni->GetString(pszSection, "Text", "", szText, sizeof(szText));
        SetText(szText, -1);
    }
    m_nTipLen = g_ReadControlTip(pIni, pszSection, m_szTip, sizeof(m_szTip));
    return 1;
}

void KWndPureTextBtn::SetText(const char* pszText, int nLength)
{
    m_nLabelLen = 0;
    if (!pszText)
        return;
    // Cut on a boundary: a colour code split at byte 64 would read past the label.
    m_nLabelLen = g_TextCutLength(pszText, nLength, WNDPTB_LABEL_SIZE);
    // No terminator is stored: a label of 64 bytes fills the buffer.
    std::memcpy(m_szLabel, pszText, size_t(m_nLabelLen));
}

void KWndPureTextBtn::SetIntText(int nValue, char cSuffix)
{
    char szText[WNDPTB_LABEL_SIZE];
    // A value of 50 with the suffix '%' gives 50%; a zero suffix leaves the bare number.
    if (cSuffix)
        std::snprintf(szText, sizeof(szText), "%d%c", nValue, cSuffix);
    else
        std::snprintf(szText, sizeof(szText), "%d", nValue);
    SetText(szText, -1);
}

void KWndPureTextBtn::SetFormattedText(int nValue, char c, int nValue2, const char* pszText)
{
    // One byte larger than the label, so that 64 characters and the terminator fit and SetText
    // makes the final cut. The values 3, '/', 5 and "Wood" give "3/5 Wood".
    char szText[WNDPTB_LABEL_SIZE + 1];
    std::snprintf(szText, sizeof(szText), "%d%c%d %s", nValue, c, nValue2, pszText ? pszText : "");
    SetText(szText, -1);
}

int KWndPureTextBtn::GetText(char* pBuffer, int nSize) const
{
    // The terminator needs room as well: a label of 10 bytes takes a buffer of at least 11,
    // otherwise nothing is written and -1 comes back.
    if (!pBuffer || nSize <= m_nLabelLen)
        return -1;
    std::memcpy(pBuffer, m_szLabel, size_t(m_nLabelLen));
    pBuffer[m_nLabelLen] = 0;
    return m_nLabelLen;
}

void KWndPureTextBtn::SetTip(const char* pszTip, int nLength)
{
    m_nTipLen = g_SetControlTip(m_szTip, sizeof(m_szTip), pszTip, nLength < 0 ? -1 : nLength);
}

void KWndPureTextBtn::CheckButton(int bChecked)
{
    if (bChecked)
        m_uBtnFlags |= WNDPTB_S_CHECKED;
    else
        m_uBtnFlags &= ~WNDPTB_S_CHECKED;
}

void KWndPureTextBtn::SizeToText()
{
    // Each byte counts as half the font size: 10 bytes in font 12 make 60 pixels. With centring, a
    // control 100 wide moves right by 20. The move must come before SetSize, because it needs the
    // old width.
    const int nWidth = m_nLabelLen * m_nFont / 2;
    if (m_uFlags & WNDPTB_S_CENTRE_ALIGN)
        SetPosition(m_nLeft + (m_nWidth - nWidth) / 2, m_nTop);
    SetSize(nWidth, m_nHeight);
}

void KWndPureTextBtn::SetLink(const KUiLinkRecord* pLink)
{
    m_bHasLink = pLink != nullptr;
    if (pLink)
    {
        m_Link = *pLink;
        // Ends the copy even when the record's text fills its array, since OnRelease passes it on
        // as a bare pointer.
        m_Link.szLink[UI_LINK_TEXT_SIZE - 1] = 0;
    }
    else
        m_Link = KUiLinkRecord();
}

void KWndPureTextBtn::Clone(KWndPureTextBtn* pTo)
{
    if (!pTo)
        return;
    // Beyond the window part only the colours and the font are copied; the target keeps its own
    // label, tip, link and button state.
    CloneWindowTo(pTo);
    pTo->m_uColor = m_uColor;
    pTo->m_uOverColor = m_uOverColor;
    pTo->m_uSelColor = m_uSelColor;
    pTo->m_uBorderColor = m_uBorderColor;
    pTo->m_uOverBorderColor = m_uOverBorderColor;
    pTo->m_uSelBorderColor = m_uSelBorderColor;
    pTo->m_nFont = m_nFont;
}

const char* KWndPureTextBtn::GetTipNote()
{
    // There is no note by default; a derived class overrides this to add one to its tip.
    return nullptr;
}

int KWndPureTextBtn::GetToolTipText(char* pBuffer, int nSize)
{
    return g_ComposeControlTip(m_szTip, m_nTipLen, GetTipNote(), pBuffer, nSize);
}

void KWndPureTextBtn::ShowTip(std::intptr_t lParam)
{
    char szTip[WNDPTB_TIP_SIZE];
    // One byte is held back for the terminator written below, as the returned text has none.
    const int n = GetToolTipText(szTip, sizeof(szTip) - 1);
    szTip[n] = 0;
    g_ShowControlTip(this, szTip, n, UiMouseX(lParam), UiMouseY(lParam));
}

void KWndPureTextBtn::OnRelease()
{
    // A release whose press began elsewhere, such as the end of a drag over the button, does
    // nothing.
    if (!(m_uBtnFlags & WNDPTB_S_PRESSED))
        return;
    // Cleared before the parent is told, so its handler finds the button already released.
    m_uBtnFlags &= ~WNDPTB_S_PRESSED;
    if (!m_bHasLink)
    {
        NotifyParent(UIMSG_BUTTON_CLICK, 0);
        return;
    }
    if (!g_pCoreShell)
        return;
    // The visible pop-up is closed before the lookup, so it goes away even if the new link yields
    // no item. Each hook is tested because it may be unset.
    if (g_UiWindowHooks.pfnIsChatItemVisible && g_UiWindowHooks.pfnIsChatItemVisible() &&
        g_UiWindowHooks.pfnCloseChatItem)
        g_UiWindowHooks.pfnCloseChatItem(0);
    const int nItem = g_pCoreShell->GetGameData(GDC_LINK_ITEM, reinterpret_cast<void*>(1),
                                                reinterpret_cast<std::intptr_t>(m_Link.szLink), 0);
    if (nItem && g_UiWindowHooks.pfnOpenChatItem)
        g_UiWindowHooks.pfnOpenChatItem(nItem);
}

int KWndPureTextBtn::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // A disabled button changes none of its state bits here and sends no click.
    if (!IsEnabled())
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    switch (uMsg)
    {
    case WM_MOUSEMOVE:
        m_uBtnFlags |= WNDPTB_S_OVER;
        return 0;
    case WM_LBUTTONDOWN:
        m_uBtnFlags |= WNDPTB_S_PRESSED;
        return 0;
    case WM_LBUTTONUP:
        OnRelease();
        return 0;
    case WM_MOUSEHOVER:
        // A button without a tip shows nothing, and one that already owns the mouse-over window
        // does not compose its tip again.
        if (m_nTipLen > 0 && !KMouseOverWnd::IsOwner(this, 0))
            ShowTip(lParam);
        return 0;
    case UIMSG_MOUSE_LEAVE:
        // Dropping the pressed bit as well means that pressing, sliding off and letting go sends
        // no click, even if the mouse comes back first.
        m_uBtnFlags &= ~(WNDPTB_S_PRESSED | WNDPTB_S_OVER);
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    default:
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    }
}

void KWndPureTextBtn::PaintWindow()
{
    KWndWindow::PaintWindow();
    if (m_nLabelLen == 0 || !g_pRepresentShell)
        return;
    unsigned int uColor = m_uColor, uBorder = m_uBorderColor;
    // Pressed and checked are tested first, so a checked button keeps its selected colours under
    // the mouse.
    if (m_uBtnFlags & (WNDPTB_S_PRESSED | WNDPTB_S_CHECKED))
    {
        uColor = m_uSelColor;
        uBorder = m_uSelBorderColor;
    }
    else if (m_uBtnFlags & WNDPTB_S_OVER)
    {
        uColor = m_uOverColor;
        uBorder = m_uOverBorderColor;
    }
    KTextOutParam param = {};
    // Uses the same width measure as SizeToText: 10 bytes in font 12 take 60 pixels and start 20
    // into a control 100 wide. A label wider than the control starts left of its edge.
    param.x = m_nAbsoluteLeft + (m_nWidth - m_nLabelLen * m_nFont / 2) / 2;
    param.y = m_nAbsoluteTop;
    param.z = TEXT_Z_SCREEN;
    param.lineLimit = 100;
    param.colour = uColor;
    param.borderColour = uBorder;
    param.pictureAlign = 1;
    g_pRepresentShell->DrawEncodedText(m_nFont, &param, m_szLabel, m_nLabelLen, 0);
}
