/*
 * Lets a client on a pipe read and change the automatic-play settings. The pipe thread takes one
 * request per connection and either sends a copy of the last snapshot or puts a command into a
 * ring. On the main thread, Update empties the ring through the core shell's setting operation and
 * then builds the next snapshot. The two threads meet only at the ring and the snapshot, each
 * under its own lock, so the pipe thread never touches the player or the settings. The same two
 * tables turn command types into setting ids for writing and for reading back.
 */
#include "KAutoPipeServer.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstring>

#include "KAutoPipeConnection.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "Shell/KCoreShell.h"

namespace
{
const DWORD kCreateRetryMs = 1000;
// A request must arrive whole within this, so that a silent client cannot keep the pipe.
const unsigned kRequestMs = 2000;
const unsigned kReplyMs = 2000;
const unsigned kDrainChunk = 4096;

// The setting of each plain command type, -1 none.
constexpr int kPlainSettings[AUTOPIPE_PLAIN_LAST + 1] = {
     -1,   0,  68,  71,  41,  42,  62,  65,  66,  76,   // 0..9
     72,  15,  69,  44,  48,  80,  81,  82,   8,   7,   // 10..19
     16,  28, 134,  18, 133, 108, 106, 107,  63,  64,   // 20..29
    135, 109,  25,  26,  94,  95, 104, 105, 102,  93,   // 30..39
     92,  96,  97, 103,  31,  33, 129, 130,  32,  36,   // 40..49
     38,  37,  39,  40,  88,  86,  87,  30,  77,   3,   // 50..59
      6, 101,   4, 100, 136, 138, 140,   9,  10,  11,   // 60..69
     13,  14, 139,  78,  79,  83,  84,  21, 137,  51,   // 70..79
     52,  53,  54,  55,  56,  57,  58,  60,  59,  61,   // 80..89
     29,  43,  45,  46,  47,  49,  50,  -1,  -1,  -1,   // 90..99
    110, 111, 112, 114, 115, 116, 118, 119, 120, 121,   // 100..109
    122, 123, 124, 125, 127, 128, 117,                  // 110..116
};

// How a list command's index and value become the setting operation's arguments.
enum KListArgs
{
    ARGS_SLOT_VALUE,    // (id, index, value)
    ARGS_VALUE_SLOT,    // (id, value, index): the settings that take their slot second
    ARGS_SLOT_PLUS_3,   // (id, index + 3, value): the ignored series behind the preferred ones
};

struct KListSetting
{
    int       nId;
    KListArgs nArgs;
};

// Indexed by the type less AUTOPIPE_LIST_FIRST. Setting 131 stands here twice: its first type
// writes the slots from 0, the next one the slots from 3.
constexpr KListSetting kListSettings[AUTOPIPE_LIST_LAST - AUTOPIPE_LIST_FIRST + 1] = {
    {70, ARGS_SLOT_VALUE},  {19, ARGS_SLOT_VALUE},  {22, ARGS_SLOT_VALUE},  {17, ARGS_VALUE_SLOT},
    {23, ARGS_SLOT_VALUE},  {27, ARGS_SLOT_VALUE},  {89, ARGS_SLOT_VALUE},  {90, ARGS_SLOT_VALUE},
    {91, ARGS_SLOT_VALUE},  {132, ARGS_SLOT_VALUE}, {20, ARGS_SLOT_VALUE},  {131, ARGS_SLOT_VALUE},
    {131, ARGS_SLOT_PLUS_3}, {73, ARGS_SLOT_VALUE}, {74, ARGS_SLOT_VALUE},  {75, ARGS_SLOT_VALUE},
    {141, ARGS_SLOT_VALUE}, {142, ARGS_SLOT_VALUE}, {126, ARGS_VALUE_SLOT},
};

bool IsPlainType(std::uint32_t uType)
{
    return uType >= AUTOPIPE_PLAIN_FIRST && uType <= AUTOPIPE_PLAIN_LAST && kPlainSettings[uType] >= 0;
}

bool IsListType(std::uint32_t uType)
{
    return uType >= AUTOPIPE_LIST_FIRST && uType <= AUTOPIPE_LIST_LAST;
}

// The slot of its setting that a list command writes; INT_MIN when it names none.
int ListSlot(const KListSetting& list, int nIndex)
{
    if (list.nArgs != ARGS_SLOT_PLUS_3)
        return nIndex;
    // The test comes before the addition because adding 3 to an index near INT_MAX would overflow.
    // Index 2 becomes slot 5. The range of the slot itself is checked where the setting is stored
    // or read.
    return nIndex <= INT_MAX - 3 ? nIndex + 3 : INT_MIN;
}

// The current value of the setting that a command of this type and index sets.
int CurrentValue(const KAutoPlay& autoPlay, std::uint32_t uType, int nIndex)
{
    if (IsPlainType(uType))
        return autoPlay.Value(kPlainSettings[uType]);
    const KListSetting& list = kListSettings[uType - AUTOPIPE_LIST_FIRST];
    return autoPlay.Slot(list.nId, ListSlot(list, nIndex));
}

// The (type, index) pairs the snapshot reports, in their order.
struct KEntryOrder
{
    KAutoPipeSnapshotEntry Entries[AUTOPIPE_SNAPSHOT_ENTRIES];
    int nCount;
};

// Runs at compile time, and the order of the calls is the order of the entries in the snapshot.
// The plain types give 94 entries: 18 to 116 are 99 types, less 70, 71 and the three marked -1.
// Adding or removing a type changes the count asserted below.
constexpr KEntryOrder MakeEntryOrder()
{
    KEntryOrder order{};
    auto add = [&order](std::uint32_t uType, int nIndex) {
        if (order.nCount < AUTOPIPE_SNAPSHOT_ENTRIES)
            order.Entries[order.nCount++] = {uType, nIndex, 0};
    };
    // The team part's 70 and 71 stay out, like the settings of types 1..17 of the header.
    for (std::uint32_t uType = 18; uType <= AUTOPIPE_PLAIN_LAST; ++uType)
        if (uType != 70 && uType != 71 && kPlainSettings[uType] >= 0)
            add(uType, 0);
    auto addList = [&add](std::uint32_t uType, int nCount) {
        for (int i = 0; i < nCount; ++i)
            add(uType, i);
    };
    auto addPairs = [&add](std::uint32_t uFirst, std::uint32_t uSecond, int nCount) {
        for (int i = 0; i < nCount; ++i)
        {
            add(uFirst, i);
            add(uSecond, i);
        }
    };
    addList(200, 3);
    addList(201, 5);
    // The two types alternate by slot: (202, 0), (203, 0), (202, 1), (203, 1) and so on.
    addPairs(202, 203, 3);
    addList(204, 3);
    addList(205, 2);
    addList(206, 4);
    addList(207, 5);
    addList(208, 2);
    addList(209, 4);
    addList(210, 5);
    addList(211, 3);
    addList(212, 3);
    // Each row puts the three entries of one route point together. The extra slot that the route
    // tables have behind these points is not reported.
    for (int nRow = 0; nRow < APS_ROUTE_POINTS; ++nRow)
    {
        add(213, nRow);
        add(214, nRow);
        add(215, nRow);
    }
    addPairs(216, 217, 3);
    addList(218, 4);
    return order;
}

constexpr KEntryOrder kEntryOrder = MakeEntryOrder();
static_assert(kEntryOrder.nCount == 254, "the snapshot reports 254 settings");

// Nothing else in the header may be relied on before this passes. The length limit also bounds how
// much Drain can be made to read.
bool IsValid(const KAutoPipeHeader& header)
{
    return std::memcmp(header.szMagic, AUTOPIPE_MAGIC, sizeof(AUTOPIPE_MAGIC)) == 0 &&
           header.wVersion == AUTOPIPE_VERSION && header.dwPayloadLength <= AUTOPIPE_MAX_PAYLOAD;
}

KAutoPipeHeader ReplyHeader(const KAutoPipeHeader& request, int nType, std::uint32_t dwLength)
{
    KAutoPipeHeader reply;
    std::memcpy(reply.szMagic, AUTOPIPE_MAGIC, sizeof(reply.szMagic));
    reply.wVersion = AUTOPIPE_VERSION;
    reply.wType = static_cast<std::uint16_t>(nType);
    reply.dwPayloadLength = dwLength;
    // The cookie goes back unchanged, so that the client can match the reply to its request.
    reply.dwCookie = request.dwCookie;
    return reply;
}

void Reply(KAutoPipeConnection& pipe, const KAutoPipeHeader& request, int nType)
{
    const KAutoPipeHeader reply = ReplyHeader(request, nType, 0);
    // The reply gets a time of its own, whatever the request has used up.
    pipe.SetDeadline(kReplyMs);
    if (pipe.Write(&reply, sizeof(reply)))
        pipe.Flush();
}

// A payload the request's type does not read, through a buffer of its own size whatever its length.
bool Drain(KAutoPipeConnection& pipe, unsigned uLength)
{
    char buffer[kDrainChunk];
    // A length of 5000 is read as 4096 and then 904 bytes; a length of 0 reads nothing and
    // succeeds.
    for (unsigned uLeft = uLength; uLeft > 0;)
    {
        const unsigned uPart = uLeft < kDrainChunk ? uLeft : kDrainChunk;
        if (!KAutoPipeServer::ReadExact(pipe, buffer, uPart))
            return false;
        uLeft -= uPart;
    }
    return true;
}

DWORD WINAPI PipeThread(void* pServer)
{
    static_cast<KAutoPipeServer*>(pServer)->ThreadMain();
    return 0;
}
}   // namespace

