/*
 * Holds the emote table s_Faces and uses it in two ways: ConvertEmoteText turns shortcuts in a
 * text into picture tags, and a single pop-up grid lets the user pick an entry. The grid takes the
 * mouse capture while shown, maps a screen point to an entry through HitTest, and on a mouse press
 * hides itself and passes the entry to its owner. LoadFaceList has to run before the grid is first
 * opened, because LoadScheme counts the pages from the table. Entries are handed out as pointers
 * into the table, good until it is reloaded or released.
 */
#include "KUiFaceSelector.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "AppShells.h"
#include "KIniFile.h"
#include "KMouseOverWnd.h"
#include "RoleScreens.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iRepresentShell.h"

namespace
{
const char kFaceFile[] = "\\Ui\\FaceDetail.ini";
const char kLayoutFile[] = "UiFaceSelector.ini";
const int kLeft1024 = 170;
const int kTop1024 = 520;
const int kFontSize = 12;
const int kTagMax = 16;   // "<pic=-32768>" and its terminator

std::vector<KFaceEntry> s_Faces;

void Fill(int x1, int y1, int x2, int y2, unsigned int uColor)
{
    KDrawLine rect = {x1, y1, 0, x2, y2, 0, uColor};
    g_pRepresentShell->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
}

void Line(int x1, int y1, int x2, int y2, unsigned int uColor)
{
    KDrawLine line = {x1, y1, 0, x2, y2, 0, uColor};
    g_pRepresentShell->DrawPrimitives(1, &line, DRAW_GENRE_LINE, true);
}

// The first entry whose shortcut stands at the position, within the text; null for none.
const KFaceEntry* MatchAt(const char* pszText, int nAt, int nLength)
{
    // Table order decides, not length. If ":)" stands before ":))", the text ":))" matches the
    // first and leaves a ")" behind.
    for (const KFaceEntry& face : s_Faces)
    {
        const int nShortcut = static_cast<int>(strnlen(face.szText, sizeof face.szText));
        if (nShortcut > 0 && nShortcut <= nLength - nAt && std::memcmp(pszText + nAt, face.szText, nShortcut) == 0)
            return &face;
    }
    return nullptr;
}
}

KUiFaceSelector* KUiFaceSelector::m_pSelf = nullptr;

void KUiFaceSelector::LoadFaceList()
{
    s_Faces.clear();
    KIniFile ini;
    if (!ini.Load(kFaceFile))
        return;
    int nCount = 0;
    ini.GetInteger("List", "Count", 0, &nCount);
    if (nCount <= 0)
        return;
    s_Faces.resize(nCount);
    for (int i = 0; i < nCount; ++i)
    {
        KFaceEntry& face = s_Faces[i];
        char szSection[32];
        std::snprintf(szSection, sizeof szSection, "Face%d", i + 1);
        ini.GetString(szSection, "Text", "", face.szText, sizeof face.szText);
        ini.GetString(szSection, "Tip", "", face.szTip, sizeof face.szTip);
        int nId = 0;
        ini.GetInteger(szSection, "ID", 0, &nId);
        // An entry with no ID, or ID 0, continues from the one before it: 100, 0, 0 gives 100,
        // 101, 102. The first entry has nothing to follow and keeps 0.
        face.nPicId = static_cast<short>(nId == 0 && i > 0 ? s_Faces[i - 1].nPicId + 1 : nId);
        // Without a shortcut the entry's own tag serves as one, so a typed "<pic=105>" matches and
        // comes out as the same tag.
        if (!face.szText[0])
            std::snprintf(face.szText, sizeof face.szText, "<pic=%d>", face.nPicId);
    }
}

void KUiFaceSelector::ReleaseFaceList()
{
    // The picker goes first, since its painting indexes s_Faces.
    CloseWindow(true);
    s_Faces.clear();
    s_Faces.shrink_to_fit();
}

int KUiFaceSelector::GetFaceCount()
{
    return static_cast<int>(s_Faces.size());
}

const KFaceEntry* KUiFaceSelector::GetFace(int nIndex)
{
    return nIndex >= 0 && nIndex < GetFaceCount() ? &s_Faces[nIndex] : nullptr;
}

// The chat pad asks this to tell emotes from other inline pictures in a player's text.
bool KUiFaceSelector::IsEmotePicture(int nPicId)
{
    for (const KFaceEntry& face : s_Faces)
        if (face.nPicId == nPicId)
            return true;
    return false;
}

