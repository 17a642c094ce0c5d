#pragma once

#include "CoreApi.h"

// The logic's world. Of it, the sprite animations need the game-loop counter: the game time that
// every animation interval counts in.
class CORE_API KSubWorldSet
{
public:
    KSubWorldSet();

    int GetGameTime() const { return m_nLoop; }

    int m_nLoop;

private:
    KSubWorldSet(const KSubWorldSet&) = delete;
    KSubWorldSet& operator=(const KSubWorldSet&) = delete;
};

extern CORE_API KSubWorldSet g_SubWorldSet;
