/*
 * Shows one server note at a time in a single pop-up window. OpenWindow creates the window on
 * first use, refills it on later calls and restarts its countdown. Tick hides the window when the
 * countdown ends, while the close button asks for its destruction. s_pSelf is the shared pointer
 * to the window and the destructor clears it, so a later OpenWindow builds a new one.
 */
#include "KUiMissionNote.h"

#include <cstring>
#include <new>

#include "CoreNotifyRecords.h"
#include "EncodedText.h"
#include "KIniFile.h"
#include "RoleScreens.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"

namespace
{
KUiMissionNote* s_pSelf = nullptr;

const char kLayout[] = "UiTaskNote-MissionNote.ini";
const int kShownMs = 120000;
const int kMaxTextLength = 2055;
}

KUiMissionNote::KUiMissionNote() : m_nHideAfterMs(-1), m_uShownTime(0)
{
}

KUiMissionNote::~KUiMissionNote()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiMissionNote* KUiMissionNote::OpenWindow(const KUiTaskNoteData* pNote)
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiMissionNote;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->AddChild(&s_pSelf->m_Title);
        s_pSelf->AddChild(&s_pSelf->m_Text);
        s_pSelf->AddChild(&s_pSelf->m_CloseBtn);
        s_pSelf->LoadLayout();
        g_AddTopWindow(s_pSelf, WL_NORMAL);
    }
    s_pSelf->Fill(pNote);
    UiPlaySoundByIndex(0);
    s_pSelf->BringToTop();
    s_pSelf->Show();
    s_pSelf->m_uShownTime = g_GetUiTickCount();
    s_pSelf->m_nHideAfterMs = kShownMs;
    return s_pSelf;
}

void KUiMissionNote::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiMissionNote* KUiMissionNote::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiMissionNote::LoadLayout()
{
    KIniFile ini;
    if (!g_LoadSchemeFile(&ini, kLayout))
        return;
    // The position is replaced in the loaded ini, before Init reads it from there.
    if (g_IsScreen1024x768())
    {
        ini.SetKeyValue("Main", "Top", "120");
        ini.SetKeyValue("Main", "Left", "380");
    }
    Init(&ini, "Main");
    m_Title.Init(&ini, "Name");
    m_Text.Init(&ini, "DestText");
    m_CloseBtn.Init(&ini, "CloseBtn");
}

// The text is the note's own copy, converted where it lies.
void KUiMissionNote::Fill(const KUiTaskNoteData* pNote)
{
    m_Text.Clear();
    if (!pNote || pNote->nKeyLength <= 0 || pNote->nDataLength < 1 || pNote->nDataLength > kMaxTextLength)
        return;
    const int nKeyLength = pNote->nKeyLength < int(sizeof pNote->szKey) ? pNote->nKeyLength : int(sizeof pNote->szKey);
    m_Title.SetText(pNote->szKey, nKeyLength);
    char szText[sizeof pNote->szData];
    std::memcpy(szText, pNote->szData, size_t(pNote->nDataLength));
    // The conversion may change the length, so its result, not nDataLength, goes to the list.
    const int nLength = TEncodeText(reinterpret_cast<unsigned char*>(szText), pNote->nDataLength, nullptr);
    m_Text.AddOneMessage(szText, nLength, 0, -1, nullptr);
}

void KUiMissionNote::Tick()
{
    // The test for -1 must come first: cast to unsigned it would be a huge interval, not "stays".
    if (m_nHideAfterMs != -1 && g_CheckInterval(static_cast<unsigned int>(m_nHideAfterMs), &m_uShownTime))
        Hide();
}

int KUiMissionNote::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg != UIMSG_BUTTON_CLICK)
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    if (reinterpret_cast<KWndWindow*>(wParam) != &m_CloseBtn)
        return 0;
    // The window may be gone after this call, so nothing but a constant is returned and no member
    // is used.
    CloseWindow(true);
    return 1;
}
