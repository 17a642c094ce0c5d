/*
 * Shows one item's description in a single popup, together with its picture, a lock mark and, when
 * the item has a market price, a buy button. Opening it loads the text, image, size and price
 * through the core shell, then measures the encoded text to size and centre the window; painting
 * works from those stored values alone. Hiding wipes them, so each opening has to load an item
 * before it shows the window. The buy button hands the stored sale id, name and price to the trade
 * confirmation window.
 */
#include "KUiChatItem.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "EncodedText.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "Items/KUiItem.h"
#include "KIniFile.h"
#include "KUiTradeConfirm.h"
#include "SchemeLayout.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

// The one instance: OpenWindow creates it on first use and the destructor clears it, so a later
// opening builds a new one.
KUiChatItem* KUiChatItem::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiChatItemInfo.ini";
const char kUnknownImage[] = "\\spr\\item\\unknown.spr";
const char kUnknownText[] = "unknown <color=red>uId: %d<color>";
const char kLockImage[] = "\\spr\\pxkw\\icon\\lock.spr";
const int kCurrencyTenThousand = 8;
const unsigned kItemFill = 0x12005D39;   // 0, 93, 57 under the item
const int kLockInset = 21;
const int kBuyAboveBottom = 32;
const int kShortHeight = 100;            // below it the bottom border stands 20 pixels lower
const int kShortBorderDrop = 20;

std::uintptr_t AsParam(const KWndWindow& wnd)
{
    return reinterpret_cast<std::uintptr_t>(&wnd);
}

// Needs g_pRepresentShell to be set; PaintWindow tests it before any drawing starts. A name longer
// than the picture's field is cut.
void DrawSprite(const char* pszName, int x, int y)
{
    KDrawPicture picture = {};
    picture.x = x;
    picture.y = y;
    picture.colour = 0xFF000000;
    picture.imageType = IMAGE_TYPE_SPRITE;
    picture.cacheIndex = -1;
    std::snprintf(picture.name, sizeof picture.name, "%s", pszName);
    g_pRepresentShell->DrawPrimitives(1, &picture, DRAW_GENRE_PICTURE, true);
}

// The same two-corner record serves for outlines and filled areas; uGenre decides which is drawn.
void DrawRect(int l, int t, int r, int b, unsigned uColour, unsigned uGenre)
{
    KDrawLine line = {l, t, 0, r, b, 0, uColour};
    g_pRepresentShell->DrawPrimitives(1, &line, uGenre, true);
}
}

KUiChatItem::KUiChatItem()
    : m_uBgColor(0), m_szBorder(), m_nBorderWidth(0), m_nBorderHeight(0), m_uItemFrameColor(0), m_szText(),
      m_nTextLen(0), m_nWidestLine(0), m_nLineCount(0), m_szImage(), m_nItemWidth(1), m_nItemHeight(1),
      m_bLocked(false), m_nSalePrice(0), m_nSaleId(0), m_szName()
{
}

KUiChatItem::~KUiChatItem()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiChatItem::Initialize()
{
    m_nSalePrice = 0;
    AddChild(&m_Buy);
    // Hidden here as well as after Init, so the button starts hidden even when the layout file
    // can't be loaded.
    m_Buy.Hide();
    KIniFile ini;
    if (g_LoadSchemeLayout(ini, kLayoutFile))
    {
        Init(&ini, "Main");
        int nAlpha = 0;
        ini.GetInteger("Main", "BgAlpha", 0, &nAlpha);
        // The colour keeps its low 24 bits and the alpha goes into the top byte: BgAlpha 128 gives
        // 0x80000000 over the colour. Only the low 8 bits of the alpha count, so 300 acts as 44.
        m_uBgColor = (g_ReadColor(&ini, "Main", "BgColor", "0,0,0") & 0x00FFFFFF) | unsigned(nAlpha & 0xFF) << 24;
        ini.GetInteger("Border", "ImgWidth", 0, &m_nBorderWidth);
        ini.GetInteger("Border", "ImgHeight", 0, &m_nBorderHeight);
        // Negative sizes become 0, and a zero width makes PaintBorder draw nothing.
        m_nBorderWidth = m_nBorderWidth < 0 ? 0 : m_nBorderWidth;
        m_nBorderHeight = m_nBorderHeight < 0 ? 0 : m_nBorderHeight;
        ini.GetString("Border", "Image", "", m_szBorder, sizeof m_szBorder);
        m_uItemFrameColor = g_ReadColor(&ini, "ItemImage", "RectItemColor", "0,0,0");
        m_Buy.Init(&ini, "BuyBtnShopOnline");
        m_Buy.Hide();
    }
    g_AddTopWindow(this, WL_TOPMOST);
}

