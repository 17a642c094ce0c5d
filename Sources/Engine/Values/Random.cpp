/*
 * Steps one shared seed, kept below 139968, and scales it to a draw below range.
 */
#include "Random.h"

namespace
{
const unsigned int kModulus   = 139968;
const unsigned int kMultiply  = 3877;
const unsigned int kIncrement = 29573;

unsigned int s_uSeed = 42;
}

unsigned int g_Random(unsigned int range)
{
    // A zero range leaves the seed where it is, using up no draw.
    if (range == 0)
        return 0;
    // Products wrap at 32 bits, as on the server.
    s_uSeed = (s_uSeed * kMultiply + kIncrement) % kModulus;
    return range * s_uSeed / kModulus;
}

void g_RandomSeed(unsigned int seed)
{
    s_uSeed = seed % kModulus;
}

unsigned int g_GetRandomSeed()
{
    return s_uSeed;
}
