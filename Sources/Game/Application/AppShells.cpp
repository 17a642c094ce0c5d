/*
 * Defines the application's three shared pointers, which all start as null.
 */
#include "AppShells.h"

iRepresentShell* g_pRepresentShell = nullptr;
iCoreShell*      g_pCoreShell      = nullptr;
KMusic*          g_pAppMusic       = nullptr;
