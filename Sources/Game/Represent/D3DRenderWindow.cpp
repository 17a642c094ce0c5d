#include "D3DRenderWindow.h"

int g_nScreenWidth = 0;
int g_nScreenHeight = 0;
bool g_bWindowed = true;
HWND g_hRenderWnd = nullptr;