KAutoPipeServer& KAutoPipeServer::GetInstance()
{
    static KAutoPipeServer s_Server;
    return s_Server;
}

KAutoPipeServer::KAutoPipeServer() : m_Ring{}, m_uHead(0), m_uTail(0), m_Snapshot{}, m_hThread(nullptr), m_lStarted(0)
{
    InitializeCriticalSection(&m_RingLock);
    InitializeCriticalSection(&m_SnapshotLock);
}

void KAutoPipeServer::Update()
{
    // Only the pass that turns the flag from 0 to 1 creates the thread. If that fails, the flag
    // goes back to 0 and the next pass tries again.
    if (InterlockedCompareExchange(&m_lStarted, 1, 0) == 0)
    {
        m_hThread = CreateThread(nullptr, 0, &PipeThread, this, 0, nullptr);
        if (!m_hThread)
            InterlockedExchange(&m_lStarted, 0);
    }
    EnterCriticalSection(&m_RingLock);
    while (m_uHead != m_uTail)
    {
        // The command is copied out and the lock released while it runs, so the pipe thread can go
        // on queueing. Only this loop moves the head, and commands that arrive meanwhile are still
        // carried out in the same pass.
        const KAutoPipeCommand command = m_Ring[m_uHead];
        m_uHead = (m_uHead + 1) % AUTOPIPE_RING_SIZE;
        LeaveCriticalSection(&m_RingLock);
        ExecuteCommand(command);
        EnterCriticalSection(&m_RingLock);
    }
    LeaveCriticalSection(&m_RingLock);
    // Building after the commands puts their effect into the snapshot of this same pass.
    BuildSnapshot();
}

