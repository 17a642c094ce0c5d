#include "D3DRenderWindow.h"

bool g_bWindowed = true;
HWND g_hRenderWnd = nullptr;
int g_nRenderMode = 1;
