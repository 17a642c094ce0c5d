/*
 * Follows the player's purchases on the server until their result has been shown and acknowledged.
 * After SetSession, Update sends probes until a reply is seen and then polls a request in
 * progress. OnReply checks each reply against the current request and the stored and finished
 * records, then updates the state and queues notices. ShowNotice shows the first queued notice,
 * and only a shown result is moved from the stored to the finished records and acknowledged.
 * Stored records outlive Reset, so that a result not yet shown can return when the same account
 * and role do.
 */
#include "KTransactionTracker.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Activity/KUiHoatDong.h"
#include "Activity/KUiMocHoatDong.h"
#include "AppShells.h"
#include "Character/KUiSkin.h"
#include "CoreNotify.h"
#include "Dialogs/KUiNotiInfo.h"
#include "KClientCallback.h"
#include "NetConnectAgent.h"
#include "ProtocolIds.h"
#include "Tcvn3Text.h"
#include "iCoreShell.h"

KTransactionTracker g_TransactionTracker;

namespace
{
const int kProbeLimit = 3;
// The intervals and the limit are in the unit of the uNow values passed in.
const unsigned kProbeInterval = 3000;
const unsigned kPollInterval = 1000;
const unsigned kProcessingLimit = 120000;
const int kNoticeSize = 256;
const unsigned char kMagic[4] = {'V', 'N', 'P', '1'};
const int kVersion = 1;

// SendRequest uses g_pCoreShell on the strength of this answer, so a replacement in
// g_pfnTransactionLinkUp must also answer true only while there is a core shell.
bool RealLinkUp()
{
    return g_pCoreShell && !g_bNetLinkLost && g_NetConnectAgent.IsConnected();
}

// The page a success of a kind reloads.
enum REFRESH_TARGET
{
    RT_NONE,
    RT_ATTENDANCE,   // with value A
    RT_MILESTONES,   // with value B
    RT_OUTFIT,
};

struct KKindInfo
{
    int nKind;
    KTcvn3Text<32> Label;
    KTcvn3Text<80> Success;   // empty: "+N days" with the kind as N
    REFRESH_TARGET eRefresh;
};

// The table also decides which kinds are accepted: ReadReply refuses a transaction whose kind has
// no row here. A new kind therefore needs its row before its replies count.
constexpr KKindInfo kKinds[] = {
    {-9, u8"Điểm Danh", u8"đã hoàn tất yêu cầu", RT_ATTENDANCE},
    {-8, u8"Quà VIP Tháng", u8"đã hoàn tất yêu cầu", RT_ATTENDANCE},
    {-6, u8"Tiền Xu", u8"đã xác nhận và cập nhật số dư tiền xu.", RT_NONE},
    {-4, u8"Skin", u8"Thanh toán thành công", RT_OUTFIT},
    {-3, u8"Chợ Đen", u8"đã hoàn tất yêu cầu", RT_NONE},
    {-2, u8"Giao dịch xu", u8"đã xác nhận và cập nhật số dư tiền xu.", RT_NONE},
    {-1, u8"Tiền Xu", u8"đã xác nhận và cập nhật số dư tiền xu.", RT_NONE},
    {7, u8"Battle Pass", u8"", RT_MILESTONES},
    {30, u8"VIP Tháng", u8"", RT_ATTENDANCE},
};

const auto kProcessingFormat = KTcvn3Text(u8"%s: vẫn đang trong quá trình xử lý. Vui lòng đợi trong giây lác...");
const auto kNotDeterminedFormat = KTcvn3Text(u8"%s: chưa xác định kết quả. Vui lòng đợi trong giây lác...");
const auto kDaysFormat = KTcvn3Text(u8"%s: đã kích hoạt thành công +%d ngày hiệu lực");
const auto kRefusedFormat = KTcvn3Text(u8"%s: yêu cầu đã bị từ chối hoặc không đủ điều kiện thực hiện.");

const KKindInfo* FindKind(int nKind)
{
    for (const KKindInfo& info : kKinds)
        if (info.nKind == nKind)
            return &info;
    return nullptr;
}

// Copies the bytes because the fields lie unaligned in the message, the request id for instance at
// offset 5.
int ReadInt(const unsigned char* p)
{
    std::uint32_t u;
    std::memcpy(&u, p, sizeof u);
    return static_cast<int>(u);
}

// The value is unsigned, 0 to 65535, which is why ReadReply tests a status only against its upper
// bound.
int ReadShort(const unsigned char* p)
{
    std::uint16_t u;
    std::memcpy(&u, p, sizeof u);
    return u;
}

bool IsZero(const unsigned char* pId)
{
    for (int i = 0; i < TRANSACTION_ID_SIZE; ++i)
        if (pId[i])
            return false;
    return true;
}

bool SameId(const unsigned char* a, const unsigned char* b)
{
    return std::memcmp(a, b, TRANSACTION_ID_SIZE) == 0;
}

// 2 is success, 3 is shown as a refusal and 5 ends without a result notice. The others are 0 for
// nothing pending, 1 for still in progress and 4 for an unknown result.
bool IsFinal(int nStatus)
{
    return nStatus == 2 || nStatus == 3 || nStatus == 5;
}

// Request ids are left out of the comparison, since a result taken back from the store has lost
// its own and carries 0.
bool SameTransaction(const KTransactionTracker::KReply& a, const KTransactionTracker::KReply& b)
{
    return a.nEpoch == b.nEpoch && SameId(a.TransactionId, b.TransactionId);
}

// Probes go out with 0, polls and acknowledgements only with a real request id.
void SendRequest(int nSubCode, int nId)
{
    if (!g_pfnTransactionLinkUp() || (nSubCode == TRANSACTION_PROBE ? nId != 0 : nId < 1))
        return;
    // The request is 9 bytes: the protocol byte, a 16-bit length of 8 that does not count that
    // byte, the sub code at offset 3 and the request id at offset 5.
    unsigned char request[9] = {static_cast<unsigned char>(C2S_TRANSACTION), 8, 0};
    const std::uint16_t uSubCode = static_cast<std::uint16_t>(nSubCode);
    const std::uint32_t uId = static_cast<std::uint32_t>(nId);
    std::memcpy(request + 3, &uSubCode, sizeof uSubCode);
    std::memcpy(request + 5, &uId, sizeof uId);
    g_pCoreShell->SendPacket(request, sizeof request);
}

// Cuts a name to 31 characters and makes null an empty name. SetSession cuts before it compares,
// so an overlong name still matches its stored, cut form.
void CutName(char* pszOut, const char* pszIn)
{
    std::snprintf(pszOut, 32, "%s", pszIn ? pszIn : "");
}
}

