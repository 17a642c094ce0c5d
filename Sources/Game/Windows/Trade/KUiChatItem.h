#pragma once

// The pop-up of an item linked in chat: centred on the screen, the item's picture in its frame,
// its description, a lock mark for a locked item and, for an item offered in the player market,
// a buy button with the sale price that leads to the confirmation. Made hidden on first use and
// kept; a left click on it hides it. Main thread only.
#include <string>

#include "KWndLabeledButton.h"
#include "KWndWindow.h"

class KUiChatItem : public KWndWindow
{
public:
    enum
    {
        TEXT_SIZE = 2048,
        NAME_SIZE = 64,
        CELL_PIXELS = 25,     // an item cell's size in the frame
        LINE_HEIGHT = 13,
        FONT_SIZE = 12,
    };

    static KUiChatItem* OpenWindow(int nItem);
    static void         CloseWindow(bool bDestroy);
    static KUiChatItem* GetIfVisible();
    // The sale price of the item shown, 0 when it is not for sale.
    static int          GetSalePrice();

    ~KUiChatItem() override;
    // Laid out by the description and the item's size, centred on the screen.
    void Show() override;
    // Text, pictures, lock and sale forgotten.
    void Hide() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;

    void SetItem(int nItem);

    // Encoded: colour codes carry zero bytes.
    std::string        GetText() const { return std::string(m_szText, size_t(m_nTextLen)); }
    const char*        GetImage() const { return m_szImage; }
    bool               IsLocked() const { return m_bLocked; }
    int                GetSaleId() const { return m_nSaleId; }
    KWndLabeledButton& GetBuy() { return m_Buy; }

private:
    KUiChatItem();
    void Initialize();
    // The text between the two, encoded.
    void SetText(const char* pszBefore, const char* pszText, const char* pszAfter);
    void PaintBorder(int nWidth, int nHeight) const;
    void PaintLines() const;
    void PaintItem() const;
    void Buy();

    static KUiChatItem* s_pSelf;

    KWndLabeledButton m_Buy;
    unsigned int      m_uBgColor;
    char              m_szBorder[128];
    int               m_nBorderWidth;
    int               m_nBorderHeight;
    unsigned int      m_uItemFrameColor;
    char              m_szText[TEXT_SIZE];
    int               m_nTextLen;
    int               m_nWidestLine;
    int               m_nLineCount;
    char              m_szImage[128];
    int               m_nItemWidth;
    int               m_nItemHeight;
    bool              m_bLocked;
    int               m_nSalePrice;
    int               m_nSaleId;
    char              m_szName[NAME_SIZE];
};
