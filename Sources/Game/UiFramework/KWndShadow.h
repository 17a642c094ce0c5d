#pragma once

// A translucent coloured rectangle that darkens or tints what lies behind a window's content. The
// mouse never hits it, so clicks pass through to what lies below.
#include "KWndWindow.h"

class KWndShadow : public KWndWindow
{
public:
    KWndShadow();
    ~KWndShadow() override;

    // The window keys, then "ShadowColor" and "ShadowColorAlpha" (opacity, default 128).
    int  Init(KIniFile* pIni, const char* pszSection) override;
    int  PtInWindow(int x, int y) override;
    void PaintWindow() override;

    // RGB in the low 24 bits, the transparency level 0..31 in the top byte; 0 draws nothing.
    void         SetColor(unsigned int uColor) { m_uShadowColor = uColor; }
    unsigned int GetColor() const { return m_uShadowColor; }

private:
    unsigned int m_uShadowColor;
};
