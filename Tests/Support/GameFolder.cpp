/*
 * Sets the sprite key variable for this process when it has none.
 */
#include "GameFolder.h"

#include <windows.h>

namespace tq
{
void UseDemoQrSpriteKey()
{
    if (GetEnvironmentVariableA("TQ_QR_SPRITE_KEY", nullptr, 0) == 0)
        SetEnvironmentVariableA("TQ_QR_SPRITE_KEY", TQ_DEMO_QR_SPRITE_KEY);
}
}
