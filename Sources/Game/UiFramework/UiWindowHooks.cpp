/*
 * Defines the shared hook table, with every entry null at start.
 */
#include "UiWindowHooks.h"

KUiWindowHooks g_UiWindowHooks = {};
