/*
 * Moves bytes between one named-pipe instance and one client by overlapped I/O. The instance is
 * created for this process's user only, a client is awaited and checked, and a deadline is set
 * before the reads, writes and flush that it limits. A transfer that does not end at once goes
 * through Finish, which waits for what is left of the deadline. All operations share one event, so
 * only one may be under way at a time. The wait for a client to connect has no time limit.
 */
#include "KAutoPipeConnection.h"

namespace
{
const DWORD kMaxInstances = 4;
const DWORD kBufferSize = 4096;

// The user a process runs as, into pSid (SECURITY_MAX_SID_SIZE bytes).
bool ProcessUser(HANDLE hProcess, void* pSid)
{
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(hProcess, TOKEN_QUERY, &hToken))
        return false;
    // TOKEN_USER only points to its SID, which lies behind it in the same buffer, so there is room
    // for both and the SID is copied out before the buffer goes.
    alignas(TOKEN_USER) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD dwSize = 0;
    const bool bRead = GetTokenInformation(hToken, TokenUser, buffer, sizeof(buffer), &dwSize) != 0;
    CloseHandle(hToken);
    return bRead && CopySid(SECURITY_MAX_SID_SIZE, pSid, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
}

// A descriptor whose only entry gives this process's user full access: nobody else may open the
// pipe, or add an instance of their own under its name.
struct KOwnUserOnly
{
    // Attributes points to Descriptor and Descriptor to Acl, so the object must stay where it was
    // built until the pipe exists.
    alignas(void*) BYTE Sid[SECURITY_MAX_SID_SIZE];
    alignas(DWORD) BYTE Acl[sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE];
    SECURITY_DESCRIPTOR Descriptor;
    SECURITY_ATTRIBUTES Attributes;

    bool Build()
    {
        PACL pAcl = reinterpret_cast<PACL>(Acl);
        if (!ProcessUser(GetCurrentProcess(), Sid) || !InitializeAcl(pAcl, sizeof(Acl), ACL_REVISION) ||
            !AddAccessAllowedAce(pAcl, ACL_REVISION, FILE_ALL_ACCESS, Sid) ||
            !InitializeSecurityDescriptor(&Descriptor, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&Descriptor, TRUE, pAcl, FALSE))
            return false;
        Attributes = SECURITY_ATTRIBUTES{sizeof(Attributes), &Descriptor, FALSE};
        return true;
    }
};
}

std::atomic<KCreateNamedPipe> g_pfnCreateAutoPipe{&CreateNamedPipeA};
std::atomic<bool (*)(HANDLE)> g_pfnAutoPipeClientAllowed{&g_IsAutoPipeClientOwnUser};

// A failure at any step gives false, so a client whose user cannot be determined is refused.
bool g_IsAutoPipeClientOwnUser(HANDLE hPipe)
{
    ULONG ulProcess = 0;
    if (!GetNamedPipeClientProcessId(hPipe, &ulProcess))
        return false;
    HANDLE hProcess = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ulProcess);
    if (!hProcess)
        return false;
    alignas(void*) BYTE client[SECURITY_MAX_SID_SIZE];
    alignas(void*) BYTE own[SECURITY_MAX_SID_SIZE];
    const bool bClient = ProcessUser(hProcess, client);
    CloseHandle(hProcess);
    return bClient && ProcessUser(GetCurrentProcess(), own) && EqualSid(client, own);
}

// The event is manual-reset, so it stays set for GetOverlappedResult after Finish has waited on
// it. If it could not be made, Create fails.
KAutoPipeConnection::KAutoPipeConnection()
    : m_hPipe(INVALID_HANDLE_VALUE), m_hEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_dwDeadline(0)
{
}

KAutoPipeConnection::~KAutoPipeConnection()
{
    if (m_hPipe != INVALID_HANDLE_VALUE)
    {
        // Disconnecting discards what the client has not read yet, so a reply needs Flush before
        // this.
        DisconnectNamedPipe(m_hPipe);
        CloseHandle(m_hPipe);
    }
    if (m_hEvent)
        CloseHandle(m_hEvent);
}

bool KAutoPipeConnection::Create(const char* pszName)
{
    KOwnUserOnly security;
    if (!m_hEvent || !security.Build())
        return false;
    // The first-instance flag makes a name that someone else made first a failed creation.
    m_hPipe = g_pfnCreateAutoPipe.load()(
        pszName, PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, kMaxInstances, kBufferSize,
        kBufferSize, 0, &security.Attributes);
    return m_hPipe != INVALID_HANDLE_VALUE;
}

