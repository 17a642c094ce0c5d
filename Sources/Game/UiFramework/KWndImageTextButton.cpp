/*
 * Builds a button, one of two kinds of bar and a label from three ini sections, then passes values
 * and texts on to them. Init reads the bar kind once and SetPart follows the same choice, so the
 * bar that was initialised and added as a child is the one that gets the values.
 */
#include "KWndImageTextButton.h"

#include <cstdint>
#include <cstdio>

#include "KIniFile.h"

KWndImageTextButton::KWndImageTextButton() : m_nPart(1)
{
}

int KWndImageTextButton::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndButton::Init(pIni, pszSection))
        return 0;
    pIni->GetInteger(pszSection, "Part", 1, &m_nPart);
    char szSection[128];
    std::snprintf(szSection, sizeof(szSection), "%s_Image", pszSection);
    KWndWindow* pBar = &m_MovingBar;
    if (m_nPart)
    {
        m_PartBar.Init(pIni, szSection);
        pBar = &m_PartBar;
    }
    else
        m_MovingBar.Init(pIni, szSection);
    std::snprintf(szSection, sizeof(szSection), "%s_Text", pszSection);
    m_Label.Init(pIni, szSection);
    AddChild(pBar);
    AddChild(&m_Label);
    m_Label.Enable(0);
    m_MovingBar.Enable(0);
    m_PartBar.Enable(0);
    return 1;
}

void KWndImageTextButton::SetPart(int nValue, int nMax)
{
    if (!m_nPart)
    {
        m_MovingBar.SetMoveValue(nValue, nMax);
        return;
    }
    if (nMax == 0)
        return;
    // The part first, so that the offset of a bar filling upwards uses the picture's height from
    // the first value on.
    m_PartBar.SetPartValue(nValue, nMax);
    const int h = m_PartBar.GetFrameHeight();
    int nOffsetY = 0;
    // The drawing moves down by the unfilled part of the height: 30 of 100 at height 40 gives 40 -
    // 12 = 28. The 64-bit product keeps large values from overflowing, and a value above the
    // maximum leaves the offset at 0.
    if (m_PartBar.GetPartType() == WNDIMGPART_FROM_BOTTOM && nMax >= nValue)
        nOffsetY = h - static_cast<int>(static_cast<std::int64_t>(nValue) * h / nMax);
    m_PartBar.SetOffsetY(nOffsetY);
}

int KWndImageTextButton::SetText(const char* pszText, int nLength)
{
    return m_Label.SetText(pszText, nLength);
}

void KWndImageTextButton::SetIntText(int nValue)
{
    m_Label.SetPlainIntText(nValue);
}

void KWndImageTextButton::SetFractionText(int nValue, int nMax, char cSeparator)
{
    m_Label.SetFractionText(nValue, nMax, cSeparator);
}

void KWndImageTextButton::SetRankText(int nRank)
{
    m_Label.SetRankText(nRank, false);
}