bool (*g_pfnTransactionLinkUp)() = &RealLinkUp;

// Checks the frame first, then reads the fields and checks that they agree with each other. The
// reply may be partly filled when the answer is false, so the caller must not use it then.
bool KTransactionTracker::ReadReply(const unsigned char* pMsg, unsigned uSize, KReply& reply)
{
    if (!pMsg || uSize != TRANSACTION_REPLY_SIZE || pMsg[0] != S2C_TRANSACTION_RESULT ||
        ReadShort(pMsg + 1) != TRANSACTION_REPLY_SIZE - 1 || ReadShort(pMsg + 3) != S2C_TRANSACTION_SUBCODE ||
        std::memcmp(pMsg + 9, kMagic, sizeof kMagic) != 0 || ReadShort(pMsg + 13) != kVersion)
        return false;
    reply.nRequestId = ReadInt(pMsg + 5);
    reply.nStatus = ReadShort(pMsg + 15);
    std::memcpy(reply.TransactionId, pMsg + 17, TRANSACTION_ID_SIZE);
    reply.nKind = ReadInt(pMsg + 33);
    reply.nEpoch = ReadInt(pMsg + 37);
    reply.nValueA = ReadInt(pMsg + 41);
    reply.nValueB = ReadInt(pMsg + 45);
    if (reply.nStatus > 5 || reply.nEpoch < 1 || reply.nValueA < 0 || reply.nValueB < 0)
        return false;
    // Status 5 is accepted for kind -6 alone.
    if (reply.nStatus == 5 && reply.nKind != -6)
        return false;
    // Statuses 0 and 4 name no transaction, so their id must be zero and their kind 0. They differ
    // in the request id: 0 with status 0, a real one with status 4.
    if (reply.nStatus == 0 || reply.nStatus == 4)
        return IsZero(reply.TransactionId) && reply.nKind == 0 &&
               (reply.nStatus == 0 ? reply.nRequestId == 0 : reply.nRequestId >= 1);
    // Statuses 1, 2, 3 and 5 need a request id, a transaction id and a known kind.
    return reply.nRequestId > 0 && !IsZero(reply.TransactionId) && FindKind(reply.nKind);
}

