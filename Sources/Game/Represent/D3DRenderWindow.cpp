/*
 * Gives the shared window state its values from before renderer creation.
 */
#include "D3DRenderWindow.h"

int g_nRenderWidth = 0;
int g_nRenderHeight = 0;
bool g_bWindowed = true;
HWND g_hRenderWnd = nullptr;
int g_nRenderMode = 1;
