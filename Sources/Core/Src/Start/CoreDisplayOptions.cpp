/*
 * Routes an option number to one of two stores: the local player's record first, then a small byte
 * array here. Reading and writing use the same order, so a number always reaches the same place.
 */
#include "CoreDisplayOptions.h"

#include <cstdint>

#include "Player/KPlayer.h"

namespace
{
const int kFirstFlag = 18;
const int kFlagCount = 5;

std::uint8_t s_btDisplayFlag[kFlagCount];

int* PlayerOption(int nOption)
{
    const int i = nOption - KPlayer::FIRST_DISPLAY_OPTION;
    return i >= 0 && i < KPlayer::DISPLAY_OPTIONS ? &Player[CLIENT_PLAYER_INDEX].m_nDisplayOption[i] : nullptr;
}
}

int g_GetDisplayOption(int nOption)
{
    if (const int* pOption = PlayerOption(nOption))
        return *pOption;
    // Option 20 is element 2; option 17 gives -1 and reads 0.
    const int i = nOption - kFirstFlag;
    return i >= 0 && i < kFlagCount ? s_btDisplayFlag[i] : 0;
}

void g_SetDisplayOption(int nOption, int nValue)
{
    if (int* pOption = PlayerOption(nOption))
    {
        *pOption = nValue;
        return;
    }
    const int i = nOption - kFirstFlag;
    // Stored as 0 or 1, since a plain cut to a byte would turn 256 into 0.
    if (i >= 0 && i < kFlagCount)
        s_btDisplayFlag[i] = nValue != 0;
}
