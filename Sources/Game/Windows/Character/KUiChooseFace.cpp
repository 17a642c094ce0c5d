/*
 * Runs the portrait picker as a single instance held in s_pSelf. OpenWindow builds it when none
 * exists, loads the layout, picks the set to show and clears the choice. A click on a portrait
 * only stores its number in m_nSelected; PaintWindow reads that number to frame the cell, and
 * Confirm sends it to the core and closes the window. Zero means that nothing is chosen, so every
 * number kept or sent counts from one, across the female portraits first and the male ones after
 * them.
 */
#include "KUiChooseFace.h"

#include <cstdio>
#include <new>

#include "AppShells.h"
#include "Chat/KUiSysMsgCentre.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiSystemMessage.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

KUiChooseFace* KUiChooseFace::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiChooseFace.ini";
constexpr KTcvn3Text kNoChoice(u8"Bạn chưa chọn chân dung!");

const char* const kFemaleSections[CHOOSE_FACE_FEMALE] = {
    "OneFemaleBtn",   "TwoFemaleBtn",   "ThreeFemaleBtn", "FourFemaleBtn",   "FiveFemaleBtn", "SixFemaleBtn",
    "SevenFemaleBtn", "EightFemaleBtn", "NineFemaleBtn",  "TenFemaleBtn",    "ElevenFemaleBtn", "TwelveFemaleBtn"};
const char* const kMaleSections[CHOOSE_FACE_MALE] = {
    "OneMaleBtn",    "TwoMaleBtn",    "ThreeMaleBtn",    "FourMaleBtn",     "FiveMaleBtn",
    "SixMaleBtn",    "SevenMaleBtn",  "EightMaleBtn",    "NineMaleBtn",     "TenMaleBtn",
    "ElevenMaleBtn", "TwelveMaleBtn", "ThirteenMaleBtn", "FourteenMaleBtn", "FifteenMaleBtn"};

// The portraits' cells, five to a row, as the layout's background draws them.
const int kColumns = 5;
// The left edges lie kColumnStep (80) apart. PaintOutline works out the right edge from that step
// and not from this table, so the two must change together.
const int kCellX[kColumns] = {15, 95, 175, 255, 335};
const int kCellY[] = {59, 152, 245};
const int kCellHeight = 71;
const int kRightEdgeBase = 343;
const int kColumnStep = 80;
const int kShadeWider = 10;
const int kShadeShorter = 15;
// The renderer's fills take a transparency level in the top byte: 28 lets an eighth of the
// shade through.
const unsigned int kShadeColor = 0x1C000000;
const unsigned int kOutlineColor = 0xFFF2FFF2;
}

KUiChooseFace::KUiChooseFace() : m_nSelected(0)
{
    for (KWndButton& portrait : m_Portraits)
        AddChild(&portrait);
    AddChild(&m_Close);
    AddChild(&m_Ok);
    AddChild(&m_List);
    AddChild(&m_Scroll);
    m_List.SetScrollbar(&m_Scroll);
}

KUiChooseFace::~KUiChooseFace()
{
    // Without this a later OpenWindow would take the dead window for a live one and reuse it.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiChooseFace* KUiChooseFace::OpenWindow(int nKind)
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiChooseFace;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->LoadScheme();
        g_AddTopWindow(s_pSelf, WL_TOPMOST);
    }
    UiPlaySoundByIndex(1);
    s_pSelf->Show();
    if (nKind == 1 || nKind == 2)
    {
        // Female portraits hold indices 0 to 11 and male ones 12 to 26. Both calls are needed,
        // since showing one set must also hide the other: they lie over the same cells.
        s_pSelf->ShowSet(0, CHOOSE_FACE_FEMALE, nKind == 1);
        s_pSelf->ShowSet(CHOOSE_FACE_FEMALE, CHOOSE_FACE_MALE, nKind == 2);
    }
    // Cleared on a reused window too, so that an earlier choice is neither framed nor confirmed.
    s_pSelf->m_nSelected = 0;
    return s_pSelf;
}

void KUiChooseFace::CloseWindow()
{
    if (!s_pSelf)
        return;
    g_ShowCursor(true);
    g_CloseInstance(s_pSelf, true);
}

KUiChooseFace* KUiChooseFace::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