int KUiFaceSelector::ConvertEmoteText(char* pszDest, int nSize, const char* pszText, int nLength)
{
    if (!pszDest || !pszText || nSize < 1 || nLength < 0)
        return 0;
    int nOut = 0;
    // Takes a piece whole or not at all, keeping one byte for the terminator. With a size of 10
    // and 5 bytes written, an 8-byte tag is refused because 13 is more than 9.
    auto put = [&](const char* p, int n) {
        if (nOut + n > nSize - 1)
            return false;
        std::memcpy(pszDest + nOut, p, n);
        nOut += n;
        return true;
    };
    for (int i = 0; i < nLength;)
    {
        const unsigned char c = static_cast<unsigned char>(pszText[i]);
        bool bRoom = true;
        // Bytes from 0x81 up are copied singly and no shortcut is looked for at them. 0x7F and
        // 0x80 fall through to the last branch and are dropped.
        if (c >= 0x81)
        {
            bRoom = put(pszText + i, 1);
            ++i;
        }
        else if (c == '\r')
        {
            bRoom = put("\n", 1);
            // A CR followed by LF is consumed as a pair, so it yields one line break, not two.
            i += i + 1 < nLength && pszText[i + 1] == '\n' ? 2 : 1;
        }
        else if ((c >= 0x20 && c <= 0x7E) || c == '\n')
        {
            if (const KFaceEntry* pFace = MatchAt(pszText, i, nLength))
            {
                char szTag[kTagMax];
                const int nTag = std::snprintf(szTag, sizeof szTag, "<pic=%d>", pFace->nPicId);
                bRoom = put(szTag, nTag);
                i += static_cast<int>(strnlen(pFace->szText, sizeof pFace->szText));
            }
            else
            {
                bRoom = put(pszText + i, 1);
                ++i;
            }
        }
        else
        {
            ++i;
        }
        // The first piece that does not fit ends the conversion. Shorter pieces after it are not
        // tried, so the result is the beginning of the converted text with nothing left out in
        // between.
        if (!bRoom)
            break;
    }
    pszDest[nOut] = 0;
    return nOut;
}

KUiFaceSelector::KUiFaceSelector()
    : m_nColumns(0), m_nRows(0), m_nCellWidth(1), m_nCellHeight(1), m_nIndentH(0), m_nIndentV(0), m_uBgColor(0),
      m_uOverColor(0), m_uBorderColor(0), m_nPerPage(0), m_nLastPage(0), m_nPage(0), m_nHover(-1),
      m_pOwner(nullptr), m_nOwnerValue(0)
{
}

KUiFaceSelector::~KUiFaceSelector()
{
    if (m_pSelf == this)
        m_pSelf = nullptr;
}

KUiFaceSelector* KUiFaceSelector::OpenWindow(KWndWindow* pOwner, std::intptr_t nValue)
{
    if (!m_pSelf)
    {
        m_pSelf = new (std::nothrow) KUiFaceSelector;
        if (!m_pSelf)
            return nullptr;
        m_pSelf->AddChild(&m_pSelf->m_BtnPrev);
        m_pSelf->AddChild(&m_pSelf->m_BtnNext);
        m_pSelf->LoadScheme();
        g_AddTopWindow(m_pSelf, WL_TOPMOST);
    }
    // One grid serves every owner, so the owner and value are replaced at each opening. The owner
    // must outlive the open grid, because Choose calls it through this pointer.
    m_pSelf->m_pOwner = pOwner;
    m_pSelf->m_nOwnerValue = nValue;
    UiPlaySoundByIndex(0);
    m_pSelf->Show();
    m_pSelf->BringToTop();
    return m_pSelf;
}

void KUiFaceSelector::CloseWindow(bool bDestroy)
{
    if (!m_pSelf)
        return;
    // Hiding comes before destruction because Hide gives back the mouse capture and cancels the
    // tip.
    m_pSelf->Hide();
    if (bDestroy)
    {
        m_pSelf->Destroy();
        m_pSelf = nullptr;
    }
}

KUiFaceSelector* KUiFaceSelector::GetIfVisible()
{
    return m_pSelf && m_pSelf->IsVisible() ? m_pSelf : nullptr;
}

