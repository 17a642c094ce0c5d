#include "LaunchGlobals.h"

int g_nScreenWidth = 0;
int g_nScreenHeight = 0;
