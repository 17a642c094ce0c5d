// Two game clients in one Wine prefix: this test program and a child of it, each with a window of
// the game's class. A command posted by one reaches the other and not itself, the shared record
// carries the sender's place without its account, and a page's settings are copied from the
// sender's file only when its window is a game window titled with a user folder's name.
#include "AutoPlayFixture.h"

#include <utility>

#include "ChildTest.h"
#include "ClientLink.h"

namespace tq
{
namespace
{
using Commands = std::vector<std::pair<long long, long long>>;

// RunReceiver sets both variables for the child, and Variable reads them back there: the parent's
// folder under one, its process id under the other.
const char kRootVariable[] = "TQ_LINK_ROOT";
const char kSenderVariable[] = "TQ_LINK_SENDER";

// A visible top-level window of the game's class that keeps the commands it is sent.
class GameWindow
{
public:
    explicit GameWindow(const char* pszTitle)
    {
        // The static initializer registers the class once per process; later windows reuse the
        // atom, because registering the same class name again would fail.
        static const ATOM s_class = [] {
            WNDCLASSA type = {};
            type.lpfnWndProc = &GameWindow::Proc;
            type.hInstance = GetModuleHandleA(nullptr);
            type.lpszClassName = CLIENT_WINDOW_CLASS;
            return RegisterClassA(&type);
        }();
        // Neither a parent nor an owner is given, which makes this a top-level window like a
        // client's own.
        m_hWnd = CreateWindowExA(0, MAKEINTATOM(s_class), pszTitle, WS_OVERLAPPED, 0, 0, 120, 80, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        // The list is shared by all windows of the process, so each new window starts it empty and
        // no command kept for an earlier window is counted.
        Received().clear();
    }
    ~GameWindow() { DestroyWindow(m_hWnd); }
    HWND Handle() const { return m_hWnd; }
    // The commands that arrived so far, the queue emptied first.
    static Commands Take()
    {
        MSG msg;
        // The null window handle takes the messages of every window of the calling thread without
        // waiting, so Take has to run on the thread that created the window. Dispatching is what
        // brings a posted command to Proc.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Commands taken;
        // The swap leaves the shared list empty, so the next Take returns only what arrived after
        // this one.
        taken.swap(Received());
        return taken;
    }

private:
    static Commands& Received()
    {
        // The window procedure is static and has no object to store into, hence one list per
        // process.
        static Commands s_received;
        return s_received;
    }
    static LRESULT CALLBACK Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        if (uMsg == CLIENT_LINK_MESSAGE)
            Received().emplace_back(static_cast<long long>(wParam), static_cast<long long>(lParam));
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }

