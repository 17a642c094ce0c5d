/*
 * Tests the pipe through which another program reads the auto-play state and sends it commands.
 * The test process is both server and client: it connects to the pipe named by its own process id.
 * A command is only queued when it is answered; Pass runs the queue and rebuilds the snapshot that
 * state requests return. Tests therefore make a change, call Pass and then read State. The player,
 * its settings and the server are global, so the fixture puts the settings back around each test.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>

#include "AutoPipeClient.h"
#include "AutoPlay/KAutoPipeConnection.h"
#include "AutoPlay/KAutoPipeServer.h"
#include "AutoPlaySettingIds.h"
#include "Shell/KCoreShell.h"
#include "WorldTest.h"

namespace
{
KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

KAutoPlay& AutoPlay()
{
    return Me().m_cAutoPlay;
}

unsigned Self()
{
    return static_cast<unsigned>(GetCurrentProcessId());
}

// A pass of the main loop as the pipe sees it: the queued commands run, the snapshot is built.
void Pass()
{
    KAutoPipeServer::GetInstance().Update();
}

KAutoPipeSnapshot State()
{
    KAutoPipeSnapshot snapshot{};
    // ASSERT macros work only in functions that return void, so a failed exchange is reported here
    // and the test goes on with the snapshot, zeroed beforehand.
    EXPECT_TRUE(tq::AutoPipeState(Self(), &snapshot));
    return snapshot;
}

// The result points into the caller's snapshot, so that must be a named variable that outlives the
// pointer, not the temporary returned by State.
const KAutoPipeSnapshotEntry* FindEntry(const KAutoPipeSnapshot& snapshot, std::uint32_t uType, int nIndex)
{
    for (unsigned i = 0; i < snapshot.dwEntryCount; ++i)
        if (snapshot.Entries[i].uType == uType && snapshot.Entries[i].nIndex == nIndex)
            return &snapshot.Entries[i];
    return nullptr;
}

// The request with one header field changed.
std::string Patched(std::string request, size_t uOffset, const void* pValue, size_t uSize)
{
    // The copy is unchecked, so offset and size must lie inside the request. The tests below patch
    // the magic at 0, the version at 4 and the payload length at 8.
    std::memcpy(&request[uOffset], pValue, uSize);
    return request;
}

// What the controller program beside the test program prints for a command line, and its exit code.
std::string RunController(const std::string& arguments, DWORD* pdwExit)
{
    char szProgram[MAX_PATH];
    const DWORD dwLength = GetModuleFileNameA(nullptr, szProgram, sizeof(szProgram));
    std::string command(szProgram, dwLength);
    // Keeps the test program's folder with its last backslash and swaps the file name. The quotes
    // hold the path together if it contains spaces.
    command = "\"" + command.substr(0, command.find_last_of('\\') + 1) + "AutoPipeControl.exe\" " + arguments;
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE hRead = nullptr, hWrite = nullptr;
    if (!CreatePipe(&hRead, &hWrite, &inherit, 0))
        return "";
    // Both ends were created inheritable, but the child needs only the write end.
    SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = hWrite;
    PROCESS_INFORMATION process{};
    // Handle inheritance must be on, or the child could not use the write end named in the startup
    // data. The command line parameter is not const, hence the address of the string's own buffer.
    const bool bStarted = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                         &process);
    // The child now has its own copy. If this one stayed open, ReadFile would never see the end of
    // the output and the loop below would hang.
    CloseHandle(hWrite);
    std::string output;
    char buffer[4096];
    DWORD dwRead = 0;
    while (bStarted && ReadFile(hRead, buffer, sizeof(buffer), &dwRead, nullptr) && dwRead)
        output.append(buffer, dwRead);
    CloseHandle(hRead);
    *pdwExit = ~0ul;
    if (bStarted)
    {
        // The wait comes after the output is drained, because a child blocked on a full pipe would
        // never exit. Without a started child the exit code stays at all ones.
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, pdwExit);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    return output;
}

// A seam of the pipe's, put back at the end of the scope.
template <typename T>
class SeamGuard
{
public:
    // The exchange stores the new value and fetches the old one in a single atomic step. The guard
    // keeps a reference, so the seam must outlive it.
    SeamGuard(std::atomic<T>& seam, T value) : m_Seam(seam), m_Saved(seam.exchange(value)) {}
    // Runs also when a failed ASSERT leaves the test early, so later tests never meet the replaced
    // function.
    ~SeamGuard() { m_Seam = m_Saved; }

private:
    std::atomic<T>& m_Seam;
    T m_Saved;
};

// What the server asked of the pipe's creation.
struct KCreateWatch
{
    // Atomic because the test reads it while the server may still be creating pipes. The plain
    // fields below are written only by the first call, before hCalled is set, and read after the
    // wait.
    std::atomic<int> nCalls{0};
    DWORD dwOpenMode = 0;
    DWORD dwPipeMode = 0;
    bool bOwnUserOnly = false;
    // An auto-reset event, unsignalled at first; one successful wait clears it.
    HANDLE hCalled = CreateEventA(nullptr, FALSE, FALSE, nullptr);
};
// Global because the creation hook is a plain function pointer and has no parameter to carry a
// context.
KCreateWatch s_CreateWatch;

// Copies the SID out, since the token data points into the local buffer. The caller must provide
// SECURITY_MAX_SID_SIZE bytes.
bool ProcessUser(void* pSid)
{
    HANDLE hToken = nullptr;
    alignas(TOKEN_USER) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD dwSize = 0;
    const bool bRead = OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken) &&
                       GetTokenInformation(hToken, TokenUser, buffer, sizeof(buffer), &dwSize);
    if (hToken)
        CloseHandle(hToken);
    return bRead && CopySid(SECURITY_MAX_SID_SIZE, pSid, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
}

// One entry, full access for this process's user.
bool GivesOnlyOwnUser(const SECURITY_ATTRIBUTES* pSecurity)
{
    BOOL bPresent = FALSE, bDefaulted = FALSE;
    PACL pAcl = nullptr;
    ACL_SIZE_INFORMATION size{};
    void* pAce = nullptr;
    alignas(void*) BYTE own[SECURITY_MAX_SID_SIZE];
    // The order matters: each test relies on what the one before it filled in. A missing or null
    // DACL is refused because Windows treats it as access for everyone.
    if (!pSecurity || !pSecurity->lpSecurityDescriptor ||
        !GetSecurityDescriptorDacl(pSecurity->lpSecurityDescriptor, &bPresent, &pAcl, &bDefaulted) || !bPresent ||
        !pAcl || !GetAclInformation(pAcl, &size, sizeof(size), AclSizeInformation) || size.AceCount != 1 ||
        !GetAce(pAcl, 0, &pAce) || !ProcessUser(own))
        return false;
    const ACCESS_ALLOWED_ACE* pAllowed = static_cast<const ACCESS_ALLOWED_ACE*>(pAce);
    // The SID is stored inside the entry itself, starting at SidStart, so the address of that
    // field is the SID.
    return pAllowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && pAllowed->Mask == FILE_ALL_ACCESS &&
           EqualSid(const_cast<DWORD*>(&pAllowed->SidStart), own);
}

// The first creation fails as when another process holds the name; the later ones are real.
HANDLE WINAPI WatchedCreate(LPCSTR pszName, DWORD dwOpenMode, DWORD dwPipeMode, DWORD dwMax, DWORD dwOut, DWORD dwIn,
                            DWORD dwTimeout, LPSECURITY_ATTRIBUTES pSecurity)
{
    KCreateWatch& watch = s_CreateWatch;
    // The increment returns this call's own number, so exactly one call after a reset sees 1.
    const int nCall = ++watch.nCalls;
    if (nCall == 1)
    {
        watch.dwOpenMode = dwOpenMode;
        watch.dwPipeMode = dwPipeMode;
        watch.bOwnUserOnly = GivesOnlyOwnUser(pSecurity);
    }
    // Signalled only after the fields are filled, so a test that wakes up reads complete values.
    SetEvent(watch.hCalled);
    if (nCall == 1)
    {
        // Set last, so that no other call can overwrite the error before the server reads it.
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return CreateNamedPipeA(pszName, dwOpenMode, dwPipeMode, dwMax, dwOut, dwIn, dwTimeout, pSecurity);
}

class AutoPipe : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        OpenSmallMap();
        Me().SetPlayerIndex(CLIENT_PLAYER_INDEX);
        AutoPlay() = KAutoPlay();
        m_nNpc = PlacePlayer(5800, 21800);
        std::strcpy(Npc[m_nNpc].m_szName, "Hero");
        // Publishes a snapshot of the freshly placed player, so a test can call State at once.
        Pass();
    }
    void TearDown() override
    {
        // Runs what the test left queued before the settings are reset. In the other order those
        // commands would change the fresh settings.
        Pass();
        AutoPlay() = KAutoPlay();
        WorldTest::TearDown();
    }

    int m_nNpc = 0;
};

TEST_F(AutoPipe, TheSnapshotReportsTheSettingsUnderTheCommandsThatSetThem)
{
    Me().Activate();
    Pass();
    const KAutoPipeSnapshot snapshot = State();
    EXPECT_EQ(snapshot.dwProcessId, Self());
    EXPECT_EQ(snapshot.nMapId, 1);
    EXPECT_EQ(snapshot.nValue11, 800) << "the fight radius";
    EXPECT_EQ(snapshot.nValue13, 75);
    EXPECT_EQ(snapshot.nValue14, 75);
    // The three bits add up to 0x301, the value the controller program prints in the last test.
    EXPECT_EQ(snapshot.dwFlags, 0x1u | 1u << 8 | 1u << 9) << "the switch, selling in town, walking the route";
    EXPECT_STREQ(snapshot.szName, "Hero");
    ASSERT_EQ(snapshot.dwEntryCount, 254u);
    struct Case
    {
        unsigned uAt, uType;
        int nIndex, nValue;
    };
    // Samples of the entry order, which is fixed: 254 entries fill positions 0 to 253. Position
    // and index need not step together, as type 213 has index 0 at 139 and index 1 at 142.
    const Case cases[] = {{0, 18, 0, 1},    {51, 69, 0, 0},   {52, 72, 0, 0},   {94, 200, 0, 0},
                          {102, 202, 0, 0}, {103, 203, 0, 0}, {138, 212, 2, 0}, {139, 213, 0, 0},
                          {142, 213, 1, 0}, {245, 217, 0, 0}, {253, 218, 3, 0}};
    for (const Case& c : cases)
    {
        const KAutoPipeSnapshotEntry& entry = snapshot.Entries[c.uAt];
        EXPECT_EQ(entry.uType, c.uType) << c.uAt;
        EXPECT_EQ(entry.nIndex, c.nIndex) << c.uAt;
        EXPECT_EQ(entry.nValue, c.nValue) << c.uAt;
    }
    EXPECT_EQ(snapshot.Entries[254].uType, 0u) << "the unused entries are zero";
}

TEST_F(AutoPipe, BeforeThePlayerEntersTheSnapshotHoldsOnlyTheProcessId)
{
    Me().m_nIndex = 0;
    Pass();
    KAutoPipeSnapshot expected{};
    expected.dwProcessId = Self();
    const KAutoPipeSnapshot snapshot = State();
    // Compares the whole structure, so a name or an entry kept from the pass in SetUp would fail
    // the test.
    EXPECT_EQ(std::memcmp(&snapshot, &expected, sizeof(snapshot)), 0);
}

TEST_F(AutoPipe, CommandsTakeEffectInTheNextPass)
{
    g_CoreShell.AutoPlaySetting(APS_SWITCH, 0, 0, 0);
    Pass();
    EXPECT_EQ(State().dwFlags & 1u, 0u);
    EXPECT_EQ(tq::AutoPipeCommand(Self(), 1, 0, 1), APM_QUEUED);
    EXPECT_EQ(State().dwFlags & 1u, 0u) << "not before the pass";
    Pass();
    EXPECT_EQ(State().dwFlags & 1u, 1u);

    EXPECT_EQ(tq::AutoPipeCommand(Self(), 203, 2, 500), APM_QUEUED);
    // The pipe's index 1 lands in slot 4 of APS_SERIES, and the key is stored as its distance from
    // APS_SERIES_KEY_FIRST, here 2. The snapshot reports it under index 1 again.
    EXPECT_EQ(tq::AutoPipeCommand(Self(), 212, 1, APS_SERIES_KEY_FIRST + 2), APM_QUEUED);
    EXPECT_EQ(tq::AutoPipeCommand(Self(), 150, 0, 1), APM_QUEUED) << "a type without a setting is taken";
    // Copied while the commands are still queued, so replaying the two settings on it must give
    // the same bytes as the pass did. That also shows type 150 changed nothing.
    const KAutoPlay before = AutoPlay();
    Pass();
    EXPECT_EQ(AutoPlay().Slot(APS_BUY_COUNT, 2), 500);
    EXPECT_EQ(AutoPlay().Slot(APS_SERIES, 4), 2);
    const KAutoPipeSnapshot snapshot = State();
    ASSERT_NE(FindEntry(snapshot, 203, 2), nullptr);
    EXPECT_EQ(FindEntry(snapshot, 203, 2)->nValue, 500);
    ASSERT_NE(FindEntry(snapshot, 212, 1), nullptr);
    EXPECT_EQ(FindEntry(snapshot, 212, 1)->nValue, 2);
    KAutoPlay expected = before;
    expected.Setting(APS_BUY_COUNT, 500, 2, 0);
    // The argument order depends on the setting: the buy count takes value then index, the series
    // takes slot then key.
    expected.Setting(APS_SERIES, 4, APS_SERIES_KEY_FIRST + 2, 0);
    EXPECT_EQ(std::memcmp(&expected, &AutoPlay(), sizeof(expected)), 0) << "nothing else changed";
}

TEST_F(AutoPipe, TheRingTakes63CommandsBetweenTwoPasses)
{
    // Sends 0 to 62, which makes 63 commands, so the next one, numbered 63, finds the ring full.
    // Type 150 has no setting behind it.
    for (int i = 0; i < AUTOPIPE_RING_SIZE - 1; ++i)
        ASSERT_EQ(tq::AutoPipeCommand(Self(), 150, i, 0), APM_QUEUED) << i;
    EXPECT_EQ(tq::AutoPipeCommand(Self(), 150, 63, 0), APM_REFUSED);
    Pass();
    EXPECT_EQ(tq::AutoPipeCommand(Self(), 150, 64, 0), APM_QUEUED);
}

TEST_F(AutoPipe, EachConnectionGetsOneReplyOrNone)
{
    const std::string command = tq::AutoPipeCommandBytes(15, 0, 1);
    const std::string state = tq::AutoPipeRequest(APM_STATE_REQUEST, "", 5);
    const std::uint32_t dwTooLong = AUTOPIPE_MAX_PAYLOAD + 1;
    const std::uint16_t wVersion1 = 1;
    struct Case
    {
        const char* pszWhat;
        std::string request;
        int nReply;   // 0 none
        size_t uPayload;
    };
    // A header with a wrong magic, version or length ends the connection without a reply. If the
    // header is good but the type or the command size is not, the answer is APM_REFUSED. A whole
    // command has 12 bytes.
    const Case cases[] = {
        {"a state request with a payload", tq::AutoPipeRequest(APM_STATE_REQUEST, std::string(10, 'x'), 7), APM_STATE,
         sizeof(KAutoPipeSnapshot)},
        {"the second form with the largest payload",
         tq::AutoPipeRequest(APM_STATE_REQUEST_2, std::string(AUTOPIPE_MAX_PAYLOAD, 'y'), 8), APM_STATE_2,
         sizeof(KAutoPipeSnapshot)},
        {"an unknown type", tq::AutoPipeRequest(9, "abc", 9), APM_REFUSED, 0},
        {"a command of 11 bytes", tq::AutoPipeRequest(APM_COMMAND, command.substr(0, 11), 10), APM_REFUSED, 0},
        {"a command of 13 bytes", tq::AutoPipeRequest(APM_COMMAND, command + "z", 11), APM_REFUSED, 0},
        {"a payload above the limit", Patched(state, 8, &dwTooLong, 4), 0, 0},
        {"another magic", Patched(state, 0, "STQB", 4), 0, 0},
        {"another version", Patched(state, 4, &wVersion1, 2), 0, 0},
    };
    for (const Case& c : cases)
    {
        tq::AutoPipeClient pipe(Self());
        ASSERT_TRUE(pipe.Send(c.request)) << c.pszWhat;
        const tq::AutoPipeReply reply = pipe.Receive();
        EXPECT_EQ(reply.bReplied, c.nReply != 0) << c.pszWhat;
        if (reply.bReplied)
        {
            KAutoPipeHeader request;
            std::memcpy(&request, c.request.data(), sizeof(request));
            EXPECT_EQ(reply.Header.wType, c.nReply) << c.pszWhat;
            EXPECT_EQ(reply.Header.dwCookie, request.dwCookie) << c.pszWhat;
            EXPECT_EQ(reply.Payload.size(), c.uPayload) << c.pszWhat;
        }
        EXPECT_FALSE(pipe.Receive().bReplied) << c.pszWhat << ": one reply per connection";
    }
    // A wrongly queued command would take effect only in a pass, so one must run before the
    // setting is checked.
    Pass();
    EXPECT_EQ(AutoPlay().Value(APS_HOURLY_BATTLE), 0) << "the short command was not queued";
}

// One client says nothing, another never reads its reply: each is dropped after a while, and the
// client waiting behind it is served.
TEST_F(AutoPipe, ASilentClientIsDroppedAndTheNextServed)
{
    for (const std::string& request : {std::string(), tq::AutoPipeRequest(APM_STATE_REQUEST, "")})
    {
        // Stays open while the next client connects, so that client can be served only if the
        // server drops this one by itself.
        tq::AutoPipeClient silent(Self());
        ASSERT_TRUE(silent.IsConnected());
        ASSERT_TRUE(request.empty() || silent.Send(request));
        tq::AutoPipeClient next(Self());
        ASSERT_TRUE(next.IsConnected()) << "the pipe is free again once the silent client is dropped";
        ASSERT_TRUE(next.Send(tq::AutoPipeRequest(APM_STATE_REQUEST, "")));
        EXPECT_EQ(next.Receive().Header.wType, APM_STATE);
        // The other client sent a valid request and may have a reply waiting, so only the one that
        // said nothing is checked.
        if (request.empty())
        {
            EXPECT_FALSE(silent.Receive().bReplied);
        }
    }
}

TEST_F(AutoPipe, AClientOfAnotherUserIsDroppedUnanswered)
{
    {
        // The inner block ends the guard before the last exchange, which needs the real check
        // back.
        SeamGuard<bool (*)(HANDLE)> otherUser(g_pfnAutoPipeClientAllowed, [](HANDLE) { return false; });
        EXPECT_FALSE(tq::AutoPipeExchange(Self(), tq::AutoPipeRequest(APM_STATE_REQUEST, "")).bReplied);
    }
    EXPECT_EQ(tq::AutoPipeCommand(Self(), 150, 0, 0), APM_QUEUED) << "this process's user is served";
}

TEST_F(AutoPipe, TheInstanceIsTheUsersOnlyOneAndATakenNameIsTriedAgain)
{
    // WatchedCreate fails only call number 1, so the count must start at zero before the hook goes
    // in.
    s_CreateWatch.nCalls = 0;
    {
        SeamGuard<KCreateNamedPipe> create(g_pfnCreateAutoPipe, &WatchedCreate);
        // The instance that serves this request was made before; the next one is watched.
        EXPECT_EQ(tq::AutoPipeCommand(Self(), 150, 0, 0), APM_QUEUED);
        // Waits for the failed creation, so the next command can be served only by an instance
        // made on a later try.
        ASSERT_EQ(WaitForSingleObject(s_CreateWatch.hCalled, 10000), WAIT_OBJECT_0);
        EXPECT_EQ(tq::AutoPipeCommand(Self(), 150, 0, 0), APM_QUEUED) << "served after the failed creation";
    }
    // The failed call and the successful one make two; the server may already have made another
    // instance for the next client.
    EXPECT_GE(s_CreateWatch.nCalls.load(), 2);
    EXPECT_EQ(s_CreateWatch.dwOpenMode, DWORD(PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED));
    EXPECT_EQ(s_CreateWatch.dwPipeMode, DWORD(PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS));
    EXPECT_TRUE(s_CreateWatch.bOwnUserOnly);
}

TEST_F(AutoPipe, TheControllerProgramShowsTheStateAndSendsCommands)
{
    const std::string pid = std::to_string(Self());
    DWORD dwExit = 0;
    const std::string state = RunController(pid + " state", &dwExit);
    EXPECT_EQ(dwExit, 0u);
    // Including the line end keeps a process id from matching the start of a longer one.
    EXPECT_NE(state.find("process " + pid + "\r\n"), std::string::npos) << state;
    EXPECT_NE(state.find("flags 0x00000301\r\n"), std::string::npos) << state;
    EXPECT_NE(state.find("name Hero\r\n"), std::string::npos) << state;
    EXPECT_NE(state.find("entry 218 3 0\r\n"), std::string::npos) << state;
    EXPECT_EQ(RunController(pid + " set 1 0 0", &dwExit), "queued\r\n");
    EXPECT_EQ(dwExit, 0u);
    Pass();
    EXPECT_EQ(AutoPlay().Value(APS_SWITCH), 0);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // output begins with the usage text. The value is missing from this command line.
    EXPECT_EQ(RunController(pid + " set 1 0", &dwExit).rfind("usage:", 0), 0u);
    EXPECT_EQ(dwExit, 2u);
}
}
