#pragma once

// The developer's NPC appearance browser: the templates of "\settings\Npcs.txt" laid out page by
// page in a grid of turning previews that the core draws, one preview figure of its pool per cell.
// A click on a cell asks the game server about that template. Opened by the chat command "gm_npc";
// its layout is a fixed file.
#include <vector>

#include "KReviewNpcWheelControl.h"
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndText.h"
#include "PreviewRecords.h"

// One data row of the template table.
struct KReviewNpcEntry
{
    int           nRowIndex;   // the table's row number - 2
    int           nStt;
    char          szName[128];
    KUiNpcPreview Preview;     // the appearance columns; the place, clip and pose are filled when painted
};

const int REVIEW_NPC_CELLS = 64;
const int REVIEW_NPC_ACTIONS = 5;

class KUiReviewNpc : public KWndImage
{
public:
    static KUiReviewNpc* OpenWindow();
    static void          CloseWindow(bool bDestroy);
    static KUiReviewNpc* GetIfVisible();

    ~KUiReviewNpc() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;

    // The grid as the layout gave it, after its limits.
    struct KGrid
    {
        int nLeft, nTop, nRows, nColumns, nCellWidth, nCellHeight, nGap;
    };
    enum BUTTON
    {
        BTN_PREV, BTN_NEXT, BTN_RELOAD, BTN_ACTION, BTN_CLOSE,
        BTN_COUNT
    };

    const KGrid& GetGrid() const { return m_Grid; }
    int          GetPage() const { return m_nPage; }
    int          GetPageCount() const;
    int          GetNpcCount() const { return int(m_Npcs.size()); }
    const KReviewNpcEntry& GetNpc(int nIndex) const { return m_Npcs[size_t(nIndex)]; }
    KWndLabeledButton& GetButton(int nButton) { return m_Buttons[nButton]; }
    KWndText256& GetStatus() { return m_Status; }
    KWndEdit32&  GetPageEdit() { return m_PageEdit; }
    KWndButton&  GetCell(int nCell) { return m_Cells[nCell]; }
    KWndText256& GetCaption(int nCell) { return m_Captions[nCell]; }

private:
    KUiReviewNpc();
    void LoadScheme();
    void PlaceButtons(KIniFile& ini);
    void PlaceCells(KIniFile& ini);
    void FitChildren();
    void LoadNpcs();
    void UpdatePage(bool bWriteEdit);
    void ApplyPageEdit(bool bRewrite);
    void TurnWheel(int nDelta);
    void ShowPage(int nPage);
    void RequestCell(int nCell);
    void PaintCell(int nCell, unsigned int uNow);
    void ReleasePreviews();
    void Close();
    int  CellsPerPage() const { return m_Grid.nRows * m_Grid.nColumns; }
    const KReviewNpcEntry* NpcOfCell(int nCell) const;

    KReviewNpcWheelControl<KWndLabeledButton> m_Buttons[BTN_COUNT];
    KReviewNpcWheelControl<KWndText256>       m_Status;
    KReviewNpcWheelControl<KWndEdit32>        m_PageEdit;
    KReviewNpcWheelControl<KWndButton>        m_Cells[REVIEW_NPC_CELLS];
    KReviewNpcWheelControl<KWndText256>       m_Captions[REVIEW_NPC_CELLS];
    std::vector<KReviewNpcEntry> m_Npcs;
    KGrid        m_Grid;
    int          m_nPage;
    int          m_nAction;
    int          m_nDirection;
    int          m_nRotationMs;
    unsigned int m_uPageShownTick;
    int          m_nWheelRemainder;
    bool         m_bRefreshing;

    static KUiReviewNpc* s_pSelf;
};
