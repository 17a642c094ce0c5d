#pragma once

// What the game program hands in through the core shell, and the two paths everything else of the
// core goes through: notifications to the user interface and messages to the game server. The
// core keeps these objects as plain pointers and never frees or counts them; each is null until
// the game program sets it and after it clears it again.
#include <cstdint>

class IClient;
class IClientCallback;
class iRepresentShell;
class KMusic;

extern IClientCallback* g_pClientCallback;   // shell slot 38
extern iRepresentShell* g_pRepresent;        // shell slot 40; null: nothing can be drawn
extern KMusic* g_pMusic;                     // shell slot 41
extern IClient* g_pNetClient;                // shell slot 43: the game-server link
extern int g_nFrameBalance;                  // what the game program passed to the last frame step

// Every data-changed notification of the core (CoreNotify.h). p1 and p2 are integers or
// pointers, per id; a record they point at needs to live only during the call. 1 when a
// callback took it, 0 without one.
int g_NotifyCoreDataChanged(unsigned uId, intptr_t p1, intptr_t p2);
// A plain system message for the chat pad: the text (TCVN3, cut at 255 bytes) in a
// KUiSystemMessage of category 0, with notification CORENOTIFY_SYSTEM_MESSAGE.
void g_ShowSystemMessage(const char* pszText);
// The same with the message centre's category, popup kind and third byte, and extra data of at
// most 255 bytes (such as the KUiNpcRef of an invitation) passed as p2 for the call.
void g_ShowSystemMessageEx(const char* pszText, int nCategory, int nKind, int nPriority, const void* pData = nullptr,
                           unsigned uDataLen = 0);
// A system message of category 0 whose text is a format with one name in it (cut at 255 bytes).
void g_ShowNamedMessage(const char* pszFormat, const char* pszName);

// Every client-to-server message of the core, unchanged (byte 0 is its protocol id). True when a
// link is set and took the message; without a link nothing is sent.
bool g_SendNetMessage(const void* pData, unsigned uLength);
