#pragma once

// One of the player bar's twelve quick-use boxes: an item of the core's quick-use room or a skill
// the player placed there, with its key label in the top-left corner and, for an item, how many
// like it the bags hold.
#include "KWndObjectBox.h"

class KImmediaItem : public KWndObjectBox
{
public:
    KImmediaItem();
    ~KImmediaItem() override;
    // The box's keys, then "Order" (draw the key label, default 1) and "TextColor" (the label's
    // colour, default "255,255,0").
    int  Init(KIniFile* pIni, const char* pszSection) override;
    void PaintWindow() override;

    void SetIndex(int nIndex) { m_nIndex = nIndex; }
    int  GetIndex() const { return m_nIndex; }
    // The label drawn for an item (count above 0) in box nIndex: "Z", "X" and "C" for the last
    // three, else the box number; a skill shows the box number "1" to "12".
    static void KeyLabel(int nIndex, bool bSkill, char* pszOut, int nSize);

private:
    int          m_nIndex;
    int          m_bShowKey;
    unsigned int m_uKeyColor;
};