void KUiFaceSelector::LoadScheme()
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(&ini, kLayoutFile, "Main", kLeft1024, kTop1024))
        return;
    Init(&ini, "Main");
    m_BtnNext.Init(&ini, "BtnNext");
    m_BtnPrev.Init(&ini, "BtnPrev");
    ini.GetInteger("Main", "ColumnCount", 0, &m_nColumns);
    ini.GetInteger("Main", "Row", 0, &m_nRows);
    ini.GetInteger("Main", "BtnWidth", 1, &m_nCellWidth);
    ini.GetInteger("Main", "BtnHeight", 1, &m_nCellHeight);
    ini.GetInteger("Main", "IndentH", 0, &m_nIndentH);
    ini.GetInteger("Main", "IndentV", 0, &m_nIndentV);
    // HitTest divides by both cell sizes, so neither may be below 1.
    m_nCellWidth = m_nCellWidth < 1 ? 1 : m_nCellWidth;
    m_nCellHeight = m_nCellHeight < 1 ? 1 : m_nCellHeight;
    int nAlpha = 0;
    ini.GetInteger("Main", "BgAlpha", 0, &nAlpha);
    char szColor[32];
    ini.GetString("Main", "BgColor", "0,0,0", szColor, sizeof szColor);
    m_uBgColor = g_LevelledColor(szColor, nAlpha);
    m_uOverColor = g_ReadColor(&ini, "Main", "BgOver", "0,0,0") & 0xFFFFFF;
    m_uBorderColor = g_ReadColor(&ini, "Main", "BorderColor", "0,0,0");
    // The width follows from the grid; the height stays as Init set it.
    m_nWidth = m_nColumns * m_nCellWidth;
    CountPages(m_nRows, m_nColumns, GetFaceCount(), &m_nPerPage, &m_nLastPage);
}

void KUiFaceSelector::CountPages(int nRows, int nColumns, int nCount, int* pPerPage, int* pLastPage)
{
    // A grid of two cells or fewer shows nothing rather than divide by zero.
    const int nPerPage = nRows > 0 && nColumns > 0 && nRows * nColumns > 2 ? nRows * nColumns - 2 : 0;
    // A grid of 4 by 5 holds 18 emotes a page: 36 emotes make page 1 the last, 37 make it page 2.
    // No emotes would give -1, which is raised to 0.
    int nLast = nPerPage == 0 ? 0 : nCount % nPerPage == 0 ? nCount / nPerPage - 1 : nCount / nPerPage;
    *pPerPage = nPerPage;
    *pLastPage = nLast < 0 ? 0 : nLast;
}

int KUiFaceSelector::HitTest(int x, int y) const
{
    if (x < m_nAbsoluteLeft || y < m_nAbsoluteTop || x >= m_nAbsoluteLeft + m_nWidth ||
        y >= m_nAbsoluteTop + m_nHeight || m_nPerPage <= 0)
        return -1;
    // With cells of 30 by 30 in 5 columns, the offset (65, 40) is row 1, column 2, so cell 7; on
    // page 1 with 18 a page that is emote 25. The cells past the page's emotes belong to the page
    // buttons and give -1.
    const int nCell = (y - m_nAbsoluteTop) / m_nCellHeight * m_nColumns + (x - m_nAbsoluteLeft) / m_nCellWidth;
    const int nIndex = m_nPage * m_nPerPage + nCell;
    return nCell >= m_nPerPage || nIndex >= GetFaceCount() ? -1 : nIndex;
}

void KUiFaceSelector::UpdateHover(int x, int y)
{
    const int nHover = HitTest(x, y);
    // The tip is rebuilt only when the emote under the mouse changes, not at every move within a
    // cell.
    if (nHover == m_nHover)
        return;
    m_nHover = nHover;
    const KFaceEntry* pFace = GetFace(nHover);
    if (!pFace || !pFace->szTip[0])
    {
        KMouseOverWnd::Cancel();
        return;
    }
    char szTip[80];
    const int nTip = pFace->szText[0] ? std::snprintf(szTip, sizeof szTip, "%s(%s)", pFace->szTip, pFace->szText)
                                      : std::snprintf(szTip, sizeof szTip, "%s", pFace->szTip);
    KMouseOverWnd::Setup(this, nHover, x, y, true, true, false);
    // snprintf returns the length it wanted, which may exceed the buffer, so the length passed on
    // is held to 79.
    KMouseOverWnd::SetTitleText(szTip, nTip < static_cast<int>(sizeof szTip) ? nTip : sizeof szTip - 1, 0xFFFFFFFF,
                                kFontSize);
}

