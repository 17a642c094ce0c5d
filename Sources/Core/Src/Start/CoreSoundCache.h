#pragma once

// The core's sound effects by file name, shared by everything of the world that sounds.
#include "KSoundCache.h"

extern KSoundCache g_SoundCache;

// Plays a sound effect of the cache at a map point: panned by its distance across from the view's
// focus and quieter the farther it is, at the options' effect volume. Nothing when it cannot load.
void g_PlaySoundAt(const char* pszFile, int x, int y, int bLoop);
