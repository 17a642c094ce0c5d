/*
 * An edit that paints its own hint over the base edit while it holds no text; the hint is only
 * drawn, so it never becomes part of the text that is searched for.
 */
#include "KUiItemSearchBox.h"

#include <cstring>

#include "AppShells.h"
#include "Tcvn3Text.h"
#include "iRepresentShell.h"

namespace
{
const auto kHint = KTcvn3Text(u8"tìm kiếm...");
const unsigned int kHintColor = 0xFF909090;
const int kHintIndent = 4;
const int kHintDepth = -32767;
}

KUiItemSearchBox::KUiItemSearchBox()
{
}

KUiItemSearchBox::~KUiItemSearchBox()
{
}

void KUiItemSearchBox::PaintWindow()
{
    KWndEdit80::PaintWindow();
    // Checked on each paint, so the hint goes with the first byte typed and returns once the text
    // is cleared.
    if (m_nTextLen == 0 && g_pRepresentShell)
        g_pRepresentShell->DrawText(m_nFontSize, kHint.c_str(), static_cast<int>(std::strlen(kHint.c_str())),
                                    m_nAbsoluteLeft + kHintIndent, m_nAbsoluteTop, kHintColor, 0, kHintDepth, 0);
}