void KAutoPipeServer::ThreadMain()
{
    char szName[64];
    // The process id in the name gives each running game its own pipe.
    std::snprintf(szName, sizeof(szName), AUTOPIPE_NAME_FORMAT, static_cast<unsigned>(GetCurrentProcessId()));
    for (;;)
    {
        // Made anew in each round, because its destructor must close the old instance first:
        // Create asks to be the first instance of the name and fails while another exists.
        KAutoPipeConnection pipe;
        if (!pipe.Create(szName))
        {
            Sleep(kCreateRetryMs);
            continue;
        }
        // A client of another user is dropped without a word.
        if (pipe.WaitForClient() && pipe.ClientAllowed())
            Serve(pipe);
    }
}

// The pipe carries a plain byte stream, so one read may bring only part of what was asked. All the
// parts share the deadline that the caller has set; n of 0 succeeds without reading.
bool KAutoPipeServer::ReadExact(KAutoPipeConnection& pipe, void* pBuffer, unsigned n)
{
    char* pTo = static_cast<char*>(pBuffer);
    for (unsigned uDone = 0; uDone < n;)
    {
        const unsigned uRead = pipe.ReadSome(pTo + uDone, n - uDone);
        if (uRead == 0)
            return false;
        uDone += uRead;
    }
    return true;
}

// One request of the connection; the connection ends after it.
void KAutoPipeServer::Serve(KAutoPipeConnection& pipe)
{
    // One deadline covers the header and the payload together.
    pipe.SetDeadline(kRequestMs);
    KAutoPipeHeader request;
    // A bad or incomplete header gets no reply; the connection just closes.
    if (!ReadExact(pipe, &request, sizeof(request)) || !IsValid(request))
        return;
    KAutoPipeCommand command{};
    // The payload is copied straight into the structure, so only its exact size will do. A command
    // of another length is drained and refused.
    const bool bCommand = request.wType == APM_COMMAND && request.dwPayloadLength == sizeof(command);
    // A payload sent with a state request is read and ignored, but the request is refused if it
    // does not arrive whole.
    const bool bRead = bCommand ? ReadExact(pipe, &command, sizeof(command)) : Drain(pipe, request.dwPayloadLength);
    if (!bRead)
        Reply(pipe, request, APM_REFUSED);
    else if (request.wType == APM_STATE_REQUEST || request.wType == APM_STATE_REQUEST_2)
        ReplyState(pipe, request);
    else
        Reply(pipe, request, bCommand ? Queue(command) : APM_REFUSED);
}

