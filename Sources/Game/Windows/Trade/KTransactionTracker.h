#pragma once

// Purchases made outside the game (coins, VIP passes, outfits, attendance rewards) reach the client
// through the game server: the tracker probes for a pending one, polls one that is still being
// processed, shows one notice per result and acknowledges it. Results that could not be shown yet
// are kept per account and role for the life of the process. Main thread only.

// Request sub-codes of message 125 and the reply's of message 163.
enum
{
    TRANSACTION_POLL        = 22353,
    TRANSACTION_ACKNOWLEDGE = 22354,
    TRANSACTION_PROBE       = 22355,
    TRANSACTION_REPLY_SIZE  = 49,
    TRANSACTION_ID_SIZE     = 16,
};

class KTransactionTracker
{
public:
    struct KReply
    {
        int           nRequestId;
        int           nStatus;   // 0 nothing pending, 1 processing, 2 succeeded, 3 refused, 4 unknown, 5 cancelled
        unsigned char TransactionId[TRANSACTION_ID_SIZE];
        int           nKind;
        int           nEpoch;
        int           nValueA;
        int           nValueB;
    };

    // The checked fields of a 49-byte reply; false for anything that breaks its rules.
    static bool ReadReply(const unsigned char* pMsg, unsigned uSize, KReply& reply);

    void SetSession(const char* pszAccount, const char* pszRole, unsigned uKey);
    void Reset();
    void Update(unsigned uNow);
    void OnReply(const unsigned char* pMsg, unsigned uSize, unsigned uNow);
    void ShowNotice();

private:
    enum NoticeKind
    {
        NOTICE_RESULT         = 0,
        NOTICE_NOT_DETERMINED = 1,
        NOTICE_PROCESSING     = 2,
    };
    enum
    {
        STORED_COUNT  = 16,
        RING_COUNT    = 64,
        PENDING_COUNT = 8,
        NAME_SIZE     = 32,
    };
    struct KStored
    {
        char     szAccount[NAME_SIZE];
        char     szRole[NAME_SIZE];
        unsigned uKey;
        KReply   Reply;
        bool     bNoticeShown;
    };
    struct KFinished
    {
        unsigned char TransactionId[TRANSACTION_ID_SIZE];
        int           nEpoch;
        int           nStatus;
    };
    struct KPending
    {
        KReply Reply;
        int    nKind;
    };
    struct KSession
    {
        char     szAccount[NAME_SIZE];
        char     szRole[NAME_SIZE];
        unsigned uKey;
        bool     bActive;
    };

    void     Schedule(unsigned uNow);
    void     PassRefreshes(unsigned uNow);
    void     CancelRefreshes();
    void     Merge();
    bool     Queue(const KReply& reply, int nKind);
    void     QueueUnlessShown(const KReply& reply, int nKind);
    void     DropWaitNotices(int nRequestId);
    void     TakeShownNotice();
    void     RequestRefresh(const KReply& reply);
    KStored* FindStored(const unsigned char* pTransactionId);
    void     RemoveStored(const unsigned char* pTransactionId);
    void     Store(const KReply& reply);
    const KFinished* FindFinished(const KReply& reply) const;
    void     AddFinished(const KReply& reply);
    bool     IsCurrentFinal() const;

    KStored   m_Stored[STORED_COUNT] = {};
    int       m_nStoredCount = 0;
    KSession  m_Session = {};
    KFinished m_Finished[RING_COUNT] = {};
    int       m_nFinishedNext = 0;
    int       m_nFinishedCount = 0;
    KPending  m_Pending[PENDING_COUNT] = {};
    int       m_nPendingCount = 0;
    bool      m_bReplySeen = false;
    bool      m_bHasCurrent = false;
    bool      m_bGaveUp = false;
    bool      m_bNotDeterminedQueued = false;
    int       m_nProbeCount = 0;
    unsigned  m_uLastProbe = 0;
    unsigned  m_uLastPoll = 0;
    unsigned  m_uStart = 0;
    int       m_nEpoch = 0;
    int       m_nRequestId = 0;
    int       m_nStatus = 0;
    KReply    m_Current = {};
    bool      m_bAttendanceRefresh = false;
    int       m_nAttendanceValue = 0;
    bool      m_bMilestoneRefresh = false;
    int       m_nMilestoneValue = 0;
    bool      m_bOutfitRefresh = false;
};

extern KTransactionTracker g_TransactionTracker;

// Whether requests may go out: the core exists, the link is not lost and the game server is
// connected. Tests replace it.
extern bool (*g_pfnTransactionLinkUp)();

void g_SetTransactionSession(const char* pszAccount, const char* pszRole, unsigned uKey);
void g_ResetTransactionTracker();
void g_UpdateTransactionTracker(unsigned uNow);
void g_OnTransactionReply(const unsigned char* pMsg, unsigned uSize, unsigned uNow);
void g_ShowTransactionNotice();
