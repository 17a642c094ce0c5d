#pragma once

// The core's sound effects by file name, shared by everything of the world that sounds.
#include "KSoundCache.h"

extern KSoundCache g_SoundCache;