void KAutoPipeServer::ReplyState(KAutoPipeConnection& pipe, const KAutoPipeHeader& request)
{
    KAutoPipeSnapshot snapshot;
    // The copy keeps the slow writing to the client outside the lock, where it would hold up the
    // main thread in BuildSnapshot. Before the first build the snapshot is all zero.
    EnterCriticalSection(&m_SnapshotLock);
    snapshot = m_Snapshot;
    LeaveCriticalSection(&m_SnapshotLock);
    // The reply's type is the request's plus one, for both kinds of state request.
    const KAutoPipeHeader reply = ReplyHeader(request, request.wType + 1, sizeof(snapshot));
    pipe.SetDeadline(kReplyMs);
    if (pipe.Write(&reply, sizeof(reply)) && pipe.Write(&snapshot, sizeof(snapshot)))
        pipe.Flush();
}

int KAutoPipeServer::Queue(const KAutoPipeCommand& command)
{
    EnterCriticalSection(&m_RingLock);
    // One place always stays empty, since equal head and tail mean an empty ring: a ring of 8
    // would hold 7 commands. A full ring refuses the new command and keeps the old ones.
    const unsigned uNext = (m_uTail + 1) % AUTOPIPE_RING_SIZE;
    const bool bFull = uNext == m_uHead;
    if (!bFull)
    {
        m_Ring[m_uTail] = command;
        m_uTail = uNext;
    }
    LeaveCriticalSection(&m_RingLock);
    return bFull ? APM_REFUSED : APM_QUEUED;
}

// The type is looked at only here, after the client has been told that the command is queued, so
// the client does not learn that a type without a setting did nothing.
void KAutoPipeServer::ExecuteCommand(const KAutoPipeCommand& command)
{
    const std::uint32_t uType = command.uType;
    if (IsPlainType(uType))
    {
        g_CoreShell.AutoPlaySetting(kPlainSettings[uType], command.nValue, 0, 0);
        return;
    }
    if (!IsListType(uType))
        return;
    const KListSetting& list = kListSettings[uType - AUTOPIPE_LIST_FIRST];
    const int nSlot = ListSlot(list, command.nIndex);
    if (nSlot == INT_MIN)
        return;
    // With index 2 and value 500, setting 17 gets (17, 500, 2, 0), while setting 70 gets (70, 2,
    // 500, 0).
    if (list.nArgs == ARGS_VALUE_SLOT)
        g_CoreShell.AutoPlaySetting(list.nId, command.nValue, nSlot, 0);
    else
        g_CoreShell.AutoPlaySetting(list.nId, nSlot, command.nValue, 0);
}

void KAutoPipeServer::BuildSnapshot()
{
    KAutoPipeSnapshot snapshot{};
    snapshot.dwProcessId = GetCurrentProcessId();
    const KPlayer& player = Player[CLIENT_PLAYER_INDEX];
    // While the player has no valid NPC index, the snapshot holds only the process id, with an
    // entry count of 0.
    if (player.m_nIndex >= 1 && player.m_nIndex < MAX_NPC)
    {
        const KAutoPlay& autoPlay = player.m_cAutoPlay;
        snapshot.nMapId = autoPlay.m_Work.nMapId;
        snapshot.nValue11 = CurrentValue(autoPlay, 11, 0);
        snapshot.nValue13 = CurrentValue(autoPlay, 13, 0);
        snapshot.nValue14 = CurrentValue(autoPlay, 14, 0);
        const char* pszName = Npc[player.m_nIndex].m_szName;
        std::memcpy(snapshot.szName, pszName, strnlen(pszName, sizeof(Npc[0].m_szName)));
        // Bit n is set when the setting behind entry n of g_AutoPipeFlagTypes is not zero.
        for (int nBit = 0; nBit < AUTOPIPE_FLAG_BITS; ++nBit)
            if (CurrentValue(autoPlay, g_AutoPipeFlagTypes[nBit], 0))
                snapshot.dwFlags |= 1u << nBit;
        for (int i = 0; i < kEntryOrder.nCount; ++i)
        {
            KAutoPipeSnapshotEntry& entry = snapshot.Entries[i];
            entry = kEntryOrder.Entries[i];
            entry.nValue = CurrentValue(autoPlay, entry.uType, entry.nIndex);
        }
        snapshot.dwEntryCount = kEntryOrder.nCount;
    }
    // The snapshot is finished before the lock is taken, so the pipe thread sees either the whole
    // old one or the whole new one and waits only for the copy.
    EnterCriticalSection(&m_SnapshotLock);
    m_Snapshot = snapshot;
    LeaveCriticalSection(&m_SnapshotLock);
}
