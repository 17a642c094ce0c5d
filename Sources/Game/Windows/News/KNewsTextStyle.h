#pragma once

// The text keys the news windows' layouts share in their "Main" section: the inner margins, the
// font (its id is its size in pixels, at least 8) and the text's colours.
#include "iRepresentShell.h"

class KIniFile;

struct KNewsTextStyle
{
    KNewsTextStyle();
    void Read(KIniFile& ini);
    // One line of text at the screen point in the style's colours.
    KTextOutParam Placement(int x, int y) const;

    int          nIndentH;
    int          nIndentV;
    int          nFont;
    unsigned int uTextColor;
    unsigned int uTextBorderColor;
};
