#pragma once

// The chat windows in the tables of the UI shell, the system message centre and the client
// callback: the message centre pad and the emote picker, filled when the program starts, with the
// emote table loaded; released with the table at the end.
void g_RegisterChatWindows();
void g_ReleaseChatWindows();
