/*
 * Switches the input-method editor of the main window on and off and filters the two window
 * messages that could change it behind the program's back. CloseIME saves the conversion modes and
 * OpenIME puts them back. The language lock acts only in WndMsg, so SetOpenStatus lifts it around
 * the program's own changes.
 */
#include "KIme.h"

#include <imm.h>

#include "KWin32App.h"

namespace
{
// The main window's input context, taken for one operation and released after it.
class KImeContext
{
public:
    KImeContext() : m_hWnd(g_GetMainHWnd()), m_hImc(ImmGetContext(m_hWnd)) {}
    ~KImeContext()
    {
        if (m_hImc)
            ImmReleaseContext(m_hWnd, m_hImc);
    }
    operator HIMC() const { return m_hImc; }

private:
    // Declared before the context because the constructor initializes members in this order and
    // needs the window first.
    HWND m_hWnd;
    HIMC m_hImc;

    KImeContext(const KImeContext&) = delete;
    KImeContext& operator=(const KImeContext&) = delete;
};
}

KIme::KIme()
    : m_bLanguageLock(0), m_bOn(1), m_bRemembered(0), m_dwConversion(0), m_dwSentence(0), m_nCaretX(0), m_nCaretY(0)
{
    g_pIme = this;
}

KIme::~KIme()
{
    if (g_pIme == this)
        g_pIme = nullptr;
}

void KIme::SetOpenStatus(HIMC context, BOOL open)
{
    // Our own change of the open state must not be refused by the language lock in WndMsg.
    unsigned char lock = m_bLanguageLock;
    m_bLanguageLock    = 0;
    ImmSetOpenStatus(context, open);
    m_bLanguageLock = lock;
}

void KIme::OpenIME()
{
    KImeContext context;
    if (!context)
        return;
    if (!ImmGetOpenStatus(context))
    {
        SetOpenStatus(context, TRUE);
        SendMessageA(ImmGetDefaultIMEWnd(g_GetMainHWnd()), WM_IME_CONTROL, IMC_OPENSTATUSWINDOW, 0);
    }
    if (m_bRemembered)
        ImmSetConversionStatus(context, m_dwConversion, m_dwSentence);
    m_bRemembered = 0;
}

void KIme::CloseIME()
{
    m_bRemembered = 1;
    KImeContext context;
    if (!context)
        return;
    // When the editor is already closed the saved modes are kept, so a second CloseIME does not
    // replace them with the mode set below.
    if (ImmGetOpenStatus(context))
    {
        SetOpenStatus(context, FALSE);
        ImmGetConversionStatus(context, &m_dwConversion, &m_dwSentence);
    }
    ImmSetConversionStatus(context, IME_CMODE_CHARCODE, 0);
}

int KIme::IsIme()
{
    KImeContext context;
    return context && ImmGetOpenStatus(context) ? 1 : 0;
}

void KIme::SetCaretPos(int x, int y)
{
    // Remembered even without a context, because WndMsg applies the position again after a
    // language change.
    m_nCaretX = x;
    m_nCaretY = y;
    KImeContext context;
    if (!context)
        return;
    COMPOSITIONFORM form = {};
    form.dwStyle         = CFS_POINT;
    form.ptCurrentPos.x  = x;
    form.ptCurrentPos.y  = y;
    ImmSetCompositionWindow(context, &form);
}

int KIme::WndMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_bOn)
        return 0;
    switch (message)
    {
    case WM_INPUTLANGCHANGEREQUEST:
        if (!m_bLanguageLock)
        {
            // The default processing accepts the change. While locked it is skipped, and returning
            // 1 then refuses the new language.
            DefWindowProcA(window, message, wParam, lParam);
            SetCaretPos(m_nCaretX, m_nCaretY);
        }
        return 1;
    case WM_IME_NOTIFY:
        // While locked the user cannot open the IME: it is closed again at once.
        if (wParam == IMN_SETOPENSTATUS && m_bLanguageLock)
        {
            CloseIME();
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}
