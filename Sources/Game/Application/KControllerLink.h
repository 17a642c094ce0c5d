#pragma once

// The link to an outside controller program that steers several running clients: every 10 s while
// a game server is connected the client posts "account:auto-play state:process id" as a global atom
// with message 1224 to the controller's window, found by its title "Quillhaven", and "account:0:0"
// when it exits; message 1224 from the controller or another client carries a command, which is
// carried out through the core shell or the automatic-play window and echoed into the chat.
// Neither side can be checked: a posted message and a window found by title name no sender, and
// the controller, which lies outside the client, speaks only this form. Main thread only.
#include <windows.h>

#include <cstdint>

struct KUiPlayerBaseInfo;

class KControllerLink
{
public:
    enum
    {
        CONTROLLER_MESSAGE = WM_USER + 200,   // 1224
        REPORT_INTERVAL_MS = 10000,
        // The start sets the last report this far back, so that the first one goes about 2 s later.
        FIRST_REPORT_LEAD_MS = 8000,
        SHARED_RECORD_SIZE = 228,
    };

    // uNow on the UI clock.
    void Start(unsigned uNow);
    // The loop's step: a report when a game server is connected and the interval has passed.
    void Report(bool bGameServerConnected);
    // The last report at exit, when an account is known, connected or not.
    void ReportLeaving();
    // Message 1224; nothing while the core shell does not exist.
    void Command(std::uintptr_t uCommand, std::intptr_t lParam);

private:
    // The controller's window gets the text as an atom, which it owns from then on.
    static void Post(const char* pszText);
    // The record that the sending client wrote into "MySharedMemory" before it sent the command.
    bool ReadSharedRecord(KUiPlayerBaseInfo* pRecord);

    unsigned m_uLastReport = 0;
    HANDLE   m_hSharedRecord = nullptr;   // opened on the first command that needs it, kept open
};

extern KControllerLink g_ControllerLink;
