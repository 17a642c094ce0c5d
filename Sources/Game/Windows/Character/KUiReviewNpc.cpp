/*
 * Pages through the NPC table in a grid and has the core draw one animated figure per cell.
 * LoadScheme must run before LoadNpcs, because the grid's size decides how many templates a page
 * holds. Page changes, whether from the buttons, the wheel or the edit, end in UpdatePage, which
 * frees the old figures, restarts the animation clock and rewrites the captions. PaintWindow then
 * builds each cell's record from its table entry, the chosen action and the time since that
 * restart. Closing by key or button hides the window and keeps the instance; OpenWindow reads both
 * files again.
 */
#include "KUiReviewNpc.h"

#include <windows.h>
#undef DrawText

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KTabFile.h"
#include "UiClock.h"
#include "UiMessages.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

KUiReviewNpc* KUiReviewNpc::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "\\Ui\\Ui3\\UiReviewNpc.ini";
const char kNpcFile[] = "\\settings\\Npcs.txt";
const char kNoNpcFile[] = "Cannot load Npcs.txt";
// The server's feature command that asks about a template.
const int kTemplateCommand = 29;
const int kPageEditLimit = 6;
const int kWheelNotch = 120;

// The index of a name is also the pose number that PaintCell hands to the core.
const char* const kActionNames[REVIEW_NPC_ACTIONS] = {"Stand", "Walk", "Run", "Attack", "Magic"};
// The action button has no fixed label; PlaceButtons and UpdatePage take its text from
// kActionNames.
const char* const kButtonLabels[KUiReviewNpc::BTN_COUNT] = {"Prev", "Next", "Reload", nullptr, "Close"};

// A key of the layout with its default and its limits.
struct KLimitedKey
{
    const char* pszSection;
    const char* pszKey;
    int nDefault, nLow, nHigh;
};
// LoadScheme pairs these entries with its pointers by index, so both lists must keep the same
// order. At most 8 rows of 8 columns give 64 cells, the size of m_Cells and m_Captions; at least 1
// of each keeps CellsPerPage, a divisor in GetPageCount, above zero.
const KLimitedKey kGridKeys[] = {
    {"Grid", "Left", 12, 0, 4096},        {"Grid", "Top", 42, 0, 4096},          {"Grid", "Rows", 5, 1, 8},
    {"Grid", "Columns", 5, 1, 8},         {"Grid", "CellWidth", 140, 80, 300},   {"Grid", "CellHeight", 100, 70, 300},
    {"Grid", "Gap", 4, 0, 24},
};
// -1 stands for no fixed direction and lets the figures turn.
const KLimitedKey kDirectionKey = {"Preview", "Direction", -1, -1, 63};
// The lower limit also keeps the period from being 0, as PaintCell divides by it.
const KLimitedKey kRotationKey = {"Preview", "RotationMs", 8000, 1000, 60000};

// The preview sits on the cell's lower part, above the caption.
const int kFootAboveBottom = 36;
const int kClipInset = 2;
const int kClipAboveBottom = 34;
const int kCaptionInset = 4;
const int kCaptionAboveBottom = 32;
const int kCaptionHeight = 30;
const int kNoteInset = 5;
const int kNoteFontSize = 12;

// The renderer's fills take a transparency level in the top byte: 0 is opaque.
const unsigned int kWindowColor = 0x0020242A;
const unsigned int kCellColor = 0x00343B44;
const unsigned int kNoteColor = 0xFFDCA16A;

// The limits apply to the default as well as to a value read from the file. Rows=20 becomes 8, and
// a missing Rows gives 5.
int ReadLimited(KIniFile& ini, const KLimitedKey& key, int nDefault)
{
    int nValue = nDefault;
    ini.GetInteger(key.pszSection, key.pszKey, nDefault, &nValue);
    return std::clamp(nValue, key.nLow, key.nHigh);
}

