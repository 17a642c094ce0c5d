#pragma once

// The information box: a box on the topmost layer, not modal, with a blinking icon, a text and up
// to two buttons, through which the system message centre offers invitations and the core asks a
// yes or no (notification 24). A window requester gets UIMSG_REQUEST_RESULT with 0 for the first
// button and 1 for the second or a run-out auto-close time; the core gets its dialog answer
// (operation 8 with 1 for the first button, else 0). A click while nobody waits only hides it.
// One box for the process. Main thread only.
#include <cstdint>

#include "KWndImage.h"
#include "KWndPureTextBtn.h"
#include "KUiTopBox.h"
#include "KWndText.h"

struct KUiTextRecord;

class KIniFile;

class KUiInformation1 : public KUiTopBox
{
public:
    // The requester that stands for the core.
    static KWndWindow* const CORE_REQUESTER;

    static KUiInformation1& Instance();
    static void Initialize();
    static void LoadScheme(const char* pszScheme);
    // An auto-close time below 0 is 120000 ms, 0 never; a null or empty icon keeps the standard one.
    void Show(const char* pszText, int nLength, KWndWindow* pRequester, const char* pszFirst, const char* pszSecond,
              std::uintptr_t uParam, const char* pszIcon, int nAutoCloseMs);
    // The core's question: record 0 the text, 1 the first caption, 2 the second.
    static void ShowRecords(const KUiTextRecord* pRecords, int nCount, int nAutoCloseMs);
    static void Close();

    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Tick() override;

    KWndPureTextBtn& GetButton(int n) { return n ? m_Second : m_First; }
    KWndText256&     GetInfo() { return m_Info; }
    const char*      GetIconFile() const { return m_Icon.GetImageFile(); }

private:
    KUiInformation1();
    void Answer(int nButton);
    void AddChildren() override;
    void InitChildren(KIniFile* pIni) override;

    KWndText256     m_Info;
    KWndPureTextBtn m_First, m_Second;
    KWndImage       m_Icon;
    KWndWindow*     m_pRequester;
    std::uintptr_t  m_uParam;
    int             m_nIconFrame;
    unsigned int    m_uShowTime;
    int             m_nAutoCloseMs;
};

// The system message centre's question box.
void g_ShowInfoBox(const char* pszText, int nLength, KWndWindow* pRequester, const char* pszFirst,
                   const char* pszSecond, std::uintptr_t uParam, const char* pszIcon, int nAutoCloseMs);
