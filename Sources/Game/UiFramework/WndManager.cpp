#include "WndManager.h"

#include "KUiCursor.h"

namespace
{
KUiCursor     s_Cursor;
unsigned char s_bGameSpaceInputBlocked = 1;
}

void g_EnableGameSpaceInput(bool bEnable)
{
    s_bGameSpaceInputBlocked = !bEnable;
}

void g_SwitchCursor(int nSlot)
{
    s_Cursor.Switch(nSlot);
}

void g_LoadCursor(int nSlot, const char* pszFile)
{
    s_Cursor.Load(nSlot, pszFile);
}
