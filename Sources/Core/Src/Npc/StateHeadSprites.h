#pragma once

// The head sprites of the special states 1..6 (entry 0 is none), column 2 of rows 2..7 of
// "\settings\StateEffect.txt", read once when the NPC resources start.
class KTabFile;

enum
{
    SPECIAL_STATE_COUNT = 7,
    SPECIAL_STATE_NAME_SIZE = 80,
};

// Loads the file into the table and takes the names from it; false, and no names, when it cannot
// be read.
bool g_LoadStateEffects(KTabFile& table);
// 0 with the name of state 0..6 copied; another index empties the text and comes back.
int  g_GetStateEffect(int nIndex, char* pszOut, int nSize);