// A press closes the grid whether or not it hits an emote. The owner and the entry are read before
// Hide, and the owner is called last, when the mouse capture has already been given back.
void KUiFaceSelector::Choose(int x, int y)
{
    m_nHover = HitTest(x, y);
    KWndWindow* pOwner = m_pOwner;
    const KFaceEntry* pFace = GetFace(m_nHover);
    Hide();
    if (pFace && pOwner)
        pOwner->WndProc(UIMSG_REQUEST_RESULT, static_cast<std::uintptr_t>(m_nOwnerValue),
                        reinterpret_cast<std::intptr_t>(pFace));
}

int KUiFaceSelector::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_MOUSEMOVE:
        UpdateHover(UiMouseX(lParam), UiMouseY(lParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        Choose(UiMouseX(lParam), UiMouseY(lParam));
        return 0;
    case UIMSG_BUTTON_CLICK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_BtnNext) && m_nPage < m_nLastPage)
            ++m_nPage;
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_BtnPrev) && m_nPage > 0)
            --m_nPage;
        return 0;
    // The mouse is over a page button, so no emote counts as hovered and its tip goes away.
    case UIMSG_BUTTON_OVER:
        m_nHover = -1;
        KMouseOverWnd::Cancel();
        return 0;
    default:
        return KWndImage::WndProc(uMsg, wParam, lParam);
    }
}

void KUiFaceSelector::PaintWindow()
{
    KWndImage::PaintWindow();
    if (!g_pRepresentShell)
        return;
    const int x0 = m_nAbsoluteLeft, y0 = m_nAbsoluteTop;
    Fill(x0, y0, x0 + m_nWidth, y0 + m_nHeight, m_uBgColor);
    for (int r = 0; r <= m_nRows; ++r)
        Line(x0, y0 + r * m_nCellHeight, x0 + m_nColumns * m_nCellWidth, y0 + r * m_nCellHeight, m_uBorderColor);
    for (int c = 0; c <= m_nColumns; ++c)
        Line(x0 + c * m_nCellWidth, y0, x0 + c * m_nCellWidth, y0 + m_nRows * m_nCellHeight, m_uBorderColor);
    const int nCount = GetFaceCount();
    // With 10 emotes and room for 18 the page shrinks to 10. That happens only when everything
    // fits on page 0, so the index arithmetic below is not disturbed.
    if (nCount < m_nPerPage)
        m_nPerPage = nCount;
    for (int nCell = 0; m_nColumns > 0 && nCell < m_nPerPage; ++nCell)
    {
        const int nIndex = m_nPage * m_nPerPage + nCell;
        if (nIndex >= nCount)
            break;
        const int x = x0 + nCell % m_nColumns * m_nCellWidth, y = y0 + nCell / m_nColumns * m_nCellHeight;
        // The highlight is painted before the picture so that the picture lies on top of it, and
        // is shifted two pixels up and left.
        if (nIndex == m_nHover)
            Fill(x - 2, y - 2, x - 2 + m_nCellWidth - 1, y - 2 + m_nCellHeight - 1, m_uOverColor);
        const unsigned short uPic = static_cast<unsigned short>(s_Faces[nIndex].nPicId);
        // The picture is drawn as a three-byte encoded text: the code 6, then the number with its
        // low byte first. Picture 300 (0x012C) becomes 6, 0x2C, 0x01.
        const char picture[3] = {6, static_cast<char>(uPic & 0xFF), static_cast<char>(uPic >> 8)};
        KTextOutParam param = {};
        param.x = x + m_nIndentH;
        param.y = y + m_nIndentV;
        param.z = TEXT_Z_SCREEN;
        param.lineLimit = 1;
        param.colour = 0xFFFFFFFF;
        g_pRepresentShell->DrawEncodedText(kFontSize, &param, picture, sizeof picture, 0);
    }
}

void KUiFaceSelector::Show()
{
    KWndImage::Show();
    // With the capture, presses outside the grid arrive here too, and Choose then closes it.
    g_SetMouseCapture(this);
}

void KUiFaceSelector::Hide()
{
    g_ReleaseMouseCapture();
    KMouseOverWnd::CancelIfOwner(this);
    KWndImage::Hide();
}
