/*
 * Talks to a game process's pipe by building a request as raw bytes, connecting with retries until
 * a deadline, writing the request and reading back one header with its payload. The exchange
 * functions open a connection of their own for one request and close it on return. A failure at
 * any stage ends as a reply with bReplied false, which AutoPipeState turns into false and
 * AutoPipeCommand into 0.
 */
#include "AutoPipeClient.h"

#include <cstdio>
#include <cstring>

namespace tq
{
namespace
{
const DWORD kRetryMs = 10;
}

std::string AutoPipeName(unsigned uProcessId)
{
    char szName[64];
    std::snprintf(szName, sizeof(szName), AUTOPIPE_NAME_FORMAT, uProcessId);
    return szName;
}

std::string AutoPipeRequest(unsigned uType, const std::string& payload, std::uint32_t dwCookie)
{
    KAutoPipeHeader header;
    std::memcpy(header.szMagic, AUTOPIPE_MAGIC, sizeof(header.szMagic));
    header.wVersion = AUTOPIPE_VERSION;
    header.wType = static_cast<std::uint16_t>(uType);
    header.dwPayloadLength = static_cast<std::uint32_t>(payload.size());
    header.dwCookie = dwCookie;
    // The structure's bytes go out exactly as they lie in memory, so both ends must agree on its
    // layout.
    return std::string(reinterpret_cast<const char*>(&header), sizeof(header)) + payload;
}

std::string AutoPipeCommandBytes(std::uint32_t uType, std::int32_t nIndex, std::int32_t nValue)
{
    const KAutoPipeCommand command{uType, nIndex, nValue};
    return std::string(reinterpret_cast<const char*>(&command), sizeof(command));
}

// Between two connections the server has no instance for a moment, and while it serves another
// client its one instance is busy: both are waited out.
AutoPipeClient::AutoPipeClient(unsigned uProcessId, unsigned uWaitMs) : m_hPipe(INVALID_HANDLE_VALUE)
{
    const std::string name = AutoPipeName(uProcessId);
    const DWORD dwEnd = GetTickCount() + uWaitMs;
    for (;;)
    {
        m_hPipe = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // Read at once, before another system call can replace it; it only counts when the open
        // failed.
        const DWORD dwError = GetLastError();
        // The signed difference stays right when the tick counter wraps: an end of 5 seen at
        // 0xFFFFFFFB leaves 10 ms. With a wait of 0 the pipe is still tried once.
        const LONG lLeft = static_cast<LONG>(dwEnd - GetTickCount());
        if (m_hPipe != INVALID_HANDLE_VALUE || lLeft <= 0)
            return;
        // A busy pipe is waited for without polling, and a successful wait goes straight back to
        // the open, which can still lose the instance to another client. Any other error, such as
        // a pipe that does not exist yet, sleeps first.
        if (dwError != ERROR_PIPE_BUSY || !WaitNamedPipeA(name.c_str(), static_cast<DWORD>(lLeft)))
            Sleep(kRetryMs);
    }
}

AutoPipeClient::~AutoPipeClient()
{
    if (IsConnected())
        CloseHandle(m_hPipe);
}

bool AutoPipeClient::Send(const std::string& bytes)
{
    DWORD dwWritten = 0;
    return IsConnected() &&
           WriteFile(m_hPipe, bytes.data(), static_cast<DWORD>(bytes.size()), &dwWritten, nullptr) &&
           dwWritten == bytes.size();
}

bool AutoPipeClient::ReadAll(void* pBuffer, unsigned n)
{
    char* pTo = static_cast<char*>(pBuffer);
    // A read may return fewer bytes than asked for, so it repeats until n have arrived. For n of 0
    // it succeeds without reading.
    for (unsigned uDone = 0; uDone < n;)
    {
        DWORD dwRead = 0;
        if (!ReadFile(m_hPipe, pTo + uDone, n - uDone, &dwRead, nullptr) || dwRead == 0)
            return false;
        uDone += dwRead;
    }
    return true;
}

AutoPipeReply AutoPipeClient::Receive()
{
    AutoPipeReply reply;
    if (!IsConnected() || !ReadAll(&reply.Header, sizeof(reply.Header)))
        return reply;
    reply.bReplied = true;
    // A length above the limit is not allocated or read: the reply keeps its header and bReplied,
    // with an empty payload.
    reply.Payload.resize(reply.Header.dwPayloadLength <= AUTOPIPE_MAX_PAYLOAD ? reply.Header.dwPayloadLength : 0);
    if (!ReadAll(&reply.Payload[0], static_cast<unsigned>(reply.Payload.size())))
        reply.Payload.clear();
    return reply;
}

AutoPipeReply AutoPipeExchange(unsigned uProcessId, const std::string& request)
{
    AutoPipeClient pipe(uProcessId);
    if (!pipe.Send(request))
        return AutoPipeReply{};
    return pipe.Receive();
}

bool AutoPipeState(unsigned uProcessId, KAutoPipeSnapshot* pSnapshot)
{
    const AutoPipeReply reply = AutoPipeExchange(uProcessId, AutoPipeRequest(APM_STATE_REQUEST, ""));
    // The size must match exactly, because the payload is copied over the whole snapshot.
    if (!reply.bReplied || reply.Header.wType != APM_STATE || reply.Payload.size() != sizeof(*pSnapshot))
        return false;
    std::memcpy(pSnapshot, reply.Payload.data(), sizeof(*pSnapshot));
    return true;
}

int AutoPipeCommand(unsigned uProcessId, std::uint32_t uType, std::int32_t nIndex, std::int32_t nValue)
{
    const AutoPipeReply reply =
        AutoPipeExchange(uProcessId, AutoPipeRequest(APM_COMMAND, AutoPipeCommandBytes(uType, nIndex, nValue)));
    return reply.bReplied ? reply.Header.wType : 0;
}
}
