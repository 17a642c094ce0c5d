/*
 * Shows a line of text in one reusable strip and hides it by a tick countdown. OpenWindow creates
 * the strip if needed, sets its layer, restarts the countdown and replaces the text, so a new
 * notice takes over from the one on display.
 */
#include "KUiNotiInfo.h"

#include <cstring>
#include <new>

#include "EncodedText.h"
#include "KIniFile.h"
#include "RoleScreens.h"
#include "UiLayout.h"
#include "WindowInstance.h"
#include "WndManager.h"

namespace
{
KUiNotiInfo* s_pSelf = nullptr;

const int kShowTicks = 100;
const int kTextSize = 256;
}

KUiNotiInfo::KUiNotiInfo() : m_nHideCount(0), m_bPinned(false)
{
}

KUiNotiInfo::~KUiNotiInfo()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiNotiInfo* KUiNotiInfo::OpenWindow(const char* pszText, bool bPinned)
{
    if (!pszText || !pszText[0])
        return s_pSelf;
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiNotiInfo;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->AddChild(&s_pSelf->m_Title);
        s_pSelf->LoadLayout();
        g_AddTopWindow(s_pSelf, WL_NORMAL);
    }
    s_pSelf->m_bPinned = bPinned;
    // The layer is set at each opening because the same window serves both kinds: a plain notice
    // after a pinned one asks for the normal layer again.
    g_AddTopWindow(s_pSelf, bPinned ? WL_TOPMOST : WL_NORMAL);
    s_pSelf->BringToTop();
    s_pSelf->Show();
    s_pSelf->m_nHideCount = kShowTicks;
    char szText[kTextSize];
    // At most 255 bytes are taken, which leaves room for the terminator. The copy is needed
    // because the encoding works in the buffer it is given, and the caller's text is const.
    const size_t nLength = strnlen(pszText, kTextSize - 1);
    std::memcpy(szText, pszText, nLength);
    szText[nLength] = 0;
    const int nEncoded = TEncodeText(reinterpret_cast<unsigned char*>(szText), static_cast<int>(nLength), nullptr);
    s_pSelf->m_Title.SetText(szText, nEncoded);
    return s_pSelf;
}

void KUiNotiInfo::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiNotiInfo* KUiNotiInfo::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiNotiInfo::HidePinned()
{
    if (GetIfVisible() && s_pSelf->m_bPinned)
        s_pSelf->Hide();
}

void KUiNotiInfo::RaisePinned()
{
    if (GetIfVisible() && s_pSelf->m_bPinned)
        s_pSelf->BringToTop();
}

void KUiNotiInfo::LoadLayout()
{
    KIniFile ini;
    if (!g_LoadSchemeFile(&ini, "UiNotiInfo.ini"))
        return;
    // The values are overwritten in the loaded file before Init reads them; after Init they would
    // have no effect.
    if (g_IsScreen800x600())
    {
        ini.WriteInteger("Main", "Left", 130);
        ini.WriteInteger("Main", "Top", 450);
    }
    // The notice is one line whatever the layout says.
    ini.WriteInteger("Title", "MultiLine", 0);
    Init(&ini, "Main");
    m_Title.Init(&ini, "Title");
}

void KUiNotiInfo::Tick()
{
    // Set to 100, the count reaches 0 on the 100th tick and hides the strip once; at 0 it stays
    // there until the next opening.
    if (m_nHideCount > 0 && --m_nHideCount == 0)
        Hide();
}
