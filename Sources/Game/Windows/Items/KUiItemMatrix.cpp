/*
 * Searches an item grid by dimming what does not match. The search text is folded once, when it is
 * set, and each item name is folded again on every paint through the same table, so a plain
 * substring test ignores case and Vietnamese accents. Both sides must keep going through that one
 * fold, or names stop matching. Filtering changes only the painting; the grid's contents are not
 * touched.
 */
#include "KUiItemMatrix.h"

#include <cstring>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

// Rows of sixteen bytes: the ASCII and TCVN3 letters to their plain lower-case letter, the
// separate tone marks 0xB0..0xB4 dropped.
const unsigned char g_ItemSearchFoldTable[256] = {
    0,   117, 117, 3,   117, 117, 117, 7,   8,   9,   10,  11,  12,  13,  14,  15,    // 0x00
    16,  117, 117, 121, 121, 121, 121, 121, 24,  25,  26,  27,  28,  29,  30,  31,    // 0x10
    32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,    // 0x20
    48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,    // 0x30
    64,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,   // 0x40
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 91,  92,  93,  94,  95,    // 0x50
    96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,   // 0x60
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127,   // 0x70
    97,  97,  97,  97,  97,  97,  97,  101, 101, 101, 101, 101, 101, 105, 105, 105,   // 0x80
    105, 105, 111, 111, 111, 111, 111, 111, 111, 111, 111, 111, 111, 117, 117, 117,   // 0x90
    160, 97,  97,  101, 111, 111, 117, 100, 97,  97,  101, 111, 111, 117, 100, 97,    // 0xA0
    0,   0,   0,   0,   0,   97,  97,  97,  97,  97,  97,  97,  97,  97,  97,  97,    // 0xB0
    97,  97,  97,  97,  97,  101, 97,  97,  97,  97,  97,  97,  101, 101, 101, 101,   // 0xC0
    101, 101, 101, 101, 101, 101, 101, 105, 105, 101, 101, 111, 105, 105, 105, 111,   // 0xD0
    111, 111, 111, 111, 111, 111, 111, 111, 111, 111, 111, 111, 111, 111, 111, 117,   // 0xE0
    111, 117, 117, 117, 117, 117, 117, 117, 117, 117, 121, 121, 121, 121, 121, 111,   // 0xF0
};

namespace
{
const unsigned int kDimColor = 0x04101010;
// The name query writes at most GDC_ITEM_NAME_SIZE bytes; the room is generous.
const int kNameSize = 256;
}

void g_FoldItemSearchText(const char* pszText, char* pszOut, int nSize)
{
    // Without room for even a terminator nothing is written.
    if (!pszOut || nSize < 1)
        return;
    int n = 0;
    // Bytes are read unsigned because TCVN3 letters lie above 0x7F and would give a negative index
    // as signed char. The bytes 0x41 0xB0 0x42 come out as "ab", the middle one folding to 0.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText ? pszText : ""); *p && n < nSize - 1;
         ++p)
        if (const unsigned char c = g_ItemSearchFoldTable[*p])
            pszOut[n++] = static_cast<char>(c);
    pszOut[n] = 0;
}

KUiItemMatrix::KUiItemMatrix() : m_szSearch()
{
}

KUiItemMatrix::~KUiItemMatrix()
{
}

void KUiItemMatrix::SetSearchText(const char* pszText)
{
    // A text made up only of dropped bytes folds to an empty one, which counts as no search.
    g_FoldItemSearchText(pszText, m_szSearch, sizeof m_szSearch);
}

void KUiItemMatrix::PaintObjectExtra(const KUiObject& object, int x, int y, int nWidth, int nHeight)
{
    // Objects of other genres, such as money, are never dimmed.
    if (!m_szSearch[0] || !g_pRepresentShell || !g_pCoreShell || object.nGenre != UOG_ITEM)
        return;
    // Zeroed beforehand and cut afterwards, so the fold finds a terminator even if the query
    // writes nothing.
    char szName[kNameSize] = {};
    g_pCoreShell->GetGameData(GDC_ITEM_NAME, szName, object.nId, 0);
    szName[kNameSize - 1] = 0;
    // Folding never lengthens a text, so the same size is enough.
    char szFolded[kNameSize];
    g_FoldItemSearchText(szName, szFolded, sizeof szFolded);
    if (std::strstr(szFolded, m_szSearch))
        return;
    KDrawLine rect = {x, y, 0, x + nWidth + 3, y + nHeight, 0, kDimColor};
    g_pRepresentShell->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
}
