#pragma once

// One instance of the automatic-play pipe and the client connected to it. The instance is the
// pipe's only one and open to this process's user alone, and every wait on the client ends by a
// deadline, so that no client can keep the pipe from others.
#include <windows.h>

#include <atomic>

typedef HANDLE(WINAPI* KCreateNamedPipe)(LPCSTR pszName, DWORD dwOpenMode, DWORD dwPipeMode, DWORD dwMaxInstances,
                                         DWORD dwOutBuffer, DWORD dwInBuffer, DWORD dwTimeout,
                                         LPSECURITY_ATTRIBUTES pSecurity);
// Makes the instance; tests watch what it is asked for, since Wine enforces neither the
// descriptor nor the first-instance flag.
extern std::atomic<KCreateNamedPipe> g_pfnCreateAutoPipe;
// Whether the connected client may be served: its process runs as this process's user.
extern std::atomic<bool (*)(HANDLE hPipe)> g_pfnAutoPipeClientAllowed;

bool g_IsAutoPipeClientOwnUser(HANDLE hPipe);

class KAutoPipeConnection
{
public:
    KAutoPipeConnection();
    // Disconnects the client and closes the instance.
    ~KAutoPipeConnection();

    // The instance; false when it cannot be made, also when another owner holds the name.
    bool Create(const char* pszName);
    // Until a client connects (one that came before counts); false when the wait fails.
    bool WaitForClient();
    bool ClientAllowed() const;
    // The reads and writes that follow must end within uMs from now.
    void SetDeadline(unsigned uMs);
    // Up to n bytes, as many as have arrived; 0 when the read fails, the client has gone or the
    // deadline passes.
    unsigned ReadSome(void* pBuffer, unsigned n);
    // All n bytes; false otherwise.
    bool Write(const void* pBuffer, unsigned n);
    // Until the client has read what was written, or the deadline passes.
    void Flush();

private:
    // The pending operation's end, by the deadline; false (the operation cancelled) after it.
    bool Finish(OVERLAPPED& overlapped, DWORD* pdwDone);

    HANDLE m_hPipe;
    HANDLE m_hEvent;
    DWORD  m_dwDeadline;

    KAutoPipeConnection(const KAutoPipeConnection&) = delete;
    KAutoPipeConnection& operator=(const KAutoPipeConnection&) = delete;
};
