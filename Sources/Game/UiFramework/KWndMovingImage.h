#pragma once

// A picture that stands anywhere on the straight line from its layout position to a second
// position, "EndPos", at a fraction of the way: the base of the sliding windows, and the moving
// progress bar of the image-text button.
#include "KWndImage.h"

class KWndMovingImage : public KWndImage
{
public:
    KWndMovingImage();

    // The picture's keys, then "EndPos" (the layout position when missing); placed at the current
    // fraction.
    int Init(KIniFile* pIni, const char* pszSection) override;

    // Moves the window, relative to its parent, to nStep / nTotal of its way (a total of 0 counts
    // as 1); a fraction beyond 1 or below 0 goes past either end. Returns the new y.
    int  SetMoveValue(int nStep, int nTotal);
    void Clone(KWndMovingImage* pTo);

protected:
    int m_nStartX;
    int m_nStartY;
    int m_nOffsetX;
    int m_nOffsetY;
    int m_nStep;
    int m_nTotal;   // never 0
};
