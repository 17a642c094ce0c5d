/*
 * Holds the hook table, each entry null until its owner fills it.
 */
#include "SysMsgHooks.h"

KSysMsgHooks g_SysMsgHooks = {};
