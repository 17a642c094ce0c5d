/*
 * Draws one quick-use box: the base class paints the object, and the key label and the item count
 * go on top of it. The count comes from the core by box number, not from the object, so SetIndex
 * has to match the box's place on the bar. A count above 0 marks an item; otherwise a held skill
 * gets its own label. Init has to run first for the label's switch and colour to follow the
 * layout.
 */
#include "KImmediaItem.h"

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "UiLayout.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

namespace
{
const int kFont = 12;
const int kDigitWidth = 13;
const int kLabelRaise = 2;
const int kScreenZ = -32767;
}

KImmediaItem::KImmediaItem() : m_nIndex(0), m_bShowKey(1), m_uKeyColor(0xFFFFFF00)
{
}

KImmediaItem::~KImmediaItem() = default;

int KImmediaItem::Init(KIniFile* pIni, const char* pszSection)
{
    // When the base box fails to load, the constructor's defaults stay: label shown, yellow.
    if (!KWndObjectBox::Init(pIni, pszSection))
        return 0;
    pIni->GetInteger(pszSection, "Order", 1, &m_bShowKey);
    char szColor[32];
    pIni->GetString(pszSection, "TextColor", "255,255,0", szColor, sizeof szColor);
    m_uKeyColor = g_ParseColorString(szColor);
    return 1;
}

// Only items use the letters: index 9 gives "Z" for an item but "10" for a skill.
void KImmediaItem::KeyLabel(int nIndex, bool bSkill, char* pszOut, int nSize)
{
    static const char* const kLastKeys[3] = {"Z", "X", "C"};
    if (!bSkill && nIndex >= 9 && nIndex <= 11)
        std::snprintf(pszOut, static_cast<size_t>(nSize), "%s", kLastKeys[nIndex - 9]);
    else
        std::snprintf(pszOut, static_cast<size_t>(nSize), "%d", nIndex + 1);
}

void KImmediaItem::PaintWindow()
{
    KWndObjectBox::PaintWindow();
    if (!g_pRepresentShell || !g_pCoreShell)
        return;
    KUiObject object = {};
    GetBoxObject(&object);
    char szText[16];
    const int nCount = g_pCoreShell->GetGameData(GDC_SAME_DETAIL_COUNT, reinterpret_cast<void*>(static_cast<intptr_t>(m_nIndex)), 0, 0);
    if (m_bShowKey && nCount)
    {
        KeyLabel(m_nIndex, false, szText, sizeof szText);
        g_pRepresentShell->DrawText(kFont, szText, -1, m_nAbsoluteLeft, m_nAbsoluteTop - kLabelRaise, m_uKeyColor, 0,
                                    kScreenZ, 0);
    }
    if (nCount > 1)
    {
        const int nDigits = std::snprintf(szText, sizeof szText, "%d", nCount);
        // The number is set back from the right edge by half a digit width per digit: a count of
        // 25 has 2 digits, so it starts 2 * 13 / 2 = 13 pixels before the edge.
        g_pRepresentShell->DrawText(kFont, szText, -1, m_nAbsoluteLeft + m_nWidth - nDigits * kDigitWidth / 2,
                                    m_nAbsoluteTop + m_nHeight - kDigitWidth, m_uKeyColor, 0, kScreenZ, 0);
    }
    else if (object.nGenre == UOG_SKILL_HELD && object.nId)
    {
        // Reached with a count of 0 or 1. A skill's label is drawn whatever "Order" says.
        KeyLabel(m_nIndex, true, szText, sizeof szText);
        g_pRepresentShell->DrawText(kFont, szText, -1, m_nAbsoluteLeft, m_nAbsoluteTop, m_uKeyColor, 0, kScreenZ, 0);
    }
}
