/*
 * Defines the shared world object; its game-loop counter starts at 0.
 */
#include "KSubWorldSet.h"

KSubWorldSet g_SubWorldSet;

KSubWorldSet::KSubWorldSet() : m_nLoop(0) {}