// A repeated call with the same names and key changes nothing, so a running request keeps its
// clocks. A change of any of the three starts afresh, with only the stored records carried over.
void KTransactionTracker::SetSession(const char* pszAccount, const char* pszRole, unsigned uKey)
{
    char szAccount[NAME_SIZE];
    char szRole[NAME_SIZE];
    CutName(szAccount, pszAccount);
    CutName(szRole, pszRole);
    const bool bSame = m_Session.bActive && std::strcmp(m_Session.szAccount, szAccount) == 0 &&
                       std::strcmp(m_Session.szRole, szRole) == 0 && m_Session.uKey == uKey;
    if (bSame)
        return;
    CancelRefreshes();
    if (m_Session.bActive)
        Reset();
    std::memcpy(m_Session.szAccount, szAccount, NAME_SIZE);
    std::memcpy(m_Session.szRole, szRole, NAME_SIZE);
    m_Session.uKey = uKey;
    m_Session.bActive = true;
    // Each match overwrites the one before, so the newest stored record becomes the current one.
    // Its request id is dropped, and a status that is not final, such as 1, becomes 4.
    for (int i = 0; i < m_nStoredCount; ++i)
    {
        const KStored& stored = m_Stored[i];
        if (std::strcmp(stored.szAccount, szAccount) != 0 || std::strcmp(stored.szRole, szRole) != 0)
            continue;
        m_Current = stored.Reply;
        m_Current.nRequestId = 0;
        m_nRequestId = 0;
        m_nStatus = IsFinal(stored.Reply.nStatus) ? stored.Reply.nStatus : 4;
        m_nEpoch = stored.Reply.nEpoch;
        m_bReplySeen = true;
        m_bHasCurrent = true;
        // Has to come after CancelRefreshes and Reset above, which would clear the request again.
        if (stored.Reply.nStatus == 2)
            RequestRefresh(stored.Reply);
    }
    // Queues the notices of the matching final records, not just of the one made current.
    Merge();
}

// Everything but the stored records returns to its initial state, the session included. The copy
// is needed because the assignment overwrites them too.
void KTransactionTracker::Reset()
{
    const int nStored = m_nStoredCount;
    KStored stored[STORED_COUNT];
    std::memcpy(stored, m_Stored, sizeof stored);
    *this = KTransactionTracker();
    std::memcpy(m_Stored, stored, sizeof stored);
    m_nStoredCount = nStored;
    // Takes down a notice that belongs to the session just ended.
    KUiNotiInfo::HidePinned();
    CancelRefreshes();
}

// Without a link nothing is sent, but the clocks run on, since they compare against uNow. The
// refreshes are served even without a session.
void KTransactionTracker::Update(unsigned uNow)
{
    if (!g_pfnTransactionLinkUp())
        return;
    if (m_Session.bActive)
        Schedule(uNow);
    PassRefreshes(uNow);
}

