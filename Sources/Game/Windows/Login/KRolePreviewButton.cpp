/*
 * Paints a role either as a figure drawn by the core or as a sprite. PaintWindow tries PaintByCore
 * at each painting and falls back to the button's image, which ShowSprite has set beforehand, so
 * the choice follows the role data without any stored state.
 */
#include "KRolePreviewButton.h"

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "CoreOperations.h"
#include "PreviewRecords.h"
#include "UiClock.h"
#include "iCoreShell.h"
#include "KLogin.h"

namespace
{
// 金 木 水 火 土 and 男 女 in GBK: the sprite files are named with them.
const char* const kSeriesChars[5] = {"\xBD\xF0", "\xC4\xBE", "\xCB\xAE", "\xBB\xF0", "\xCD\xC1"};
const char* const kSexChars[2] = {"\xC4\xD0", "\xC5\xAE"};

// A block of zeros counts as no appearance and leads to the sprite.
bool HasAppearance(const KLoginRoleInfo& role)
{
    for (unsigned char byte : role.Appearance)
        if (byte)
            return true;
    return false;
}
}

KRolePreviewButton::KRolePreviewButton() : m_nRoleIndex(-1)
{
}

int KRolePreviewButton::SpriteName(char* pszBuffer, int nSize, const char* pszPrefix, int nSeries, int nSex,
                                   int nState)
{
    if (!pszBuffer || nSize <= 0 || nSeries < 0 || nSeries >= 5 || nSex < 0 || nSex >= 2)
        return 0;
    const int nLength = std::snprintf(pszBuffer, nSize, "%s_%s_%s_%d.spr", pszPrefix ? pszPrefix : "",
                                      kSeriesChars[nSeries], kSexChars[nSex], nState);
    // snprintf returns the length the full name needs, so a value of nSize or more means it was
    // cut. The name is then emptied rather than left partial.
    if (nLength < 0 || nLength >= nSize)
    {
        pszBuffer[0] = 0;
        return 0;
    }
    return 1;
}

void KRolePreviewButton::ShowSprite(const char* pszPrefix, int nSeries, int nSex, int nState)
{
    char szName[256];
    // SpriteName leaves the buffer untouched when the series or sex is out of range, so it has to
    // be emptied here.
    if (!SpriteName(szName, sizeof szName, pszPrefix, nSeries, nSex, nState))
        szName[0] = 0;
    SetImage(IMAGE_TYPE_SPRITE, szName, false);
    SetFrame(0);
}

bool KRolePreviewButton::PaintByCore()
{
    KLoginRoleInfo role;
    if (!g_pCoreShell || m_nRoleIndex < 0 || !g_Login.GetRoleInfo(m_nRoleIndex, &role) || !HasAppearance(role))
        return false;
    KUiRolePreview preview = {};
    static_assert(sizeof role.Appearance == UI_ROLE_APPEARANCE_SIZE, "the appearance block");
    // The block is copied over the start of the structure, so the fields below must be set after
    // it.
    std::memcpy(&preview, role.Appearance, UI_ROLE_APPEARANCE_SIZE);
    preview.nSlot = m_nRoleIndex;
    preview.nSex = role.Sex;
    // The figure is centred across the button: left 100 and width 200 give 200. Its base point
    // lies 60 below the lower edge, and the rectangle is the button's own moved down by 80.
    preview.nX = m_nAbsoluteLeft + m_nWidth / 2;
    preview.nY = m_nAbsoluteTop + m_nHeight + 60;
    preview.nRect[0] = m_nAbsoluteLeft;
    preview.nRect[1] = m_nAbsoluteTop + 80;
    preview.nRect[2] = m_nAbsoluteLeft + m_nWidth;
    preview.nRect[3] = m_nAbsoluteTop + m_nHeight + 80;
    preview.nTurnPeriod = static_cast<int>(g_GetUiTickCount());
    return g_pCoreShell->SceneOperation(SOP_ROLE_FIGURE, &preview, 0) == 1;
}

void KRolePreviewButton::PaintWindow()
{
    if (!PaintByCore())
        KWndButton::PaintWindow();
}
