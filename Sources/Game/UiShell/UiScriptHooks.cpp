/*
 * Defines the shared hook table, zeroed so each entry starts null.
 */
#include "UiScriptHooks.h"

KUiScriptHooks g_UiScriptHooks = {};
