#pragma once

// The battle-status panel at the top of the screen on the four battle maps: a clock, the two
// sides' counts, up to three short timed messages of the server's channel -2, and on the timed
// battle maps a button that opens the battle scoreboard.
#include "KNewsTextStyle.h"

// windows.h here, so that its GetMessage macro is gone wherever the panel's GetMessage is named.
#include <windows.h>
#undef GetMessage

#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndText.h"

class KUiNewsSysMsg : public KWndWindow
{
public:
    // The maps the panel belongs to.
    static bool IsBattleMap(int nMapId);

    // Opens the panel for the map, or null: on the 4th day of a month map 397 has no panel.
    static KUiNewsSysMsg* OpenWindow(int nMapId);
    // 1 frees the messages and destroys the panel; any other value hides it.
    static void           CloseWindow(int bDestroy);
    static KUiNewsSysMsg* GetIfVisible();
    // A timed message of at most 1023 bytes.
    static void           AddMessage(const char* pszText, unsigned short uLength);
    // The counts of a text "; %d %d".
    static void           UpdateData(const char* pszText);
    // The stored messages, index 0 the oldest (null beyond them), as encoded text.
    static const char*    GetMessage(int nIndex, int* pnLength);
    static int            GetMessageCount();
    static void           LoadScheme(const char* pszScheme);

    ~KUiNewsSysMsg() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Tick() override;

    // What the tests read: the texts of the clock and of the counts, and the children.
    KWndText32*        GetCenterText() { return &m_TextCenter; }
    KWndText32*        GetLeftCountText() { return &m_TextNumLeft; }
    KWndText32*        GetRightCountText() { return &m_TextNumRight; }
    KWndText32*        GetLeftText() { return &m_TextLeft; }
    KWndText32*        GetRightText() { return &m_TextRight; }
    KWndLabeledButton* GetScoreboardButton() { return &m_ViewBXH; }
    int                GetKind() const { return m_nKind; }

private:
    struct KMessage
    {
        char         szText[1024];
        int          nLength;
        int          nColumns;
        unsigned int uExpiry;
        KMessage*    pNext;
    };

    KUiNewsSysMsg();
    void LoadLayout(const char* pszScheme);
    void StartRound();
    void ShowClock();
    void FreeMessages();

    KWndImage         m_ImgHead;
    KWndText32        m_TextRight;
    KWndText32        m_TextLeft;
    KWndText32        m_TextCenter;
    KWndText32        m_TextNumLeft;
    KWndText32        m_TextNumRight;
    KWndLabeledButton m_ViewBXH;

    int          m_nKind;
    int          m_nSecondsLeft;
    unsigned int m_uLastSecond;
    KNewsTextStyle m_Style;
    unsigned int m_uShowInterval;
    // Newest first.
    KMessage*    m_pMessages;

    static KUiNewsSysMsg* s_pSelf;
    static int            s_nMessageCount;
};
