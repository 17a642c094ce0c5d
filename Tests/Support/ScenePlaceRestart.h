#pragma once

// The logic's scene place as at start-up, uninitialised, with no loader and no place. A test that
// starts it (g_ScenePlace.Init()) ends with tq::RestartScenePlace(), so that the tests after it find
// the place as the program started: a running place answers the sub-world's obstacle queries.
#include <new>

#include "Scene/KScenePlaceC.h"

namespace tq
{
inline void RestartScenePlace()
{
    g_ScenePlace.~KScenePlaceC();
    new (&g_ScenePlace) KScenePlaceC();
}
}