int ReadLimited(KIniFile& ini, const KLimitedKey& key)
{
    return ReadLimited(ini, key, key.nDefault);
}

void Fill(int x1, int y1, int x2, int y2, unsigned int uColor)
{
    KDrawLine rect = {x1, y1, 0, x2, y2, 0, uColor};
    g_pRepresentShell->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
}

// An empty text is not a number, so clearing the page edit turns no page.
bool IsDigits(const char* pszText)
{
    for (const char* p = pszText; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return pszText[0] != 0;
}

KReviewNpcEntry ReadEntry(KTabFile& table, int nRow)
{
    KReviewNpcEntry entry = {};
    // Row 2 is the first data row and gets index 0. The same index stands in for a missing STT
    // value.
    entry.nRowIndex = nRow - 2;
    table.GetInteger(nRow, "STT", entry.nRowIndex, &entry.nStt, 1);
    table.GetString(nRow, "Name", "", entry.szName, sizeof entry.szName, 1);
    KUiNpcPreview& preview = entry.Preview;
    table.GetInteger(nRow, "ArmorType", 0, &preview.nArmor, 1);
    table.GetInteger(nRow, "HelmType", 0, &preview.nHelm, 1);
    table.GetInteger(nRow, "WeaponType", 0, &preview.nWeapon, 1);
    table.GetInteger(nRow, "HorseType", 0, &preview.nHorse, 1);
    table.GetInteger(nRow, "RideHorse", 0, &preview.bRiding, 1);
    table.GetString(nRow, "NpcResType", "", preview.szTypeName, sizeof preview.szTypeName, 1);
    return entry;
}
}

KUiReviewNpc::KUiReviewNpc()
    : m_Grid{12, 42, 5, 5, 140, 100, 4}, m_nPage(0), m_nAction(0), m_nDirection(-1), m_nRotationMs(8000),
      m_uPageShownTick(0), m_nWheelRemainder(0), m_bRefreshing(false)
{
    for (KWndLabeledButton& button : m_Buttons)
        AddChild(&button);
    AddChild(&m_Status);
    AddChild(&m_PageEdit);
    for (int i = 0; i < REVIEW_NPC_CELLS; ++i)
    {
        AddChild(&m_Cells[i]);
        AddChild(&m_Captions[i]);
    }
}

