#pragma once

// The message box: a modal box on the topmost layer with a centred text of a few lines and up to
// two buttons, which any window opens and whose pressed button comes back to that window (the
// requester) as UIMSG_REQUEST_RESULT with the requester's parameter as wParam: 0 the first button,
// 1 the second; Enter, Esc or Space with one button or none give 0 with a first button, else -1;
// an auto-close time that runs out gives 0. The requester is told first and only then forgotten;
// a second Show replaces the first without telling its requester, and a requester that may go
// away while it waits closes the box first. One box for the process. Main thread only.
#include <cstdint>

#include "KWndMessageListBox.h"
#include "KWndPureTextBtn.h"
#include "KWndScrollBar.h"
#include "KUiTopBox.h"
#include "KWndText.h"

class KIniFile;

class KUiInformation : public KUiTopBox
{
public:
    enum
    {
        LINE_BYTES = 46,
        PARAGRAPH_BYTES = 255,
        DEFAULT_AUTO_CLOSE_MS = 120000,
        BUTTON_SPREAD = 50,
    };

    static KUiInformation& Instance();
    // The box while it is on the screen, else null.
    static KUiInformation* GetIfVisible();
    static void Initialize();
    static void LoadScheme(const char* pszScheme);
    // The text (a negative length: up to its end) with the captions (either may be null); an auto-close
    // time below 0 is 120000 ms, 0 never closes.
    void Show(const char* pszText, const char* pszFirst, const char* pszSecond, KWndWindow* pRequester,
              std::uintptr_t uParam, int nLength, int nAutoCloseMs);
    // Off the modal stack and hidden; the requester is not told.
    static void Close();

    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    KWndMessageListBox& GetContent() { return m_Content; }
    KWndPureTextBtn&    GetButton(int n) { return n ? m_Second : m_First; }
    KWndWindow*         GetRequester() const { return m_pRequester; }

    // How the message box and the notice box lay a text out in a list: paragraphs at line feeds
    // (each at most 255 bytes), the blank lines the box puts in front for the text's line count,
    // short paragraphs centred by blanks (colour and picture codes count as wide), an empty
    // paragraph as 20 blanks.
    typedef int (*fnBlankLines)(int nLines);
    static void LayOutText(KWndMessageListBox& list, const char* pszText, int nLength, fnBlankLines pfnBlankLines);
    static int  BlankLinesOfMessageBox(int nLines);

private:
    KUiInformation();
    void Answer(int nResult);
    void AddChildren() override;
    void InitChildren(KIniFile* pIni) override;

    KWndText512        m_Info;
    KWndPureTextBtn    m_First, m_Second;
    KWndMessageListBox m_Content;
    KWndScrollBar      m_Scroll;
    KWndWindow*        m_pRequester;
    std::uintptr_t     m_uParam;
    int                m_nFirstBtnX;
    unsigned int       m_uShowTime;
    int                m_nAutoCloseMs;
    unsigned int       m_uShowCount;
};

// A window's message box, the text shown as it is or with its tags converted first (at most 255
// characters of it).
void g_ShowMessageBox(const char* pszText, KWndWindow* pRequester, const char* pszFirst, const char* pszSecond,
                      std::uintptr_t uParam, int nAutoCloseMs);
void g_ShowEncodedMessageBox(const char* pszText, KWndWindow* pRequester, const char* pszFirst,
                             const char* pszSecond, std::uintptr_t uParam, int nAutoCloseMs);
void g_CloseMessageBox();
