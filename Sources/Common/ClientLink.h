#pragma once

// What the game clients running on one computer share: the message that carries a command code
// in wParam to the main windows of the others, the class of those windows, and the named mapping
// with one player record (KUiPlayerBaseInfo) that a client writes before a command that needs its
// place.
constexpr unsigned CLIENT_LINK_MESSAGE = 1224;   // WM_USER + 200
constexpr char     CLIENT_WINDOW_CLASS[] = "Tavren3Class";
constexpr char     CLIENT_SHARED_RECORD[] = "MySharedMemory";
constexpr int      CLIENT_SHARED_RECORD_SIZE = 228;

// The copy requests: a page of the automatic-play window taken from the sender's settings file.
enum CLIENT_SYNC_KIND
{
    CSK_RECOVERY = 17,
    CSK_PICK,
    CSK_DA_TAU,
    CSK_KEO_XE,
    CSK_FIGHT,
    CSK_MOVING,
    CSK_TEAM,
    CSK_EXPAND_PK,
    CSK_HOAT_DONG,
    CSK_FIRST = CSK_RECOVERY,
    CSK_LAST = CSK_HOAT_DONG,
};