KUiChatItem* KUiChatItem::OpenWindow(int nItem)
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiChatItem;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
        s_pSelf->KWndWindow::Hide();
    }
    // SetItem must come before Show, which measures the stored text and places the buy button only
    // if SetItem has made it visible.
    s_pSelf->SetItem(nItem);
    s_pSelf->Show();
    s_pSelf->BringToTop();
    return s_pSelf;
}

void KUiChatItem::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiChatItem* KUiChatItem::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

// Gives 0 when there is no window, and also after Hide, which clears the price.
int KUiChatItem::GetSalePrice()
{
    return s_pSelf ? s_pSelf->m_nSalePrice : 0;
}

// Joins the three parts, cut to the buffer, and encodes them in place. From then on m_nTextLen,
// the encoded length, marks the end of the text for measuring and painting.
void KUiChatItem::SetText(const char* pszBefore, const char* pszText, const char* pszAfter)
{
    std::snprintf(m_szText, sizeof m_szText, "%s%s%s", pszBefore, pszText, pszAfter);
    int nPlain = 0;
    m_nTextLen = TEncodeText(reinterpret_cast<unsigned char*>(m_szText), int(std::strlen(m_szText)), &nPlain);
}

void KUiChatItem::SetItem(int nItem)
{
    // Item 0 stands for an unknown item: it gets a fixed text and picture in a single cell,
    // without asking the core. The leading line break leaves the first row empty.
    if (nItem == 0)
    {
        char sz[64];
        std::snprintf(sz, sizeof sz, kUnknownText, 0);
        SetText("\n", sz, "");
        std::snprintf(m_szImage, sizeof m_szImage, "%s", kUnknownImage);
        m_nItemWidth = m_nItemHeight = 1;
        return;
    }
    if (!g_pCoreShell)
        return;
    char szDesc[GDC_TIP_TEXT_SIZE] = {};
    g_pCoreShell->GetGameData(GDC_ITEM_DESC, szDesc, nItem, 0);
    // Forces an end on the buffer the core filled, since the next step reads it as a string.
    szDesc[sizeof szDesc - 1] = 0;
    SetText("", szDesc, "\n");
    char szImage[GDC_IMAGE_NAME_SIZE] = {};
    g_pCoreShell->GetGameData(GDC_ITEM_IMAGE, szImage, nItem, 0);
    szImage[sizeof szImage - 1] = 0;
    std::snprintf(m_szImage, sizeof m_szImage, "%s", szImage);
    // One cell is the size that stands if GetItemSize leaves the values alone.
    m_nItemWidth = m_nItemHeight = 1;
    g_pCoreShell->GetItemSize(nItem, &m_nItemWidth, &m_nItemHeight);
    m_bLocked = g_pCoreShell->IsItemLocked(nItem) != 0;
    m_nSalePrice = g_pCoreShell->GetGameData(GDC_BLACK_MARKET_PRICE, nullptr, nItem, 0);
    // A price of zero or less means the item is not for sale, so the button goes and the name and
    // sale id are not fetched.
    if (m_nSalePrice <= 0)
    {
        m_Buy.Hide();
        m_nSalePrice = 0;
        m_nSaleId = 0;
        return;
    }
    char szName[GDC_ITEM_NAME_SIZE] = {};
    g_pCoreShell->GetGameData(GDC_ITEM_NAME, szName, nItem, 0);
    std::snprintf(m_szName, sizeof m_szName, "%.63s", szName);
    m_nSaleId = g_pCoreShell->GetGameData(GDC_BLACK_MARKET_FLAG, nullptr, nItem, 0);
    m_Buy.Show();
}

