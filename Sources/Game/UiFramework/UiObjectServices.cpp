/*
 * Keeps the colours drawn behind objects and the id of the item linked into the chat line as plain
 * globals. Loading a scheme rewrites the colour table through a map from key names to members, so
 * a new colour needs a field and a map row.
 */
#include "UiObjectServices.h"

#include <algorithm>

#include "KIniFile.h"
#include "UiLayout.h"

KUiObjectColors g_ObjectColors = {0x0A001E13, 0x0A2C0000, 0x0A654915, 0x0A000636, 0x0A0000FF, 0};

namespace
{
int s_nChatLinkItemId = 0;

struct ColorKey
{
    const char* pszKey;
    unsigned int KUiObjectColors::*pColor;
};
const ColorKey kColorKeys[] = {
    {"NormalColor", &KUiObjectColors::uNormal},       {"NotUseableColor", &KUiObjectColors::uNotUseable},
    {"SpecialColor", &KUiObjectColors::uSpecial},     {"MouseOverColor", &KUiObjectColors::uMouseOver},
    {"PutdownColor", &KUiObjectColors::uPutdown},     {"PriceMarkedColor", &KUiObjectColors::uPriceMarked},
};
}

void g_LoadObjectContainerColors(KIniFile* pIni)
{
    if (!pIni)
        return;
    const char* pszSection = "ObjContColor";
    int nAlpha = 0;
    pIni->GetInteger(pszSection, "Alpha", 0, &nAlpha);
    // Clamping first keeps the level in 0..31: Alpha 200 gives 25, 300 is cut to 255 and gives 31.
    const unsigned int uLevel = static_cast<unsigned int>(std::min(std::max(nAlpha, 0), 255)) / 8;
    for (const ColorKey& key : kColorKeys)
        g_ObjectColors.*key.pColor = (g_ReadColor(pIni, pszSection, key.pszKey) & 0xFFFFFF) | uLevel << 24;
}

void g_SetChatLinkItemId(int nItemId)
{
    s_nChatLinkItemId = nItemId;
}

int g_GetChatLinkItemId()
{
    return s_nChatLinkItemId;
}
