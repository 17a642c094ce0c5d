#include "KWndShowAnimate.h"

unsigned g_nShowAnimateInterval = 50;

void g_SetShowAnimateInterval(unsigned nMilliseconds)
{
    g_nShowAnimateInterval = nMilliseconds < 10 ? 10 : nMilliseconds;
}
