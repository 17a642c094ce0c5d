/*
 * Keeps the sprite names of the special states in one static table, which loading fills and
 * lookups copy from.
 */
#include "StateHeadSprites.h"

#include <cstring>

#include "KTabFile.h"
#include "NpcResTables.h"
#include "StringFunctions.h"

namespace
{
char s_szSpecialState[SPECIAL_STATE_COUNT][SPECIAL_STATE_NAME_SIZE];
}

bool g_LoadStateEffects(KTabFile& table)
{
    // Emptied before the file is opened, so a failed load leaves no names from an earlier one.
    memset(s_szSpecialState, 0, sizeof(s_szSpecialState));
    if (!table.Load("\\settings\\StateEffect.txt"))
        return false;
    for (int i = 1; i < SPECIAL_STATE_COUNT; ++i)
        g_ReadResCell(table, i + 1, 2, s_szSpecialState[i], SPECIAL_STATE_NAME_SIZE);
    return true;
}

int g_GetStateEffect(int nIndex, char* pszOut, int nSize)
{
    if (nIndex < 0 || nIndex >= SPECIAL_STATE_COUNT)
    {
        if (pszOut && nSize > 0)
            pszOut[0] = 0;
        return nIndex;
    }
    if (pszOut)
        g_StrCpyLen(pszOut, s_szSpecialState[nIndex], nSize);
    return 0;
}