KUiReviewNpc::~KUiReviewNpc()
{
    // The figures belong to the core and would outlive the window if they were not released here.
    ReleasePreviews();
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiReviewNpc* KUiReviewNpc::OpenWindow()
{
    const bool bNew = !s_pSelf;
    if (bNew)
    {
        s_pSelf = new (std::nothrow) KUiReviewNpc;
        if (!s_pSelf)
            return nullptr;
    }
    // An instance that already exists reads its layout and table again too, which puts it back on
    // the first page.
    s_pSelf->LoadScheme();
    s_pSelf->LoadNpcs();
    if (bNew)
        g_AddTopWindow(s_pSelf, WL_NORMAL);
    s_pSelf->m_nWheelRemainder = 0;
    s_pSelf->BringToTop();
    s_pSelf->Show();
    return s_pSelf;
}

void KUiReviewNpc::CloseWindow(bool bDestroy)
{
    // The figures are released here because g_CloseInstance may be asked to keep the instance, in
    // which case the destructor does not run.
    if (s_pSelf)
        s_pSelf->ReleasePreviews();
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiReviewNpc* KUiReviewNpc::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

int KUiReviewNpc::GetPageCount() const
{
    if (m_Npcs.empty())
        return 1;
    // Rounds up: with 25 cells a page, 25 templates give 49 / 25 = 1 page and 26 give 50 / 25 = 2.
    return (int(m_Npcs.size()) + CellsPerPage() - 1) / CellsPerPage();
}

// A missing file leaves an empty layout, so every key takes its default.
void KUiReviewNpc::LoadScheme()
{
    KIniFile ini;
    if (ini.Load(kLayoutFile))
        Init(&ini, "Main");
    // The order follows kGridKeys.
    int* const apGrid[] = {&m_Grid.nLeft,  &m_Grid.nTop,        &m_Grid.nRows,        &m_Grid.nColumns,
                           &m_Grid.nCellWidth, &m_Grid.nCellHeight, &m_Grid.nGap};
    for (size_t i = 0; i < std::size(kGridKeys); ++i)
        *apGrid[i] = ReadLimited(ini, kGridKeys[i]);
    m_nDirection = ReadLimited(ini, kDirectionKey);
    m_nRotationMs = ReadLimited(ini, kRotationKey);
    PlaceButtons(ini);
    m_Status.Init(&ini, "TextStatus");
    m_PageEdit.Init(&ini, "PageEdit");
    m_PageEdit.SetMaxLength(kPageEditLimit);
    // The cells need the grid read above, and FitChildren needs the final places of the controls,
    // so these two calls come last.
    PlaceCells(ini);
    FitChildren();
}

void KUiReviewNpc::PlaceButtons(KIniFile& ini)
{
    int nWidth = 64, nHeight = 24;
    ini.GetInteger("Button", "Width", nWidth, &nWidth);
    ini.GetInteger("Button", "Height", nHeight, &nHeight);
    const int nLeft = ReadLimited(ini, {"Setting_Button", "Left", 12, 0, 4096});
    const int nTop = ReadLimited(ini, {"Setting_Button", "Top", 8, 0, 4096});
    // The size in "Button" serves as the default for "Setting_Button", which may override it; the
    // 0 in the key is not used. A "Button" width of 10 with no override still ends as 20, the
    // lower limit.
    nWidth = ReadLimited(ini, {"Setting_Button", "Width", 0, 20, 300}, nWidth);
    nHeight = ReadLimited(ini, {"Setting_Button", "Height", 0, 12, 100}, nHeight);
    const int nGap = ReadLimited(ini, {"Setting_Button", "Gap", 4, 0, 100});
    for (int i = 0; i < BTN_COUNT; ++i)
    {
        m_Buttons[i].Init(&ini, "Button");
        m_Buttons[i].SetPosition(nLeft + i * (nWidth + nGap), nTop);
        m_Buttons[i].SetSize(nWidth, nHeight);
        m_Buttons[i].SetLabel(i == BTN_ACTION ? kActionNames[m_nAction] : kButtonLabels[i]);
    }
}

void KUiReviewNpc::PlaceCells(KIniFile& ini)
{
    for (int i = 0; i < REVIEW_NPC_CELLS; ++i)
    {
        m_Captions[i].Init(&ini, "Text");
        m_Cells[i].Init(&ini, "NpcCell");
        // Cells past the grid stay as hidden children. A reload with a larger grid brings them
        // back through the Show calls below.
        if (i >= CellsPerPage())
        {
            m_Cells[i].Hide();
            m_Captions[i].Hide();
            continue;
        }
        // Cells run left to right, then down. With the default grid, cell 7 is in column 2 of row
        // 1: x = 12 + 2 * 144 = 300 and y = 42 + 104 = 146.
        const int x = m_Grid.nLeft + (i % m_Grid.nColumns) * (m_Grid.nCellWidth + m_Grid.nGap);
        const int y = m_Grid.nTop + (i / m_Grid.nColumns) * (m_Grid.nCellHeight + m_Grid.nGap);
        m_Cells[i].SetPosition(x, y);
        m_Cells[i].SetSize(m_Grid.nCellWidth, m_Grid.nCellHeight);
        m_Cells[i].Show();
        m_Captions[i].SetPosition(x + kCaptionInset, y + m_Grid.nCellHeight - kCaptionAboveBottom);
        m_Captions[i].SetSize(m_Grid.nCellWidth - 2 * kCaptionInset, kCaptionHeight);
        m_Captions[i].Show();
    }
}

// The window grows, never shrinks, to hold the grid and the controls above it.
void KUiReviewNpc::FitChildren()
{
    // The last column and row have no gap after them, so one gap is taken off. The defaults give
    // 12 + 5 * 144 - 4 = 728 and 42 + 5 * 104 - 4 = 558.
    int nRight = m_Grid.nLeft + m_Grid.nColumns * (m_Grid.nCellWidth + m_Grid.nGap) - m_Grid.nGap;
    int nBottom = m_Grid.nTop + m_Grid.nRows * (m_Grid.nCellHeight + m_Grid.nGap) - m_Grid.nGap;
    const KWndWindow* const apOthers[] = {&m_Buttons[0], &m_Buttons[1], &m_Buttons[2], &m_Buttons[3],
                                          &m_Buttons[4], &m_Status,     &m_PageEdit};
    for (const KWndWindow* pChild : apOthers)
    {
        int x = 0, y = 0, w = 0, h = 0;
        pChild->GetPosition(&x, &y);
        pChild->GetSize(&w, &h);
        nRight = std::max(nRight, x + w);
        nBottom = std::max(nBottom, y + h);
    }
    int nWidth = 0, nHeight = 0;
    GetSize(&nWidth, &nHeight);
    if (nRight > nWidth || nBottom > nHeight)
        SetSize(std::max(nWidth, nRight), std::max(nHeight, nBottom));
}

void KUiReviewNpc::LoadNpcs()
{
    ReleasePreviews();
    m_Npcs.clear();
    m_nPage = 0;
    KTabFile table;
    if (!table.Load(kNpcFile))
    {
        // UpdatePage writes its own status line, so the error text has to be set after it.
        UpdatePage(true);
        m_Status.SetText(kNoNpcFile, -1);
        return;
    }
    for (int nRow = 2; nRow <= table.GetHeight(); ++nRow)
        m_Npcs.push_back(ReadEntry(table, nRow));
    UpdatePage(true);
}

const KReviewNpcEntry* KUiReviewNpc::NpcOfCell(int nCell) const
{
    if (nCell < 0 || nCell >= CellsPerPage())
        return nullptr;
    // On page 2 with 25 cells a page, cell 3 shows entry 2 * 25 + 3 = 53. On the last page the
    // index can pass the end of the list, and the cell is then empty.
    const size_t uIndex = size_t(m_nPage) * size_t(CellsPerPage()) + size_t(nCell);
    return uIndex < m_Npcs.size() ? &m_Npcs[uIndex] : nullptr;
}

void KUiReviewNpc::UpdatePage(bool bWriteEdit)
{
    // Figures are kept by cell number, so those of the old page must go before the same slots
    // serve other templates or another action.
    ReleasePreviews();
    m_uPageShownTick = g_GetUiTickCount();
    const int nPages = GetPageCount();
    // Callers may pass a page out of range; the clamp also covers a page count that is always at
    // least 1, even with no templates.
    m_nPage = std::clamp(m_nPage, 0, nPages - 1);
    if (bWriteEdit)
    {
        // The flag makes ApplyPageEdit ignore a change notice raised by this write, which would
        // otherwise lead back into UpdatePage.
        m_bRefreshing = true;
        m_PageEdit.SetIntText(m_nPage + 1);
        m_bRefreshing = false;
    }
    char szStatus[64];
    std::snprintf(szStatus, sizeof szStatus, "%d/%d | %d NPC", m_nPage + 1, nPages, int(m_Npcs.size()));
    m_Status.SetText(szStatus, -1);
    // Prev stays enabled on the first page because it wraps to the last one; Next stops at the
    // end.
    m_Buttons[BTN_PREV].Enable(nPages > 1);
    m_Buttons[BTN_NEXT].Enable(m_nPage + 1 < nPages);
    m_Buttons[BTN_ACTION].SetLabel(kActionNames[m_nAction]);
    for (int i = 0; i < REVIEW_NPC_CELLS; ++i)
    {
        const KReviewNpcEntry* pNpc = NpcOfCell(i);
        m_Cells[i].Enable(pNpc != nullptr);
        char szCaption[256] = {};
        if (pNpc)
            std::snprintf(szCaption, sizeof szCaption, "%d: %s", pNpc->nStt, pNpc->szName);
        m_Captions[i].SetText(szCaption, -1);
    }
}

// Runs with false while the user types, so the text is not replaced under the cursor, and with
// true on Enter or loss of focus, when the edit is set back to the page really shown.
void KUiReviewNpc::ApplyPageEdit(bool bRewrite)
{
    if (m_bRefreshing)
        return;
    char szText[16] = {};
    m_PageEdit.GetText(szText, sizeof szText, false);
    if (IsDigits(szText))
    {
        const int nNumber = std::atoi(szText);
        // The user counts pages from 1. With 4 pages, 999 goes to min(999, 4) - 1 = 3, the last
        // page, and 0 goes to the first.
        const int nPage = nNumber == 0 ? 0 : std::min(nNumber, GetPageCount()) - 1;
        if (nPage != m_nPage)
        {
            m_nPage = nPage;
            UpdatePage(bRewrite);
            return;
        }
    }
    if (bRewrite)
    {
        m_bRefreshing = true;
        m_PageEdit.SetIntText(m_nPage + 1);
        m_bRefreshing = false;
    }
}

// Wheel up goes to earlier pages; the pages wrap round.
void KUiReviewNpc::TurnWheel(int nDelta)
{
    // Small deltas add up until they make a full notch: two of 80 give no step and then one,
    // leaving 40. The remainder keeps its sign, so turning back cancels it.
    m_nWheelRemainder += nDelta;
    const int nSteps = m_nWheelRemainder / kWheelNotch;
    m_nWheelRemainder %= kWheelNotch;
    if (nSteps == 0)
        return;
    const int nPages = GetPageCount();
    // The second modulo is needed because % can be negative in C++. One step up from page 0 of 3
    // gives (-1 + 3) % 3 = 2.
    ShowPage(((m_nPage - nSteps) % nPages + nPages) % nPages);
}

void KUiReviewNpc::ShowPage(int nPage)
{
    m_nPage = nPage;
    UpdatePage(true);
}

void KUiReviewNpc::RequestCell(int nCell)
{
    const KReviewNpcEntry* pNpc = NpcOfCell(nCell);
    if (pNpc && g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kTemplateCommand, pNpc->nRowIndex, pNpc->nStt);
}

void KUiReviewNpc::ReleasePreviews()
{
    // A null record with 1 as the last argument releases the figures; PaintCell passes a record
    // and 0 to draw one.
    if (g_pCoreShell)
        g_pCoreShell->SceneOperation(SOP_CATALOGUE_FIGURE, nullptr, 1);
}

void KUiReviewNpc::Close()
{
    ReleasePreviews();
    Hide();
}

int KUiReviewNpc::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    const bool bFromEdit = wParam == reinterpret_cast<std::uintptr_t>(&m_PageEdit);
    switch (uMsg)
    {
    case REVIEW_NPC_WHEEL_MESSAGE:
        // The high word is signed: 0xFF88 must become -120, not 65416, or turning down would count
        // as up.
        TurnWheel(static_cast<short>(HIWORD(wParam)));
        return 1;
    case WM_KEYDOWN:
        if (wParam != VK_ESCAPE)
            break;
        Close();
        return 1;
    case UIMSG_EDIT_CHANGED:
        if (bFromEdit)
            ApplyPageEdit(false);
        return 1;
    case UIMSG_EDIT_KILL_FOCUS:
        if (bFromEdit)
            ApplyPageEdit(true);
        return 1;
    case UIMSG_EDIT_SPECIAL_KEY:
        if (bFromEdit && lParam == VK_RETURN)
            ApplyPageEdit(true);
        else if (bFromEdit && lParam == VK_ESCAPE)
            Close();
        return 1;
    case UIMSG_BUTTON_CLICK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[BTN_PREV]))
            ShowPage(m_nPage > 0 ? m_nPage - 1 : GetPageCount() - 1);
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[BTN_NEXT]))
            ShowPage(m_nPage + 1);
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[BTN_RELOAD]))
        {
            LoadScheme();
            LoadNpcs();
        }
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[BTN_ACTION]))
        {
            m_nAction = (m_nAction + 1) % REVIEW_NPC_ACTIONS;
            // The page number typed so far is left alone, and the restarted clock plays the new
            // action from its beginning.
            UpdatePage(false);
        }
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[BTN_CLOSE]))
            Close();
        else
            for (int i = 0; i < REVIEW_NPC_CELLS; ++i)
                if (wParam == reinterpret_cast<std::uintptr_t>(&m_Cells[i]))
                    RequestCell(i);
        return 1;
    }
    return KWndImage::WndProc(uMsg, wParam, lParam);
}

