#pragma once

// The battle scoreboard: a translucent panel over the game with the event's name, the sides'
// player counts and the minutes left, the player's own figures, the four camp (or guild) scores
// and the top ten. It reads the core every 5 s while shown; the camp scores come as lines of
// channel -3.
#include <cstdint>

#include "KWndImage.h"
#include "KWndShadow.h"
#include "KWndText.h"

class KIniFile;

class KUiRankData : public KWndShadow
{
public:
    enum { SELF_ROWS = 5, TOTALS = 3, TOP_ROWS = 10, TOP_TEXTS = 8, CAMPS = 4, REFRESH_INTERVAL = 5000 };
    // The text columns of a top-ten row.
    enum TOP_TEXT { TT_FIRST, TT_NAME, TT_GRADE, TT_KILL_NPC, TT_PK_PLAYER, TT_MAX_KILL, TT_GET_ITEM, TT_DEATH };

    static KUiRankData* OpenWindow();
    static void         CloseWindow(int bDestroy);
    static KUiRankData* GetIfVisible();
    // A line "; CAMP SCORE" of channel -3.
    static void         UpdateCampScore(const char* pszText);

    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Tick() override;

    // What the tests read.
    KWndText32* GetEventName() { return &m_EventName; }
    KWndText32* GetSideText(int nSide) { return &m_Side[nSide]; }
    KWndText32* GetTimeLeft() { return &m_TimeLeft; }
    KWndText32* GetTotal(int nIndex) { return &m_TotalValue[nIndex]; }
    KWndText80* GetTopText(int nRow, int nColumn) { return &m_TopText[nRow][nColumn]; }
    KWndImage*  GetTopFlag(int nRow) { return &m_TopFlag[nRow]; }
    KWndText80* GetCampScore(int nIndex) { return &m_CampScore[nIndex]; }
    int         GetTopRowY(int nRow);

private:
    struct KCampSlot
    {
        int nCamp;
        int nScore;
    };

    KUiRankData();
    void Initialize();
    void LoadScheme();
    void LoadTopTen(KIniFile& ini);
    void Refresh();
    void RefreshTopRow(int i, const char* pszEvent);
    void ShowCampScores();

    KWndText32 m_EventName;
    KWndText32 m_Side[2];
    KWndText32 m_TimeLeft;
    KWndText32 m_SelfLabel[3];
    KWndText32 m_SelfItem[SELF_ROWS];
    KWndText32 m_ObjNum[SELF_ROWS];
    KWndText32 m_SelfGrade[SELF_ROWS];
    KWndText32 m_TotalLabel[TOTALS];
    KWndText32 m_TotalValue[TOTALS];
    KWndText32 m_TopLabel[TOP_TEXTS];
    KWndText80 m_TopText[TOP_ROWS][TOP_TEXTS];
    KWndImage  m_TopFlag[TOP_ROWS];
    KWndText32 m_Total;
    KWndText80 m_CampScore[CAMPS];

    unsigned int m_uLastRefresh;
    int          m_nLeftRight;
    int          m_nTitleFont;
    int          m_nLinePos1;
    int          m_nLinePos2;
    unsigned int m_uLineColor;
    char         m_szCampName[2][32];
    char         m_szTongName[CAMPS][32];
    KCampSlot    m_Camps[CAMPS];
    int          m_nTopTenPos;
    int          m_nTopTenPadding;

    static KUiRankData* s_pSelf;
};