// Lays the window out from the text and item size, so both must be set first. Width is 6 pixels a
// character plus 20: a widest line of 30 gives 200.
void KUiChatItem::Show()
{
    m_nWidestLine = 0;
    m_nLineCount = TGetEncodedTextLineCount(reinterpret_cast<const unsigned char*>(m_szText), m_nTextLen, 0,
                                            &m_nWidestLine, FONT_SIZE, 0, 0, 0);
    const int nWidth = m_nWidestLine * 6 + 20;
    int nHeight = m_nLineCount * LINE_HEIGHT;
    // Keeps the window tall enough for the item box. If the item's cells take 56 pixels, a text
    // height of 60 is under 62 and becomes 68, while 62 stays as it is.
    if (nHeight < m_nItemHeight * CELL_PIXELS + 6)
        nHeight = m_nItemHeight * CELL_PIXELS + 12;
    SetSize(nWidth, nHeight);
    if (m_Buy.IsVisible())
        m_Buy.SetPosition(nWidth / 2, nHeight - kBuyAboveBottom);
    int nScreenWidth = 0, nScreenHeight = 0;
    g_GetScreenSize(&nScreenWidth, &nScreenHeight);
    // Centred, but 25 pixels higher: a 200 by 100 window on an 800 by 600 screen lands at 300,
    // 225. A window larger than the screen is held at 0 so its top left corner stays visible.
    const int x = nScreenWidth / 2 - nWidth / 2, y = nScreenHeight / 2 - nHeight / 2 - 25;
    SetPosition(x < 0 ? 0 : x, y < 0 ? 0 : y);
    KWndWindow::Show();
}

// Clears the item's data before hiding. Calling Show alone afterwards would lay out an empty text;
// go through OpenWindow instead.
void KUiChatItem::Hide()
{
    m_szText[0] = 0;
    m_nTextLen = 0;
    m_szImage[0] = 0;
    m_bLocked = false;
    m_nSalePrice = 0;
    m_nSaleId = 0;
    KWndWindow::Hide();
}

// Only opens the confirmation with the values SetItem stored, and opens the item window beside it
// if that is not already visible. This window stays open.
void KUiChatItem::Buy()
{
    KUiItemLocation location = {};
    location.nGenre = UOG_TABLE_ITEM;
    location.nId = m_nSaleId;
    location.nContainer = UOC_MARKET;
    KUiItemTradeInfo info = {};
    std::snprintf(info.szName, sizeof info.szName, "%s", m_szName);
    info.nPrice = m_nSalePrice;
    info.nShopMode = kCurrencyTenThousand;
    KUiTradeConfirm::OpenWindow(&location, &info, KUiTradeConfirm::MODE_BUY);
    if (!KUiItem::GetIfVisible())
        KUiItem::OpenWindow(true, true);
}

int KUiChatItem::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        // The button is recognised by its address, which the click message carries in wParam.
        if (wParam == AsParam(m_Buy))
            Buy();
        return 0;
    // A left press on the window itself closes it; right presses and keys are swallowed below so
    // they go no further.
    case WM_LBUTTONDOWN:
        Hide();
        return 1;
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
        return 1;
    default:
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    }
}

