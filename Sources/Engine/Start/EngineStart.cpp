#include "EngineStart.h"

#include "FilePath.h"
#include "KCanvas.h"
#include "KDirectDraw.h"
#include "KDirectInput.h"
#include "KDirectSound.h"
#include "KIme.h"
#include "KKeyboard.h"
#include "KMemManager.h"
#include "KMouse.h"
#include "KPakList.h"
#include "KZipList.h"

// Every global of the engine lives here. The memory manager is an object of its own; the others
// are the one object of their kind in the process, which registers itself here when the program
// makes it and leaves when it goes. The colour packer g_RGB stays with the pixel routines of the
// portable core, which use it.
KMemManager g_MemManager;

KPakList* g_pPakList = nullptr;
KZipList* g_pZipList = nullptr;

KDirectDraw*  g_pDirectDraw  = nullptr;
KCanvas*      g_pCanvas      = nullptr;
KDirectInput* g_pDirectInput = nullptr;
KKeyboard*    g_pKeyboard    = nullptr;
KMouse*       g_pMouse       = nullptr;
KIme*         g_pIme         = nullptr;
KDirectSound* g_pDirectSound = nullptr;

namespace
{
HWND s_hMainWnd = nullptr;
HWND s_hDrawWnd = nullptr;
}

HWND g_GetMainHWnd()
{
    return s_hMainWnd;
}

void g_SetMainHWnd(HWND window)
{
    s_hMainWnd = window;
}

HWND g_GetDrawHWnd()
{
    return s_hDrawWnd;
}

void g_SetDrawHWnd(HWND window)
{
    s_hDrawWnd = window;
}

// The display first, then input; sound last, since the game runs without it when the device
// cannot start. Stopping goes in the same order.
int g_InitEngine()
{
    g_SetRootPath(nullptr);
    if (g_pDirectDraw && !g_pDirectDraw->Init(0))
        return 0;
    if (g_pDirectInput && !g_pDirectInput->Init())
        return 0;
    if (g_pDirectSound)
        g_pDirectSound->Init();
    return 1;
}

void g_ExitEngine()
{
    if (g_pDirectDraw)
        g_pDirectDraw->Exit();
    if (g_pDirectInput)
        g_pDirectInput->Exit();
    if (g_pDirectSound)
        g_pDirectSound->Exit();
}