void KUiReviewNpc::PaintWindow()
{
    KWndImage::PaintWindow();
    // Fill and PaintCell use the renderer without testing it and rely on this check.
    if (!g_pRepresentShell)
        return;
    Fill(m_nAbsoluteLeft, m_nAbsoluteTop, m_nAbsoluteLeft + m_nWidth, m_nAbsoluteTop + m_nHeight, kWindowColor);
    // One time for the whole grid keeps the cells' animations in step.
    const unsigned int uNow = g_GetUiTickCount();
    for (int i = 0; i < CellsPerPage(); ++i)
        PaintCell(i, uNow);
}

void KUiReviewNpc::PaintCell(int nCell, unsigned int uNow)
{
    int x = 0, y = 0;
    m_Cells[nCell].GetAbsolutePos(&x, &y);
    const int w = m_Grid.nCellWidth, h = m_Grid.nCellHeight;
    Fill(x, y, x + w, y + h, kCellColor);
    const KReviewNpcEntry* pNpc = NpcOfCell(nCell);
    if (!pNpc || !g_pCoreShell)
        return;
    // The entry keeps just the table's columns; place, clip and pose go into this copy.
    KUiNpcPreview preview = pNpc->Preview;
    // Unsigned subtraction gives the right interval even when the tick count wraps round.
    const int nElapsed = int(uNow - m_uPageShownTick);
    preview.nSlot = nCell;
    preview.nX = x + w / 2;
    // In a default cell of 140 by 100 the feet stand at x + 70, y + 64, inside a clip that ends at
    // y + 66; the caption begins at y + 68.
    preview.nY = y + h - kFootAboveBottom;
    preview.nClip[0] = x + kClipInset;
    preview.nClip[1] = y + kClipInset;
    preview.nClip[2] = x + w - kClipInset;
    preview.nClip[3] = y + h - kClipAboveBottom;
    preview.nPose = m_nAction;
    preview.nTime = nElapsed;
    // Without a fixed direction the figures turn once every RotationMs.
    preview.nDirection = m_nDirection != -1 ? m_nDirection : int(unsigned(nElapsed) % unsigned(m_nRotationMs) * 64u / unsigned(m_nRotationMs));
    // A result of 1 means the figure was drawn; any other leaves a note in the cell.
    const int nResult = g_pCoreShell->SceneOperation(SOP_CATALOGUE_FIGURE, &preview, 0);
    if (nResult == 1)
        return;
    const char* pszNote = nResult == 0 ? "No resource" : "No SPR/action";
    g_pRepresentShell->DrawText(kNoteFontSize, pszNote, int(std::strlen(pszNote)), x + kNoteInset, y + kNoteInset,
                                kNoteColor, w - 2 * kNoteInset, TEXT_Z_SCREEN, 0);
}
