/*
 * Shows one help picture over the game and takes it away on the next key press or mouse click. The
 * chosen picture is kept in s_nPicture apart from the window, so it can be selected before the
 * window exists and outlives it. LoadLayout turns the choice into an image, Show clears the screen
 * and stops the UI scripts, and WndProc starts them again when it dismisses the picture.
 */
#include "KUiHelper.h"

#include <windows.h>

#include <new>

#include "KIniFile.h"
#include "Chat/KUiMsgCentrePad.h"
#include "KUiSession.h"
#include "RoleScreens.h"
#include "UiScript.h"
#include "UiShell.h"
#include "UiShellWindows.h"
#include "WindowInstance.h"
#include "WndManager.h"

namespace
{
KUiHelper* s_pSelf = nullptr;
int        s_nPicture = HELPER_GENERAL;

const int kImageNameSize = 128;
}

KUiHelper::~KUiHelper()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiHelper* KUiHelper::OpenWindow(bool bShow)
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiHelper;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->LoadLayout();
        g_AddTopWindow(s_pSelf, WL_TOPMOST);
    }
    if (bShow)
    {
        s_pSelf->Show();
        s_pSelf->BringToTop();
    }
    else
        s_pSelf->Hide();
    return s_pSelf;
}

void KUiHelper::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiHelper* KUiHelper::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

int KUiHelper::GetPicture()
{
    return s_nPicture;
}

void KUiHelper::SelectPicture(int nPicture)
{
    s_nPicture = nPicture;
    // Without a window the choice is only noted; OpenWindow loads the layout with it later.
    if (s_pSelf)
        s_pSelf->LoadLayout();
}

// The keyboard and five-elements charts stand in for the general picture when the layout names
// them.
void KUiHelper::LoadLayout()
{
    KIniFile ini;
    if (!g_LoadSchemeFile(&ini, "UiHelper.ini"))
        return;
    const char* pszKey = s_nPicture == HELPER_KEYBOARD ? "KeyboardImage" : s_nPicture == HELPER_WUXING ? "WuxingImage" : nullptr;
    char szImage[kImageNameSize] = "";
    // The override goes into the loaded INI before Init reads "Image" from it. A missing or empty
    // name leaves the general picture in place.
    if (pszKey && ini.GetString("Main", pszKey, "", szImage, sizeof szImage) && szImage[0])
        ini.WriteString("Main", "Image", szImage);
    Init(&ini, "Main");
}

void KUiHelper::Show()
{
    char szScheme[128];
    // Without a scheme path the other windows are left alone, but the picture still comes up and
    // the scripts still stop.
    if (g_UiSession.GetSchemePath(szScheme, sizeof szScheme))
    {
        KUiMsgCentrePad::RestorePosition(szScheme);
        KUiMsgCentrePad::HideMessageHistory();
        if (g_UiMiniMapHooks.pfnSetMapMode)
            g_UiMiniMapHooks.pfnSetMapMode(0);
        if (g_UiSchemeLoaders[USL_MINI_MAP])
            g_UiSchemeLoaders[USL_MINI_MAP](szScheme);
        UiCloseWindow(UIW_CHAT_CENTRE, false);
        UiCloseAllWindows(false);
    }
    // Shown after the other windows are closed, so that closing them cannot hide the picture
    // again.
    KWndWindow::Show();
    g_SetUiScriptEnabled(false);
}

int KUiHelper::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Other messages, mouse moves among them, go to the base class and leave the picture up.
    if (uMsg != WM_KEYDOWN && uMsg != WM_LBUTTONDOWN && uMsg != WM_RBUTTONDOWN)
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    g_SetUiScriptEnabled(true);
    KUiMsgCentrePad::ShowMessageHistory();
    Hide();
    return 1;
}

void KUiHelper::Tick()
{
    NextFrame();
}