    HWND m_hWnd;
};

std::string Variable(const char* pszName)
{
    // The buffer starts empty, so a variable that is not set reads as an empty string.
    char sz[MAX_PATH] = "";
    GetEnvironmentVariableA(pszName, sz, sizeof sz);
    return sz;
}

// The settings of a client whose Dã Tẩu, recovery and activities keys differ from the defaults.
const char kSenderSettings[] = "[AutoPlay]\r\nDaTau_TrangBi=0\r\nDaTau_KinhNghiem=0\r\nLifeCK=0\r\nAutoBaoDanhCK=1\r\n";

class ClientLinkTest : public AutoPlayTest
{
protected:
    // A receiver in the child: the window over the parent's folder and its user "tester".
    KUiAutoPlay* ReceiverOverParentFolder()
    {
        // The order matters: the windows go first, then the root and the user change, and Loaded
        // comes last so that the window it returns works on the parent's folder.
        g_UiSession.CloseAll();
        g_SetRootPath(Variable(kRootVariable).c_str());
        g_UiSession.SetUserName("tester");
        return Loaded();
    }
    // The parent's process id as the child received it. std::stoul throws when the variable is
    // missing, so this works only in a child started by RunReceiver.
    static unsigned long Sender() { return std::stoul(Variable(kSenderVariable)); }
    std::string ReceiverKey(const char* pszKey) const
    {
        char sz[32] = "";
        // The default "?" tells a key that was never written from a stored "0" or "1";
        // CopiesNothing relies on it.
        GetPrivateProfileStringA("AutoPlay", pszKey, "?", sz, sizeof sz,
                                 (Variable(kRootVariable) + "\\UserData\\tester\\UiAutoConfig.ini").c_str());
        return sz;
    }
    ChildResult RunReceiver(const char* pszTest)
    {
        // The parent itself is the sender here, so the window under test has to exist in this
        // process until the child has exited.
        return RunChild(pszTest, {{kRootVariable, Root()}, {kSenderVariable, std::to_string(GetCurrentProcessId())}});
    }
};
}

TQ_CHILD_TEST(ClientLinkChild, PostsAutoOn)
{
    // The child has a game window of its own, so a post that did not leave out the sender would
    // reach this window and be found by Take.
    GameWindow own("acc2");
    KUiAutoPlay::PostToOtherClients(3, 0);
    EXPECT_TRUE(GameWindow::Take().empty()) << "the sender's own window";
}

TEST(ClientLink, ACommandReachesTheOtherClientAndNotTheSender)
{
    // The window is created before the child runs; the posted command then waits in this thread's
    // queue until Take pumps it.
    GameWindow window("acc1");
    const ChildResult child = RunChild("ClientLinkChild.PostsAutoOn");
    // A failed expectation in the child shows here only as an exit code other than 0.
    EXPECT_EQ(0u, child.exitCode);
    // The whole list is compared, so a command delivered twice would fail as well as a lost one.
    EXPECT_EQ((Commands{{3, 0}}), GameWindow::Take());
}

TQ_CHILD_TEST(ClientLinkChild, ReadsTheSharedRecord)
{
    // The mapping is opened and not created, so this succeeds only while the parent that wrote the
    // record still holds it.
    HANDLE hMapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, CLIENT_SHARED_RECORD);
    ASSERT_NE(nullptr, hMapping);
    const auto* pView = static_cast<const unsigned char*>(MapViewOfFile(hMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(nullptr, pView);
    MEMORY_BASIC_INFORMATION region = {};
    VirtualQuery(pView, &region, sizeof region);
    // VirtualQuery counts in whole pages, so the size can only be checked as a lower bound.
    EXPECT_GE(region.RegionSize, 228u);
    KUiPlayerBaseInfo record;
    std::memcpy(&record, pView, sizeof record);
    // Built with a length, the string holds all 32 bytes and does not stop at the first zero, so
    // no remnant of the account may follow a terminator.
    EXPECT_EQ(std::string(32, '\0'), std::string(record.szAccount, 32)) << "the account stays with its client";
    EXPECT_EQ(std::string("Hero"), record.szRoleName);
    EXPECT_EQ(53, record.nMapId);
    EXPECT_EQ(1600, record.nX);
    EXPECT_EQ(3200, record.nY);
    UnmapViewOfFile(pView);
    CloseHandle(hMapping);
}

TEST_F(ClientLinkTest, TheSharedRecordCarriesTheSendersPlaceWithoutItsAccount)
{
    core.SetAnswer(CoreShellSlot::SceneOperation, [](const RecordedCall& call) {
        // Only the base info request with a buffer is answered; other scene operations return 0
        // and write nothing.
        if (call.n[0] != SOP_PLAYER_BASE_INFO || !call.n[1])
            return 0;
        auto* pInfo = reinterpret_cast<KUiPlayerBaseInfo*>(call.n[1]);
        // The account is filled in on purpose: the child's check for 32 zero bytes proves
        // something only if the core did supply one.
        std::strcpy(pInfo->szAccount, "acc1");
        std::strcpy(pInfo->szRoleName, "Hero");
        pInfo->nMapId = 53;
        pInfo->nX = 1600;
        pInfo->nY = 3200;
        return 0;
    });
    // The record has to be written before the child starts, and this process stays alive while the
    // child reads it.
    EXPECT_NE(0, KUiAutoPlay::WriteSharedMemory());
    EXPECT_EQ(0u, RunChild("ClientLinkChild.ReadsTheSharedRecord").exitCode);
}

TQ_CHILD_TEST_F(ClientLinkTest, CopiesTheDaTauPage)
{
    // The window is loaded before the copy, so the test covers both the open page and the saved
    // file.
    KUiAutoPlay* pWindow = ReceiverOverParentFolder();
    KUiAutoPlay::CopySettingsFromClient(CSK_DA_TAU, Sender());
    // The sender's file has DaTau_TrangBi=0, while the box is checked when that key is absent, as
    // CopiesNothing shows.
    EXPECT_FALSE(pWindow->GetDaTau()->GetCheck(KUiAutoDaTau::C_EQUIPMENT)->IsButtonChecked());
    EXPECT_EQ("0", ReceiverKey("DaTau_TrangBi")) << "saved in the receiver's file";
    EXPECT_EQ("0", ReceiverKey("DaTau_KinhNghiem"));
    EXPECT_EQ("1", ReceiverKey("LifeCK")) << "the other pages keep their values";
    EXPECT_EQ("0", ReceiverKey("AutoBaoDanhCK"));
}

TQ_CHILD_TEST_F(ClientLinkTest, CopiesNothing)
{
    KUiAutoPlay* pWindow = ReceiverOverParentFolder();
    KUiAutoPlay::CopySettingsFromClient(CSK_DA_TAU, Sender());
    EXPECT_TRUE(pWindow->GetDaTau()->GetCheck(KUiAutoDaTau::C_EQUIPMENT)->IsButtonChecked());
    EXPECT_EQ("?", ReceiverKey("DaTau_TrangBi")) << "nothing saved";
}

TEST_F(ClientLinkTest, APageIsCopiedFromTheSendersFileOnlyForAGameWindowTitledWithAUserFolder)
{
    // LifeCK and AutoBaoDanhCK are the opposite of the sender's values, so a copy that took more
    // than the requested page would show in either key.
    WriteConfig("[AutoPlay]\r\nLifeCK=1\r\nAutoBaoDanhCK=0\r\n");
    WriteFileBelow(Root(), "UserData\\acc1\\UiAutoConfig.ini", kSenderSettings);
    // "\UserData\..\x" would leave the user folders.
    WriteFileBelow(Root(), "x\\UiAutoConfig.ini", kSenderSettings);
    {
        // The block destroys this window before the next case, which leaves one candidate sender
        // window at a time.
        GameWindow sender("acc1");
        EXPECT_EQ(0u, RunReceiver("ClientLinkTest.CopiesTheDaTauPage").exitCode);
    }
    {
        // The previous child saved Dã Tẩu keys into this file; it is written anew because
        // CopiesNothing expects them to be absent.
        WriteConfig("[AutoPlay]\r\nLifeCK=1\r\n");
        // The settings file this title would lead to does exist, so the copy must fail because of
        // the title and not for want of a file.
        GameWindow sender("..\\x");
        EXPECT_EQ(0u, RunReceiver("ClientLinkTest.CopiesNothing").exitCode);
    }
    {
        // A window of another class is not a game client's.
        WriteConfig("[AutoPlay]\r\nLifeCK=1\r\n");
        // The title and the process are those of a valid sender; only the class differs.
        HWND hOther = CreateWindowExA(0, "STATIC", "acc1", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                      nullptr, nullptr);
        EXPECT_EQ(0u, RunReceiver("ClientLinkTest.CopiesNothing").exitCode);
        DestroyWindow(hOther);
    }
}

TQ_CHILD_TEST_F(ClientLinkTest, SyncsTheActivitiesPage)
{
    KUiAutoHoatDong* pPage = Loaded()->GetHoatDong();
    // No receiver is needed in this process: the parent's window gets the command and checks it.
    Click(pPage, pPage->GetSyncButton());
}

TQ_CHILD_TEST_F(ClientLinkTest, CopiesTheActivitiesAndTheRecoveryPages)
{
    KUiAutoPlay* pWindow = ReceiverOverParentFolder();
    KUiAutoPlay::CopySettingsFromClient(CSK_HOAT_DONG, Sender());
    EXPECT_TRUE(pWindow->GetHoatDong()->GetCheck(KUiAutoHoatDong::C_SIGN_UPS)->IsButtonChecked());
    EXPECT_EQ("1", ReceiverKey("AutoBaoDanhCK"));
    // This has to be checked before the recovery copy below, which turns the key to 0.
    EXPECT_EQ("1", ReceiverKey("LifeCK")) << "the recovery page is not the activities page";
    KUiAutoPlay::CopySettingsFromClient(CSK_RECOVERY, Sender());
    EXPECT_FALSE(pWindow->GetRecovery()->GetCheck(KUiRecovery::C_LIFE)->IsButtonChecked());
    EXPECT_EQ("0", ReceiverKey("LifeCK"));
}

TEST_F(ClientLinkTest, TheActivitiesPageSyncsWithAKindOfItsOwn)
{
    {
        // The block ends before the "acc1" window is created; with both alive, this process would
        // have two game windows with different titles.
        GameWindow receiver("acc2");
        const ChildResult child = RunChild("ClientLinkTest.SyncsTheActivitiesPage");
        EXPECT_EQ(0u, child.exitCode);
        // The second value is the sender's process id, the same thing a receiver hands to
        // CopySettingsFromClient.
        EXPECT_EQ((Commands{{CSK_HOAT_DONG, static_cast<long long>(child.processId)}}), GameWindow::Take());
    }
    WriteFileBelow(Root(), "UserData\\acc1\\UiAutoConfig.ini", kSenderSettings);
    GameWindow sender("acc1");
    EXPECT_EQ(0u, RunReceiver("ClientLinkTest.CopiesTheActivitiesAndTheRecoveryPages").exitCode);
}
}