// Works in two phases: probing until m_bReplySeen is set, then polling the request that is in
// progress.
void KTransactionTracker::Schedule(unsigned uNow)
{
    Merge();
    if (!m_bReplySeen)
    {
        if (m_nProbeCount < kProbeLimit)
        {
            // The first probe goes out at once and the others an interval apart, so at 0, 3000 and
            // 6000 when Update is called often enough.
            if (m_nProbeCount == 0 || uNow - m_uLastProbe >= kProbeInterval)
            {
                SendRequest(TRANSACTION_PROBE, 0);
                ++m_nProbeCount;
                m_uLastProbe = uNow;
            }
        }
        else if (uNow - m_uLastProbe >= kProbeInterval && m_bHasCurrent && !IsCurrentFinal() &&
                 !m_bNotDeterminedQueued)
        {
            QueueUnlessShown(m_Current, NOTICE_NOT_DETERMINED);
            m_bNotDeterminedQueued = true;
        }
        return;
    }
    // Only status 1 with a real request id is polled, and no longer once the limit has been
    // reached.
    if (m_nStatus != 1 || !m_bHasCurrent || m_nRequestId <= 0 || m_bGaveUp)
        return;
    // The unsigned subtraction stays right when the clock wraps: from 4294966796 to 500 it gives
    // 1000. Reaching the limit ends the polling but not the request, because OnReply does not look
    // at m_bGaveUp and still takes a late result.
    if (uNow - m_uStart >= kProcessingLimit)
    {
        QueueUnlessShown(m_Current, NOTICE_PROCESSING);
        m_bGaveUp = true;
    }
    else if (uNow - m_uLastPoll >= kPollInterval)
    {
        SendRequest(TRANSACTION_POLL, m_nRequestId);
        m_uLastPoll = uNow;
    }
}

// Hands the requests noted by RequestRefresh to their windows, each once, then lets the windows go
// on with refreshes under way. Because a request is a flag and one value, two successes before
// this call cause a single refresh with the later value.
void KTransactionTracker::PassRefreshes(unsigned uNow)
{
    if (m_bAttendanceRefresh)
    {
        m_bAttendanceRefresh = false;
        KUiHoatDong::RequestRefresh(m_nAttendanceValue);
    }
    KUiHoatDong::PollRefresh(uNow);
    if (m_bMilestoneRefresh)
    {
        m_bMilestoneRefresh = false;
        KUiMocHoatDong::RequestRefresh(m_nMilestoneValue);
    }
    KUiMocHoatDong::PollRefresh(uNow);
    if (m_bOutfitRefresh)
    {
        m_bOutfitRefresh = false;
        KUiSkin::BeginStateRefresh();
    }
    KUiSkin::PollStateRefresh(uNow);
}

// Stops refreshes the windows have begun and also clears those not yet handed over, which the next
// Update would otherwise start.
void KTransactionTracker::CancelRefreshes()
{
    KUiHoatDong::CancelRefresh();
    KUiMocHoatDong::CancelRefresh();
    KUiSkin::CancelStateRefresh();
    m_bAttendanceRefresh = false;
    m_bMilestoneRefresh = false;
    m_bOutfitRefresh = false;
}