// Only the set of the player's sex is placed.
void KUiChooseFace::LoadScheme()
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile))
        return;
    Init(&ini, "Main");
    m_Close.Init(&ini, "CloseBtn");
    m_Ok.Init(&ini, "OkBtn");
    m_Scroll.Init(&ini, "Scroll");
    m_List.Init(&ini, "List");
    // An answer of 0 selects the female sections, and so does a missing core. The portraits of the
    // other set get no layout here, so the kind given to OpenWindow has to agree with this answer.
    const bool bFemale = !g_pCoreShell || g_pCoreShell->GetGameData(GDC_NOT_A_PLAYER, nullptr, 0, 0) == 0;
    if (bFemale)
        for (int i = 0; i < CHOOSE_FACE_FEMALE; ++i)
            m_Portraits[i].Init(&ini, kFemaleSections[i]);
    else
        for (int i = 0; i < CHOOSE_FACE_MALE; ++i)
            m_Portraits[CHOOSE_FACE_FEMALE + i].Init(&ini, kMaleSections[i]);
}

void KUiChooseFace::ShowSet(int nFirst, int nCount, bool bShow)
{
    for (int i = nFirst; i < nFirst + nCount; ++i)
        bShow ? m_Portraits[i].Show() : m_Portraits[i].Hide();
}

void KUiChooseFace::Confirm()
{
    // With no choice the window stays open after the notice, so the player can still pick.
    if (!m_nSelected)
    {
        KUiSystemMessage message = {};
        std::snprintf(message.szText, sizeof message.szText, "%s", kNoChoice.c_str());
        KUiSysMsgCentre::AddSystemMessage(&message, nullptr);
        return;
    }
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_NONE_60, m_nSelected, 0, 0);
    // Asks for the window to be destroyed, so no member may be used after this call; WndProc
    // likewise returns at once.
    CloseWindow();
}

int KUiChooseFace::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK)
    {
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Ok))
        {
            Confirm();
            return 1;
        }
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Close))
        {
            CloseWindow();
            return 1;
        }
        for (int i = 0; i < CHOOSE_FACE_COUNT; ++i)
            if (wParam == reinterpret_cast<std::uintptr_t>(&m_Portraits[i]))
            {
                // Index 12, the first male portrait, becomes number 13. No repaint is asked for
                // here; the frame appears when PaintWindow next runs.
                m_nSelected = i + 1;
                return 1;
            }
    }
    // The new position arrives in lParam and becomes the index of the list's top item.
    if (uMsg == UIMSG_SCROLL_POS && wParam == reinterpret_cast<std::uintptr_t>(&m_Scroll))
    {
        m_List.SetTopItemIndex(static_cast<int>(lParam));
        return 1;
    }
    return KWndPageSet::WndProc(uMsg, wParam, lParam);
}

void KUiChooseFace::PaintWindow()
{
    KWndPageSet::PaintWindow();
    if (!g_pRepresentShell)
        return;
    KDrawLine shade = {m_nAbsoluteLeft, m_nAbsoluteTop, 0, m_nAbsoluteLeft + m_nWidth + kShadeWider,
                       m_nAbsoluteTop + m_nHeight - kShadeShorter, 0, kShadeColor};
    g_pRepresentShell->DrawPrimitives(1, &shade, DRAW_GENRE_FILL_RECT, true);
    if (m_nSelected)
        PaintOutline();
}

// Both sets share the cells: the male portraits start again at the first one.
void KUiChooseFace::PaintOutline()
{
    // Number 17 is the fifth male portrait: k = 17 - 12 = 5, which gives row 0 and column 4. The
    // largest k is 15, row 2, so the three entries of kCellY are enough.
    const int k = m_nSelected > CHOOSE_FACE_FEMALE ? m_nSelected - CHOOSE_FACE_FEMALE : m_nSelected;
    const int nRow = (k - 1) / kColumns, nColumn = (k - 1) % kColumns;
    const int nTop = m_nAbsoluteTop + kCellY[nRow];
    // The right edge is measured from the window's right side. Column 0 ends at width + 10 - 343 =
    // width - 333, column 4 at width + 10 - 23 = width - 13; as the left edges move by the same
    // 80, each frame is width - 348 wide.
    const int nRight = m_nAbsoluteLeft + m_nWidth + kShadeWider - (kRightEdgeBase - kColumnStep * nColumn);
    KDrawLine outline = {m_nAbsoluteLeft + kCellX[nColumn], nTop, 0, nRight, nTop + kCellHeight, 0, kOutlineColor};
    g_pRepresentShell->DrawPrimitives(1, &outline, DRAW_GENRE_RECT_FRAME, true);
}
