#pragma once

// The automatic-play pipe's server (AutoPipeProtocol.h): a thread of its own serves one request
// per connection, answering state requests with the last snapshot and queueing commands, which
// the main thread carries out at the start of each pass of the automatic-play loop.
#include <windows.h>

#include "AutoPipeProtocol.h"

class KAutoPipeConnection;

class KAutoPipeServer
{
public:
    // The one server of the process, made on first use and never destroyed.
    static KAutoPipeServer& GetInstance();

    // Main thread, at the start of every pass of the loop: starts the pipe thread when it is not
    // running, carries out the queued commands in order, then builds the snapshot anew.
    void Update();
    // The pipe thread's body; never returns.
    void ThreadMain();
    // Until n bytes have arrived; false when a read fails, returns nothing or comes too late.
    static bool ReadExact(KAutoPipeConnection& pipe, void* pBuffer, unsigned n);

    // One command on the running core shell's setting operation; types without a setting do nothing.
    static void ExecuteCommand(const KAutoPipeCommand& command);
    void BuildSnapshot();

private:
    KAutoPipeServer();

    void Serve(KAutoPipeConnection& pipe);
    void ReplyState(KAutoPipeConnection& pipe, const KAutoPipeHeader& request);
    // AUTOPIPE_MSG of the reply.
    int  Queue(const KAutoPipeCommand& command);

    CRITICAL_SECTION  m_RingLock;
    CRITICAL_SECTION  m_SnapshotLock;
    KAutoPipeCommand  m_Ring[AUTOPIPE_RING_SIZE];
    unsigned          m_uHead;   // the oldest queued command
    unsigned          m_uTail;   // where the next one goes
    KAutoPipeSnapshot m_Snapshot;
    HANDLE            m_hThread;
    volatile LONG     m_lStarted;

    KAutoPipeServer(const KAutoPipeServer&) = delete;
    KAutoPipeServer& operator=(const KAutoPipeServer&) = delete;
};