// Apart from status 0, which is finished in step 2, a reply passes all its checks before anything
// is changed, so a refused one leaves the tracker as it was. Steps 5 to 10 then rely on those
// checks.
void KTransactionTracker::OnReply(const unsigned char* pMsg, unsigned uSize, unsigned uNow)
{
    KReply reply;
    // A reply counts only when a session is set and has sent a probe.
    if (!m_Session.bActive || m_nProbeCount == 0 || !ReadReply(pMsg, uSize, reply))
        return;
    // 1. Another server's epoch.
    if (m_nEpoch && m_nEpoch != reply.nEpoch)
        return;
    // 2. Nothing pending: only before a request id is known.
    if (reply.nStatus == 0)
    {
        if (m_nRequestId)
            return;
        m_nEpoch = reply.nEpoch;
        m_bReplySeen = true;
        if (m_bHasCurrent && !IsCurrentFinal())
        {
            m_nStatus = 4;
            if (!m_bNotDeterminedQueued)
            {
                QueueUnlessShown(m_Current, NOTICE_NOT_DETERMINED);
                m_bNotDeterminedQueued = true;
            }
        }
        return;
    }
    // 3. Order of request ids, and a final status never changes.
    if (reply.nStatus == 4 ? m_nRequestId != reply.nRequestId : m_nRequestId && reply.nRequestId < m_nRequestId)
        return;
    // For the request already known, a 1 arriving after a 2 is dropped, while a repeated 2 goes on
    // to step 10. Nor may a request change its transaction id; status 4 is exempt because its id
    // is all zeros.
    if (reply.nRequestId == m_nRequestId)
    {
        if (IsCurrentFinal() && reply.nStatus != m_nStatus)
            return;
        if (reply.nStatus != 4 && m_bHasCurrent && !SameId(reply.TransactionId, m_Current.TransactionId))
            return;
    }
    // 4. What is stored or finished already for this transaction.
    bool bFinished = false;
    if (reply.nStatus != 4)
    {
        const KStored* pStored = FindStored(reply.TransactionId);
        // The store may already know the end of a transaction that this reply still calls in
        // progress.
        if (pStored && IsFinal(pStored->Reply.nStatus) && pStored->Reply.nStatus != reply.nStatus)
            return;
        const KFinished* pFinished = FindFinished(reply);
        // Only a repeat of the same final status gets past here, so that step 10 can acknowledge
        // it again.
        if (pFinished && (pFinished->nStatus != reply.nStatus || reply.nStatus == 1))
            return;
        bFinished = pFinished != nullptr;
        // 5. A success not seen before refreshes what it bought.
        if (reply.nStatus == 2 && !bFinished && !(pStored && pStored->Reply.nStatus == 2))
            RequestRefresh(reply);
    }
    // 6. A new request starts its own clocks.
    if (reply.nRequestId != m_nRequestId)
    {
        // m_nRequestId still holds the old request here and must not be replaced before its wait
        // notices are dropped.
        DropWaitNotices(m_nRequestId);
        m_uLastPoll = uNow;
        // kProcessingLimit counts from here, the first reply with this request id, not from the
        // purchase.
        m_uStart = uNow;
        m_bGaveUp = false;
        m_bNotDeterminedQueued = false;
        m_bHasCurrent = false;
    }
    // 7.
    m_nEpoch = reply.nEpoch;
    m_nRequestId = reply.nRequestId;
    m_nStatus = reply.nStatus;
    m_bReplySeen = true;
    // 8. The result is unknown.
    if (reply.nStatus == 4)
    {
        // Copying the whole reply would replace the transaction id and kind with zeros, so only
        // the request id and epoch are taken over.
        m_Current.nRequestId = reply.nRequestId;
        m_Current.nEpoch = reply.nEpoch;
        if (!m_bNotDeterminedQueued)
        {
            QueueUnlessShown(reply, NOTICE_NOT_DETERMINED);
            m_bNotDeterminedQueued = true;
        }
        return;
    }
    // 9.
    m_Current = reply;
    m_bHasCurrent = true;
    // A finished transaction is not stored again, or Merge would make a second notice of it.
    if (reply.nStatus == 1 || !bFinished)
        Store(reply);
    if (!IsFinal(reply.nStatus))
        return;
    // 10. A final status: one notice, or the acknowledgement of one shown before.
    DropWaitNotices(reply.nRequestId);
    // The player has seen this result already, so the repeat needs only its acknowledgement. A
    // first result is acknowledged by TakeShownNotice instead, once its notice is up.
    if (bFinished)
    {
        RemoveStored(reply.TransactionId);
        SendRequest(TRANSACTION_ACKNOWLEDGE, reply.nRequestId);
    }
    else if (reply.nStatus == 5)
    {
        // Status 5 gets no result notice. It is entered as finished, so that a repeat is
        // acknowledged again by the branch above.
        RemoveStored(reply.TransactionId);
        AddFinished(reply);
        SendRequest(TRANSACTION_ACKNOWLEDGE, reply.nRequestId);
    }
    else
        Queue(reply, NOTICE_RESULT);
}

