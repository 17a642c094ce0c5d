/*
 * Defines the single sound cache object that the core shares.
 */
#include "CoreSoundCache.h"

KSoundCache g_SoundCache;
