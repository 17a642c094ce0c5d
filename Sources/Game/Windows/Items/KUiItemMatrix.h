#pragma once

// The item grid of the bag, the extra bag, the storage chest and the shop's goods: the object grid
// with a search text, over which every item whose name does not hold it is dimmed. Texts are
// compared folded: TCVN3 letters to their plain lower-case letter, tone marks dropped.
#include "KWndObjectMatrix.h"

// The search text's room: at most 79 folded bytes and the terminator.
const int ITEM_SEARCH_TEXT_SIZE = 80;

// The byte the search compares for each TCVN3 byte: a plain lower-case letter, the byte itself,
// or 0 when the byte is dropped (the separate tone marks).
extern const unsigned char g_ItemSearchFoldTable[256];

// Folds the text into pszOut (nSize bytes): bytes that fold to 0 are dropped, at most nSize - 1
// bytes are written, and a terminator follows. A null text gives an empty one.
void g_FoldItemSearchText(const char* pszText, char* pszOut, int nSize);

class KUiItemMatrix : public KWndObjectMatrix
{
public:
    KUiItemMatrix();
    ~KUiItemMatrix() override;

    // Dims the item when a search text is set and its name does not hold it.
    void PaintObjectExtra(const KUiObject& object, int x, int y, int nWidth, int nHeight) override;

    // An empty or null text shows every item undimmed.
    void SetSearchText(const char* pszText);
    const char* GetSearchText() const { return m_szSearch; }

private:
    char m_szSearch[ITEM_SEARCH_TEXT_SIZE];
};
