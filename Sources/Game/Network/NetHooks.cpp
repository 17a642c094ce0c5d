/*
 * Holds the shared hook table, zeroed so unfilled entries are null.
 */
#include "NetHooks.h"

KNetHooks g_NetHooks = {};
