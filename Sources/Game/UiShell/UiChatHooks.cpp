/*
 * Defines the shared chat-window table, with its entries null at start.
 */
#include "UiChatHooks.h"

KUiChatHooks g_UiChatHooks = {};
