/*
 * Reads a news layout's text settings and turns them into draw parameters, with usable values set
 * by the constructor before Read has run.
 */
#include "KNewsTextStyle.h"

#include "KIniFile.h"
#include "UiLayout.h"

namespace
{
const int kLeastFont = 8;
const char kDefaultColor[] = "0,0,0";
}

KNewsTextStyle::KNewsTextStyle()
    : nIndentH(0), nIndentV(0), nFont(kLeastFont), uTextColor(g_ParseColorString(kDefaultColor)),
      uTextBorderColor(g_ParseColorString(kDefaultColor))
{
}

void KNewsTextStyle::Read(KIniFile& ini)
{
    ini.GetInteger("Main", "IndentH", 0, &nIndentH);
    ini.GetInteger("Main", "IndentV", 0, &nIndentV);
    ini.GetInteger("Main", "Font", 0, &nFont);
    // A missing key gives 0, which becomes 8; a font of 12 stays 12.
    nFont = nFont < kLeastFont ? kLeastFont : nFont;
    char szColor[32];
    ini.GetString("Main", "TextColor", kDefaultColor, szColor, sizeof szColor);
    uTextColor = g_ParseColorString(szColor);
    ini.GetString("Main", "TextBorderColor", kDefaultColor, szColor, sizeof szColor);
    uTextBorderColor = g_ParseColorString(szColor);
}

KTextOutParam KNewsTextStyle::Placement(int x, int y) const
{
    // Zeroed first, so that the fields not set below have a defined value.
    KTextOutParam param = {};
    param.x = x;
    param.y = y;
    param.z = TEXT_Z_SCREEN;
    param.lineLimit = 1;
    param.colour = uTextColor;
    param.borderColour = uTextBorderColor;
    param.fixedLineHeight = 1;
    return param;
}
