/*
 * Turns an effect number into a sprite path, loads that sprite into the caller's image and shows
 * it.
 */
#include "RewardEffect.h"

#include <cstdio>

#include "KWndImage.h"
#include "iRepresentShell.h"

void g_ShowRewardEffect(KWndImage& image, int nEffect)
{
    char szFile[64];
    std::snprintf(szFile, sizeof szFile, "\\spr\\ui_hh\\Effect\\%d.spr", nEffect);
    image.SetImage(IMAGE_TYPE_SPRITE, szFile, false);
    image.Show();
}
