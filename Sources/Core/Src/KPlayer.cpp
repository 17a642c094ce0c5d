#include "KPlayer.h"

KPlayer Player[MAX_PLAYER];
