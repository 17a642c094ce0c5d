#pragma once

// The display options that the front end sets through the core's option operation (the numbers of
// CORE_OPTION) and the world's drawing reads, non-zero meaning on. Options 6 to 16 are integers of
// the local player's record, 18 to 22 bytes of the core; every other number reads 0 and is not kept.
int  g_GetDisplayOption(int nOption);
void g_SetDisplayOption(int nOption, int nValue);
