#pragma once

// The other game clients running on this computer: their main windows, found afresh for every
// send, and the shared player record they read before a summons. Main thread only.
#include <cstdint>

class KOtherClients
{
public:
    enum
    {
        MAX_WINDOWS = 32,
    };

    // Posts the command to the game window of every other process, the first MAX_WINDOWS found;
    // a failed post is printed and the others still go.
    static void Post(int nCode, std::intptr_t nParam);
    // Has the core write the player's record into the shared mapping, which is made on the first
    // call and kept for the rest of the process, for this user only; the account name is not
    // shared. 0 when the mapping cannot be made or mapped.
    static int WriteSharedRecord();
    // The title of that process's visible main window when it is a game window whose title is a
    // user folder's name (a client's title is its account); false otherwise.
    static bool SenderAccount(unsigned long uProcessId, char* pszAccount, int nSize);
};