// Shows at most one notice a call and waits while the notice window is still open, so it has to be
// called repeatedly to empty the queue.
void KTransactionTracker::ShowNotice()
{
    if (!g_pfnTransactionLinkUp())
        return;
    KUiNotiInfo::RaisePinned();
    if (!m_Session.bActive || m_nPendingCount == 0 || KUiNotiInfo::GetIfVisible())
        return;
    // Success needs both status 2 and a known kind; any other result reads as refused. For kind
    // 30, whose success text is empty, the text says +30 days.
    const KPending& notice = m_Pending[0];
    const KKindInfo* pKind = FindKind(notice.Reply.nKind);
    const char* pszLabel = pKind ? pKind->Label.c_str() : "";
    char szText[kNoticeSize];
    if (notice.nKind == NOTICE_PROCESSING)
        std::snprintf(szText, sizeof szText, kProcessingFormat.c_str(), pszLabel);
    else if (notice.nKind == NOTICE_NOT_DETERMINED)
        std::snprintf(szText, sizeof szText, kNotDeterminedFormat.c_str(), pszLabel);
    else if (notice.Reply.nStatus != 2 || !pKind)
        std::snprintf(szText, sizeof szText, kRefusedFormat.c_str(), pszLabel);
    else if (pKind->Success.c_str()[0])
        std::snprintf(szText, sizeof szText, "%s: %s", pszLabel, pKind->Success.c_str());
    else
        std::snprintf(szText, sizeof szText, kDaysFormat.c_str(), pszLabel, notice.Reply.nKind);
    // The text lives in this function's buffer, so the handler must be done with the pointer when
    // it returns.
    g_DispatchCoreNotify(CORENOTIFY_NOTICE, reinterpret_cast<intptr_t>(szText), 1);
    // If the window did not come up, the notice stays first in the queue and the next call tries
    // it again.
    if (KUiNotiInfo::GetIfVisible())
        TakeShownNotice();
}

// Needs at least one queued notice, which ShowNotice has checked. The notice is copied first
// because closing the gap overwrites its place.
void KTransactionTracker::TakeShownNotice()
{
    const KPending notice = m_Pending[0];
    --m_nPendingCount;
    std::memmove(m_Pending, m_Pending + 1, sizeof(KPending) * m_nPendingCount);
    // A wait notice ends nothing: the stored record is only marked, which keeps QueueUnlessShown
    // from queueing another, and no acknowledgement is sent.
    if (notice.nKind != NOTICE_RESULT)
    {
        if (KStored* pStored = FindStored(notice.Reply.TransactionId))
            pStored->bNoticeShown = true;
        return;
    }
    // The result changes from stored to finished, so Merge no longer finds it and OnReply
    // recognises a repeat.
    RemoveStored(notice.Reply.TransactionId);
    if (!FindFinished(notice.Reply))
        AddFinished(notice.Reply);
    // A result taken from the store may have request id 0, and there is then nothing to
    // acknowledge.
    if (notice.Reply.nRequestId > 0)
        SendRequest(TRANSACTION_ACKNOWLEDGE, notice.Reply.nRequestId);
}

