#pragma once

// A client of a game process's automatic-play pipe (AutoPipeProtocol.h), as an outside controller
// talks to it: connect, write one request, read one reply. The tests and the controller program
// (AutoPipeControl) use it.
//
//   tq::AutoPipeClient pipe(pid);
//   pipe.Send(tq::AutoPipeRequest(APM_STATE_REQUEST, ""));
//   tq::AutoPipeReply reply = pipe.Receive();   // reply.bReplied, reply.Header, reply.Payload
#include <windows.h>

#include <string>

#include "AutoPipeProtocol.h"

namespace tq
{
struct AutoPipeReply
{
    bool            bReplied = false;   // false: the server closed the connection without a reply
    KAutoPipeHeader Header{};
    std::string     Payload;
};

std::string AutoPipeName(unsigned uProcessId);
// A request's bytes: the header (magic, version, type, the payload's length, cookie) and the payload.
std::string AutoPipeRequest(unsigned uType, const std::string& payload, std::uint32_t dwCookie = 1);
std::string AutoPipeCommandBytes(std::uint32_t uType, std::int32_t nIndex, std::int32_t nValue);

class AutoPipeClient
{
public:
    // Connects, waiting up to uWaitMs for the pipe to exist and for its instance to be free.
    explicit AutoPipeClient(unsigned uProcessId, unsigned uWaitMs = 10000);
    ~AutoPipeClient();
    AutoPipeClient(const AutoPipeClient&) = delete;
    AutoPipeClient& operator=(const AutoPipeClient&) = delete;

    bool IsConnected() const { return m_hPipe != INVALID_HANDLE_VALUE; }
    bool Send(const std::string& bytes);
    // One reply: its header and as much payload as the header announces.
    AutoPipeReply Receive();

private:
    bool ReadAll(void* pBuffer, unsigned n);

    HANDLE m_hPipe;
};

// Whole exchanges on a connection of their own.
AutoPipeReply AutoPipeExchange(unsigned uProcessId, const std::string& request);
// The snapshot, or false when none came.
bool AutoPipeState(unsigned uProcessId, KAutoPipeSnapshot* pSnapshot);
// The reply's type (APM_QUEUED, APM_REFUSED), 0 without a reply.
int AutoPipeCommand(unsigned uProcessId, std::uint32_t uType, std::int32_t nIndex, std::int32_t nValue);
}