void KUiChatItem::PaintBorder(int nWidth, int nHeight) const
{
    // The width test also guards the division below.
    if (!m_szBorder[0] || m_nBorderWidth <= 0)
        return;
    const int nSpan = nWidth + m_nItemWidth * CELL_PIXELS + (m_nBorderWidth + 1) / 2;
    // Rounds up so the row covers the whole span: a span of 250 with pictures 100 wide takes 3.
    const int nPictures = (nSpan + m_nBorderWidth - 1) / m_nBorderWidth;
    const int yBottom = m_nAbsoluteTop + nHeight + (nHeight < kShortHeight ? kShortBorderDrop : 0);
    for (int i = 0; i < nPictures; ++i)
    {
        const int x = m_nAbsoluteLeft + i * m_nBorderWidth;
        DrawSprite(m_szBorder, x, m_nAbsoluteTop - m_nBorderHeight);
        DrawSprite(m_szBorder, x, yBottom);
    }
}

// Walks the encoded text one line break at a time. Empty lines draw nothing but still take up a
// row.
void KUiChatItem::PaintLines() const
{
    const int nCellsWidth = m_nItemWidth * CELL_PIXELS;
    int nStart = 0, nLine = 0;
    while (nStart < m_nTextLen)
    {
        int nEnd = nStart;
        while (nEnd < m_nTextLen && m_szText[nEnd] != '\n')
            ++nEnd;
        const unsigned char* pLine = reinterpret_cast<const unsigned char*>(m_szText + nStart);
        int nLineWidth = 0;
        TGetEncodedTextLineCount(pLine, nEnd - nStart, 0, &nLineWidth, FONT_SIZE, 0, 1, 0);
        KTextOutParam param = {};
        // Three pixels a character is half a line's width at 6 each, so every line is centred on
        // the same axis, shifted right by the item's cells to clear the picture.
        param.x = m_nAbsoluteLeft + m_nWidth / 2 + nCellsWidth - nLineWidth * 3 + 10;
        param.y = m_nAbsoluteTop + nLine * LINE_HEIGHT;
        param.z = TEXT_Z_SCREEN;
        param.lineLimit = 1;
        param.colour = 0xFFFFFFFF;
        if (nEnd > nStart)
            g_pRepresentShell->DrawEncodedText(FONT_SIZE, &param, m_szText + nStart, nEnd - nStart, 0);
        // Steps over the line break; after the last line this passes m_nTextLen and ends the loop.
        nStart = nEnd + 1;
        ++nLine;
    }
}

void KUiChatItem::PaintItem() const
{
    const int l = m_nAbsoluteLeft, t = m_nAbsoluteTop;
    const int r = l + m_nItemWidth * CELL_PIXELS + 6, b = t + m_nItemHeight * CELL_PIXELS + 6;
    DrawRect(l + 2, t + 2, r, b, m_uItemFrameColor, DRAW_GENRE_RECT_FRAME);
    // One pixel inside the frame on each side, so the fill leaves the outline visible.
    DrawRect(l + 3, t + 3, r - 1, b - 1, kItemFill, DRAW_GENRE_FILL_RECT);
    if (m_szImage[0])
        DrawSprite(m_szImage, l + 4, t + 4);
    if (m_bLocked)
        DrawSprite(kLockImage, l + m_nWidth - kLockInset, t + m_nHeight - kLockInset);
}

// Order matters, as later parts are drawn over earlier ones: the background goes down before the
// text and the item box.
void KUiChatItem::PaintWindow()
{
    KWndWindow::PaintWindow();
    if (!g_pRepresentShell)
        return;
    PaintBorder(m_nWidth, m_nHeight);
    // m_nWidth covers the text only, so the background is widened by the item's cells.
    const int nRight = m_nAbsoluteLeft + m_nWidth + m_nItemWidth * CELL_PIXELS;
    DrawRect(m_nAbsoluteLeft, m_nAbsoluteTop, nRight, m_nAbsoluteTop + m_nHeight, m_uBgColor, DRAW_GENRE_FILL_RECT);
    PaintLines();
    PaintItem();
}