// Stored results of this account and role become result notices, in their order.
void KTransactionTracker::Merge()
{
    for (int i = 0; i < m_nStoredCount; ++i)
    {
        const KStored& stored = m_Stored[i];
        if (std::strcmp(stored.szAccount, m_Session.szAccount) != 0 ||
            std::strcmp(stored.szRole, m_Session.szRole) != 0 || !IsFinal(stored.Reply.nStatus))
            continue;
        // Only the current transaction has a request id known in this session; the others are
        // queued with 0.
        const bool bCurrent = m_bHasCurrent && SameTransaction(stored.Reply, m_Current);
        KPending* pPending = nullptr;
        for (int j = 0; j < m_nPendingCount && !pPending; ++j)
            if (m_Pending[j].nKind == NOTICE_RESULT && SameTransaction(m_Pending[j].Reply, stored.Reply))
                pPending = &m_Pending[j];
        // A result already queued is not added twice but may still learn its request id. If the
        // two disagree on the status, the merge stops there.
        if (pPending)
        {
            if (pPending->Reply.nStatus != stored.Reply.nStatus)
                return;
            if (bCurrent)
                pPending->Reply.nRequestId = m_nRequestId;
            continue;
        }
        // What finds no place remains stored, and the Merge of a later Update tries again.
        if (m_nPendingCount == PENDING_COUNT)
            return;
        KPending& added = m_Pending[m_nPendingCount++];
        added.Reply = stored.Reply;
        added.Reply.nRequestId = bCurrent ? m_nRequestId : 0;
        added.nKind = NOTICE_RESULT;
    }
}

// True only when a notice was added. A transaction has at most one notice of each kind, and a
// repeated result passes on its newer request id, which the acknowledgement will use.
bool KTransactionTracker::Queue(const KReply& reply, int nKind)
{
    for (int i = 0; i < m_nPendingCount; ++i)
    {
        KPending& pending = m_Pending[i];
        if (pending.nKind != nKind || !SameTransaction(pending.Reply, reply))
            continue;
        if (nKind == NOTICE_RESULT && pending.Reply.nStatus == reply.nStatus)
            pending.Reply.nRequestId = reply.nRequestId;
        return false;
    }
    // A result turned away here is not lost while it is stored, since Merge queues it once there
    // is room.
    if (m_nPendingCount == PENDING_COUNT)
        return false;
    m_Pending[m_nPendingCount++] = {reply, nKind};
    return true;
}

// A wait notice is not shown again for a transaction whose stored notice was shown already.
void KTransactionTracker::QueueUnlessShown(const KReply& reply, int nKind)
{
    const KStored* pStored = FindStored(reply.TransactionId);
    if (!pStored || !pStored->bNoticeShown)
        Queue(reply, nKind);
}

void KTransactionTracker::DropWaitNotices(int nRequestId)
{
    // Moves the kept notices forward in place, so their order stays. Results are kept whatever
    // their request id.
    int nKept = 0;
    for (int i = 0; i < m_nPendingCount; ++i)
        if (m_Pending[i].nKind == NOTICE_RESULT || m_Pending[i].Reply.nRequestId != nRequestId)
            m_Pending[nKept++] = m_Pending[i];
    m_nPendingCount = nKept;
}

// Only notes what to reload; PassRefreshes starts it in an Update with the link up.
void KTransactionTracker::RequestRefresh(const KReply& reply)
{
    const KKindInfo* pKind = FindKind(reply.nKind);
    switch (pKind ? pKind->eRefresh : RT_NONE)
    {
    case RT_ATTENDANCE:
        m_bAttendanceRefresh = true;
        m_nAttendanceValue = reply.nValueA;
        break;
    case RT_MILESTONES:
        m_bMilestoneRefresh = true;
        m_nMilestoneValue = reply.nValueB;
        break;
    case RT_OUTFIT: m_bOutfitRefresh = true; break;
    case RT_NONE: break;
    }
}

