#pragma once

#include <windows.h>

#include "EngineApi.h"

// The input-method editor of the main window: opening and closing it, keeping the composition
// window at the text caret, and refusing input-language changes while the language is locked.
class ENGINE_API KIme
{
public:
    KIme();
    ~KIme();

    void OpenIME();
    void CloseIME();
    int  IsIme();
    void SetCaretPos(int x, int y);
    void DisableLanguageChange() { m_bLanguageLock = 1; }
    void EnableLanguageChange() { m_bLanguageLock = 0; }
    void TurnOn() { m_bOn = 1; }
    void TurnOff() { m_bOn = 0; }
    void ResetIme()
    {
        m_bLanguageLock = 0;
        m_bOn           = 1;
    }

    // The window procedure's share of WM_INPUTLANGCHANGEREQUEST and WM_IME_NOTIFY; non-zero means
    // handled, and the message then gets no default processing.
    int WndMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void SetOpenStatus(HIMC context, BOOL open);

    unsigned char m_bLanguageLock;
    unsigned char m_bOn;
    unsigned char m_bRemembered;   // the modes below are restored by the next OpenIME
    DWORD         m_dwConversion;
    DWORD         m_dwSentence;
    int           m_nCaretX;
    int           m_nCaretY;

    KIme(const KIme&) = delete;
    KIme& operator=(const KIme&) = delete;
};

ENGINE_API extern KIme* g_pIme;