bool KAutoPipeConnection::WaitForClient()
{
    OVERLAPPED overlapped = {};
    overlapped.hEvent = m_hEvent;
    if (ConnectNamedPipe(m_hPipe, &overlapped))
        return true;
    DWORD dwDone = 0;
    switch (GetLastError())
    {
    // The client came between the creation and this call: nothing is pending, and the event will
    // not be set.
    case ERROR_PIPE_CONNECTED:
        return true;
    case ERROR_IO_PENDING:
        // The overlapped structure is on this stack, so the function must not return while the
        // connect is pending.
        return GetOverlappedResult(m_hPipe, &overlapped, &dwDone, TRUE) != 0;
    default:
        return false;
    }
}

bool KAutoPipeConnection::ClientAllowed() const
{
    return g_pfnAutoPipeClientAllowed.load()(m_hPipe);
}

void KAutoPipeConnection::SetDeadline(unsigned uMs)
{
    m_dwDeadline = GetTickCount() + uMs;
}

bool KAutoPipeConnection::Finish(OVERLAPPED& overlapped, DWORD* pdwDone)
{
    // The signed difference survives the wrap of the tick count: with a deadline of 500 and a tick
    // count of 4294966796, 1000 ms are left.
    const LONG lLeft = static_cast<LONG>(m_dwDeadline - GetTickCount());
    if (lLeft <= 0 || WaitForSingleObject(m_hEvent, static_cast<DWORD>(lLeft)) != WAIT_OBJECT_0)
    {
        CancelIo(m_hPipe);
        // Cancelling only asks. Until the operation has really ended, the system may still write
        // to the caller's buffer and the overlapped structure, so both must outlive this wait.
        GetOverlappedResult(m_hPipe, &overlapped, pdwDone, TRUE);
        return false;
    }
    return GetOverlappedResult(m_hPipe, &overlapped, pdwDone, FALSE) != 0;
}

unsigned KAutoPipeConnection::ReadSome(void* pBuffer, unsigned n)
{
    OVERLAPPED overlapped = {};
    overlapped.hEvent = m_hEvent;
    DWORD dwRead = 0;
    if (ReadFile(m_hPipe, pBuffer, n, nullptr, &overlapped))
        return GetOverlappedResult(m_hPipe, &overlapped, &dwRead, FALSE) ? dwRead : 0;
    if (GetLastError() != ERROR_IO_PENDING || !Finish(overlapped, &dwRead))
        return 0;
    return dwRead;
}

bool KAutoPipeConnection::Write(const void* pBuffer, unsigned n)
{
    OVERLAPPED overlapped = {};
    overlapped.hEvent = m_hEvent;
    DWORD dwWritten = 0;
    if (WriteFile(m_hPipe, pBuffer, n, nullptr, &overlapped))
        return GetOverlappedResult(m_hPipe, &overlapped, &dwWritten, FALSE) && dwWritten == n;
    return GetLastError() == ERROR_IO_PENDING && Finish(overlapped, &dwWritten) && dwWritten == n;
}

namespace
{
// A client that does not read its reply would keep the flush, and with it the pipe, for ever.
void CALLBACK CancelFlush(void* pPipe, BOOLEAN)
{
    // The timer runs this on another thread, where CancelIo would not reach the operations of the
    // pipe's own thread.
    CancelIoEx(static_cast<HANDLE>(pPipe), nullptr);
}
}

void KAutoPipeConnection::Flush()
{
    const LONG lLeft = static_cast<LONG>(m_dwDeadline - GetTickCount());
    HANDLE hTimer = nullptr;
    // Without time left or a timer, the flush is skipped, since nothing would end it.
    if (lLeft <= 0 || !CreateTimerQueueTimer(&hTimer, nullptr, &CancelFlush, m_hPipe, static_cast<DWORD>(lLeft), 0,
                                             WT_EXECUTEONLYONCE))
        return;
    FlushFileBuffers(m_hPipe);
    // INVALID_HANDLE_VALUE waits for a callback in progress, which could otherwise use the pipe
    // handle after the destructor closed it.
    DeleteTimerQueueTimer(nullptr, hTimer, INVALID_HANDLE_VALUE);
}