// Sees the records of the session's account and role only; the key is not compared. The pointer
// holds until the array is next shifted by RemoveStored or by Store.
KTransactionTracker::KStored* KTransactionTracker::FindStored(const unsigned char* pTransactionId)
{
    for (int i = 0; i < m_nStoredCount; ++i)
    {
        KStored& stored = m_Stored[i];
        if (std::strcmp(stored.szAccount, m_Session.szAccount) == 0 &&
            std::strcmp(stored.szRole, m_Session.szRole) == 0 && SameId(stored.Reply.TransactionId, pTransactionId))
            return &stored;
    }
    return nullptr;
}

void KTransactionTracker::RemoveStored(const unsigned char* pTransactionId)
{
    if (KStored* pStored = FindStored(pTransactionId))
    {
        // Closing the gap keeps the records in order of age, which Store relies on. Removing index
        // 1 of 4 moves the 2 records behind it.
        const int nIndex = static_cast<int>(pStored - m_Stored);
        --m_nStoredCount;
        std::memmove(m_Stored + nIndex, m_Stored + nIndex + 1, sizeof(KStored) * (m_nStoredCount - nIndex));
    }
}

void KTransactionTracker::Store(const KReply& reply)
{
    KStored* pStored = FindStored(reply.TransactionId);
    if (!pStored)
    {
        // A full store gives up its oldest record, whichever account it belongs to.
        if (m_nStoredCount == STORED_COUNT)
        {
            --m_nStoredCount;
            std::memmove(m_Stored, m_Stored + 1, sizeof(KStored) * m_nStoredCount);
        }
        pStored = &m_Stored[m_nStoredCount++];
        std::memcpy(pStored->szAccount, m_Session.szAccount, NAME_SIZE);
        std::memcpy(pStored->szRole, m_Session.szRole, NAME_SIZE);
        pStored->uKey = m_Session.uKey;
    }
    // A record stored again keeps its place, takes the newer reply and counts as not yet shown.
    pStored->Reply = reply;
    pStored->bNoticeShown = false;
}

const KTransactionTracker::KFinished* KTransactionTracker::FindFinished(const KReply& reply) const
{
    for (int i = 0; i < m_nFinishedCount; ++i)
    {
        const KFinished& finished = m_Finished[i];
        if (finished.nEpoch == reply.nEpoch && SameId(finished.TransactionId, reply.TransactionId))
            return &finished;
    }
    return nullptr;
}

void KTransactionTracker::AddFinished(const KReply& reply)
{
    // Once the ring is full, the next place is that of the oldest entry, which is overwritten. A
    // repeat of a transaction forgotten this way is treated as new.
    KFinished& finished = m_Finished[m_nFinishedNext];
    std::memcpy(finished.TransactionId, reply.TransactionId, TRANSACTION_ID_SIZE);
    finished.nEpoch = reply.nEpoch;
    finished.nStatus = reply.nStatus;
    m_nFinishedNext = (m_nFinishedNext + 1) % RING_COUNT;
    if (m_nFinishedCount < RING_COUNT)
        ++m_nFinishedCount;
}

bool KTransactionTracker::IsCurrentFinal() const
{
    return IsFinal(m_nStatus);
}

void g_SetTransactionSession(const char* pszAccount, const char* pszRole, unsigned uKey)
{
    g_TransactionTracker.SetSession(pszAccount, pszRole, uKey);
}

void g_ResetTransactionTracker()
{
    g_TransactionTracker.Reset();
}

void g_UpdateTransactionTracker(unsigned uNow)
{
    g_TransactionTracker.Update(uNow);
}

void g_OnTransactionReply(const unsigned char* pMsg, unsigned uSize, unsigned uNow)
{
    // Drops replies still arriving after the link was lost. This tests the flag itself and not
    // g_pfnTransactionLinkUp.
    if (!g_bNetLinkLost)
        g_TransactionTracker.OnReply(pMsg, uSize, uNow);
}

void g_ShowTransactionNotice()
{
    g_TransactionTracker.ShowNotice();
}
