/*
 * Draws a plain rectangle in one colour, read from the layout together with its opacity, and takes
 * no part in mouse hit tests.
 */
#include "KWndShadow.h"

#include "AppShells.h"
#include "KIniFile.h"
#include "UiLayout.h"
#include "iRepresentShell.h"

KWndShadow::KWndShadow() : m_uShadowColor(0)
{
}

KWndShadow::~KWndShadow()
{
}

int KWndShadow::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndWindow::Init(pIni, pszSection))
        return 0;
    char szColor[17] = "";
    pIni->GetString(pszSection, "ShadowColor", "", szColor, sizeof(szColor));
    int nAlpha = 128;
    pIni->GetInteger(pszSection, "ShadowColorAlpha", 128, &nAlpha);
    m_uShadowColor = g_LevelledColor(szColor, nAlpha);
    return 1;
}

int KWndShadow::PtInWindow(int, int)
{
    // No point counts as inside, so TopChildFromPoint passes over the shadow.
    return 0;
}

void KWndShadow::PaintWindow()
{
    KWndWindow::PaintWindow();
    if (!m_uShadowColor || !g_pRepresentShell)
        return;
    // Two opposite corners: the absolute position, then the same plus the size.
    KDrawLine rect = {m_nAbsoluteLeft, m_nAbsoluteTop, 0, m_nAbsoluteLeft + m_nWidth, m_nAbsoluteTop + m_nHeight, 0,
                      m_uShadowColor};
    g_pRepresentShell->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
}
