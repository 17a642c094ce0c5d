/*
 * Sends core notifications through g_DispatchCoreNotify, and friend and channel events through the
 * client callback, then checks the effects on windows, cursor, held object, login card and core.
 * The fixture's core records what it is asked. TakeHooks hands over the window events gathered
 * since it was last called, so a test calls it once to discard what its own preparation caused.
 * Many notifications carry the address of a record in p1 as an integer, and that record must exist
 * during the dispatch. Much of the state is global, so tests that change the login or the account
 * names put it back.
 */
#include <cstring>
#include <set>

#include "AutoPlayQuery.h"
#include "CoreNotify.h"
#include "CoreOperations.h"
#include "FakeClock.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KClientCallback.h"
#include "KUiNpcRef.h"
#include "KUiObject.h"
#include "KUiSystemMessage.h"
#include "LaunchGlobals.h"
#include "LoginAccess.h"
#include "NetConnectAgent.h"
#include "PlayerSheetRecords.h"
#include "RecordingNetHooks.h"
#include "ShellFixture.h"
#include "TextBytes.h"

using shell::Hide;
using shell::Open;

namespace
{
// The ids with a handler in the shell; every other id reaches no window and asks the core nothing.
const std::set<unsigned> kHandled = {1, 7, 18, 19, 20, 34, 36, 37, 41, 48, 49, 50, 64, 66, 68, 81};
}

TEST_F(ShellTest, IdsWithoutAHandlerDoNothing)
{
    // A slot is chosen beforehand so that a handler that touched the cursor would show up in the
    // check below.
    g_SwitchCursor(4);
    for (unsigned uId = 0; uId <= 96; ++uId)
    {
        // Handled ids must be skipped here: p1 is 1, and a handler that takes p1 for the address
        // of a record would read from address 1.
        if (kHandled.count(uId))
            continue;
        g_DispatchCoreNotify(uId, 1, 1);
        EXPECT_TRUE(core.Log().All().empty()) << "id " << uId << " asked the core";
        EXPECT_TRUE(TakeHooks().empty()) << "id " << uId << " reached a window";
        EXPECT_EQ(4, g_GetCursorSlot()) << "id " << uId;
        EXPECT_EQ(UIS_STOPPED, UiGetState()) << "id " << uId;
    }
}

TEST_F(ShellTest, WindowNotificationsReachTheirWindows)
{
    struct Case
    {
        unsigned                 uId;
        intptr_t                 p1, p2;
        // The windows made visible before the notification is sent; some results depend on them.
        std::vector<int>         shown;
        // The window events expected, in the order in which they must happen.
        std::vector<std::string> hooks;
    };
    // A visible shop outweighs p2: both p2 values then hide the status, item and shop windows, in
    // that order. Without a visible shop, p2 1 opens it and p2 0 sends just the one hide. For the
    // mini map, p1 1 arrives as mode 0 and p1 0 as mode -1.
    const Case cases[] = {
        {CORENOTIFY_NPC_SHOP, 0, 1, {}, {Open(UIW_SHOP, 1)}},
        {CORENOTIFY_NPC_SHOP, 0, 0, {}, {Hide(UIW_SHOP)}},
        {CORENOTIFY_NPC_SHOP, 0, 0, {UIW_SHOP}, {Hide(UIW_STATUS), Hide(UIW_ITEM), Hide(UIW_SHOP)}},
        {CORENOTIFY_NPC_SHOP, 0, 1, {UIW_SHOP}, {Hide(UIW_STATUS), Hide(UIW_ITEM), Hide(UIW_SHOP)}},
        {CORENOTIFY_NPC_SHOP_OPEN, 0, 0, {}, {Open(UIW_SHOP, 1)}},
        {CORENOTIFY_EXPAND_BAG, 0, 0, {}, {Open(UIW_EXPAND_ITEM, 1)}},
        {CORENOTIFY_EXPAND_BAG_EX, 0, 0, {}, {Open(UIW_EXPAND_ITEM, 1)}},
        {CORENOTIFY_MINIMAP, 1, 0, {}, {"map 0"}},
        {CORENOTIFY_MINIMAP, 0, 0, {}, {"map -1"}},
        {CORENOTIFY_TONG_CREATE, 0, 0, {}, {Open(UIW_TONG_CREATE_SHEET, 1)}},
        {CORENOTIFY_BATTLE_SCORE, 0, 0, {}, {Open(UIW_RANK_DATA, 1)}},
        {CORENOTIFY_GEM_BOX, 0, 0, {}, {Open(UIW_TREMBLE_ITEM, 1)}},
    };
    for (const Case& c : cases)
    {
        // Windows shown for the case before must not decide this one.
        shell::Shown().clear();
        for (int nWindow : c.shown)
            Show(UI_WINDOW(nWindow));
        g_DispatchCoreNotify(c.uId, c.p1, c.p2);
        EXPECT_EQ(c.hooks, TakeHooks()) << "id " << c.uId << " p1 " << c.p1 << " p2 " << c.p2;
    }
}

TEST_F(ShellTest, TheMouseItemAndTheCursorFollowTheCore)
{
    KUiItemLocation location = {};
    location.nGenre = UOG_ITEM;
    location.nId = 7;
    location.nWidth = 2;
    location.nHeight = 3;
    g_DispatchCoreNotify(CORENOTIFY_MOUSE_ITEM, reinterpret_cast<intptr_t>(&location), 0);
    KUiObject held = {};
    ASSERT_EQ(1, g_GetHeldObject(&held));
    EXPECT_EQ(UOG_ITEM, held.nGenre);
    EXPECT_EQ(7, held.nId);
    EXPECT_EQ(2, held.nWidth);
    EXPECT_EQ(3, held.nHeight);
    location.nGenre = UOG_NONE;
    g_DispatchCoreNotify(CORENOTIFY_MOUSE_ITEM, reinterpret_cast<intptr_t>(&location), 0);
    EXPECT_EQ(0, g_GetHeldObject(&held)) << "genre 0 only drops";
    // The hand is already empty here, so this call shows that a null record is accepted and puts
    // nothing into the hand.
    g_DispatchCoreNotify(CORENOTIFY_MOUSE_ITEM, 0, 0);
    EXPECT_EQ(0, g_GetHeldObject(&held));

    // The core takes the hand's object away, or puts one there, as a change of container 1.
    location.nGenre = UOG_ITEM;
    location.nContainer = UOC_HAND;
    // In p2, 1 stands for an object put into the container and 0 for one taken out. For the hand's
    // container the record ends up as the held object, so no mouse item notification is needed.
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&location), 1);
    ASSERT_EQ(1, g_GetHeldObject(&held));
    EXPECT_EQ(7, held.nId);
    location.nGenre = UOG_NONE;
    // The record has no genre now, as nothing is left in the hand.
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&location), 0);
    EXPECT_EQ(0, g_GetHeldObject(&held)) << "the item the core took from the hand stays on the cursor";

    g_DispatchCoreNotify(CORENOTIFY_CURSOR, 0, 5);
    EXPECT_EQ(5, g_GetCursorSlot());

    // The fake clock takes the place of g_pfnNetClock and reads 777, so the tick stored by the
    // notification can be compared exactly.
    tq::FakeClock<&g_pfnNetClock> netClock(777);
    g_DispatchCoreNotify(CORENOTIFY_LINK_ALIVE, 1, 1);
    EXPECT_EQ(777u, g_nLinkAliveTick);
}

TEST_F(ShellTest, AContainersChangeReachesTheWindowThatFilledItsEntry)
{
    // Static, so that the handler below can reach it without a capture. It keeps its contents if
    // the test runs again in the same process, hence the clearing.
    static std::vector<std::string> s_Seen;
    s_Seen.clear();
    g_SetContainerItemHandler(UOC_BAG, [](const KUiItemLocation& location, int bAdd) {
        s_Seen.push_back(std::to_string(location.nId) + " at " + std::to_string(location.nX) + "," +
                         std::to_string(location.nY) + (bAdd ? " in" : " out"));
    });
    KUiItemLocation location = {};
    location.nGenre = UOG_ITEM;
    location.nId = 12;
    location.nX = 3;
    location.nY = 4;
    // A handler is set for UOC_BAG alone, so of these four changes just the first may be recorded.
    // The values -1 and 99 must be passed over without harm as well.
    for (int nContainer : {int(UOC_BAG), int(UOC_EXTRA_BAG), -1, 99})
    {
        location.nContainer = nContainer;
        g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&location), 1);
    }
    location.nContainer = UOC_BAG;
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&location), 0);
    // The handler is still set here, so it is the null record that must keep the call from
    // reaching it.
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, 0, 1);
    // Taking the handler out keeps it from outliving the test, and the next dispatch proves that
    // the entry is really empty. Of the seven dispatches in this test, two are recorded.
    g_SetContainerItemHandler(UOC_BAG, nullptr);
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&location), 1);
    EXPECT_EQ((std::vector<std::string>{"12 at 3,4 in", "12 at 3,4 out"}), s_Seen)
        << "only the bag's entry was filled; a missing record or entry reaches nothing";
    KUiObject held = {};
    EXPECT_EQ(0, g_GetHeldObject(&held));
}

TEST_F(ShellTest, TheRoleInPlayKeepsItsFactionAndLevelOnItsSavedLoginCard)
{
    // The core reports a player named Hero, the same name as the role selected below. The new
    // faction and level come from the attribute sheet.
    KUiNpcBaseInfo me = {};
    std::snprintf(me.szName, sizeof me.szName, "Hero");
    core.AnswerGameData(GDC_NPC_BASE_INFO, me);
    KUiPlayerAttribute sheet = {};
    sheet.an[UPA_FACTION] = 3;
    sheet.an[UPA_LEVEL] = 42;
    core.AnswerGameData(GDC_PLAYER_ATTRIBUTE, sheet);
    struct Case
    {
        int  nStatus;
        bool bEnter;      // entering the world, else the core's notice of the player's base data
        int  nLevel;      // the role list's level afterwards
    };
    const Case cases[] = {
        {LOGIN_STATUS_IN_GAME, false, 42},
        {LOGIN_STATUS_IN_GAME, true, 42},
        {LOGIN_STATUS_ROLE_LIST, false, 10},   // not in the world yet: the card stays
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh login, because the card changed by the case before would
        // already hold level 42.
        g_Login = KLogin();
        KLoginTestAccess::Accept(g_Login);
        g_Login.SetRememberPassword(1);
        // The card starts with faction 1 and level 10. In the world it must change to the sheet's
        // 3 and 42; with the role list status it must keep 1 and 10.
        KLoginTestAccess::SelectRole(g_Login, "Hero", 1, 10);
        KLoginTestAccess::SetStatus(g_Login, c.nStatus);
        if (c.bEnter)
            UiOnEnterGame(0);
        else
            g_DispatchCoreNotify(CORENOTIFY_PLAYER_BASE_INFO, 0, 0);
        KLoginRoleInfo role = {};
        ASSERT_TRUE(g_Login.GetRoleInfo(0, &role));
        EXPECT_EQ(c.nLevel, role.nLevel) << "status " << c.nStatus << (c.bEnter ? " on entering" : " on the notice");
        // The expected faction follows from the expected level: 42 means that the sheet was copied
        // and the faction is 3, otherwise the card's 1 remains.
        EXPECT_EQ(c.nLevel == 42 ? 3 : 1, role.nFaction) << "status " << c.nStatus;
    }
    // The login is global, so it is replaced once more to keep the role Hero out of later tests.
    g_Login = KLogin();
}

TEST_F(ShellTest, TheAutoPlayQueriesAreAnswered)
{
    struct Case
    {
        int                      nSubCode;
        std::vector<int>         shown;
        std::vector<long long>   request;   // op, p1, p2
        std::vector<std::string> hooks;
    };
    // APQ_CLOSE_STORAGE asks the core nothing and hides the box only if it is shown.
    // APQ_CHECK_QUEST_WINDOWS answers according to the window it finds: the reward and hand-in
    // windows are reported and stay open, while a dialog is closed together with both information
    // windows. The queries ending in _OPEN answer 1 or 0 for shown or not.
    const Case cases[] = {
        {APQ_CLOSE_DIALOGS, {}, {COP_AUTOPLAY_ANSWER, 0, APA_STEP_RESET}, {}},
        {APQ_CLOSE_NPC_DIALOG, {UIW_MSG_SEL}, {COP_AUTOPLAY_ANSWER, 0, APA_STEP_RESET_B}, {Hide(UIW_MSG_SEL)}},
        {APQ_CLOSE_STORAGE, {UIW_STORE_BOX}, {}, {Hide(UIW_STORE_BOX)}},
        {APQ_CLOSE_STORAGE, {}, {}, {}},
        {APQ_CHECK_QUEST_WINDOWS, {UIW_DA_TAU}, {COP_AUTOPLAY_ANSWER, 0, APA_REWARD_SHOWN}, {}},
        {APQ_CHECK_QUEST_WINDOWS, {UIW_GIVE}, {COP_AUTOPLAY_ANSWER, 0, APA_HAND_IN_SHOWN}, {}},
        {APQ_CHECK_QUEST_WINDOWS,
         {UIW_MSG_SEL},
         {COP_AUTOPLAY_ANSWER, 0, APA_CLOSED},
         {Hide(UIW_MSG_SEL), Hide(UIW_INFORMATION1), Hide(UIW_INFORMATION2)}},
        {APQ_NPC_DIALOG_OPEN, {UIW_MSG_SEL}, {COP_AUTOPLAY_ANSWER, 1, APA_DIALOG_OPEN}, {}},
        {APQ_NPC_DIALOG_OPEN, {}, {COP_AUTOPLAY_ANSWER, 0, APA_DIALOG_OPEN}, {}},
        {APQ_REWARD_WINDOW_OPEN, {UIW_DA_TAU}, {COP_AUTOPLAY_ANSWER, 1, APA_REWARD_WINDOW_OPEN}, {}},
        {APQ_HAND_IN_WINDOW_OPEN, {}, {COP_AUTOPLAY_ANSWER, 0, APA_HAND_IN_WINDOW_OPEN}, {}},
        {APQ_SHOP_OPEN, {UIW_SHOP}, {COP_AUTOPLAY_ANSWER, 1, APA_SHOP_OPEN}, {}},
        {APQ_STORAGE_OPEN, {UIW_STORE_BOX}, {COP_AUTOPLAY_ANSWER, 1, APA_STORAGE_OPEN}, {}},
        {APQ_HAND_IN_CONTENT, {}, {COP_AUTOPLAY_ANSWER, 3, APA_GIVE_CONTENT}, {}},
        {APQ_CONFIRM_HAND_IN, {}, {COP_TRACKER_1, 1, 0}, {}},
    };
    // The core counts 3 items in the give box, and this number must come back as p1 of the
    // APA_GIVE_CONTENT answer.
    core.AnswerGameData(GDC_GIVE_BOX_ITEMS, [](void*, intptr_t, int) { return 3; });
    for (const Case& c : cases)
    {
        shell::Shown().clear();
        for (int nWindow : c.shown)
            Show(UI_WINDOW(nWindow));
        // Requests made while the windows were being shown must not be counted for the query.
        core.Clear();
        g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_QUERY, 0, c.nSubCode);
        const auto requests = Requests();
        std::vector<long long> made;
        // Only the first three numbers, op, p1 and p2, are compared. With no request, or more than
        // one, the list stays empty; the count check below tells these two apart.
        if (requests.size() == 1)
            made.assign(requests[0].n.begin(), requests[0].n.begin() + 3);
        EXPECT_EQ(c.request.empty() ? 0u : 1u, requests.size()) << "sub-code " << c.nSubCode;
        EXPECT_EQ(c.request, made) << "sub-code " << c.nSubCode;
        EXPECT_EQ(c.hooks, TakeHooks()) << "sub-code " << c.nSubCode;
    }
    // This comes last because the cases above need the core. The same sub-code was answered in the
    // first case, so the missing core is the only difference.
    g_pCoreShell = nullptr;
    g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_QUERY, 0, APQ_CLOSE_DIALOGS);
    EXPECT_TRUE(TakeHooks().empty()) << "only with a core";
}

TEST_F(ShellTest, ReturnToLoginClosesTheWorldOpensTheStartScreenAndStops)
{
    UiStart();
    UiStartGame();
    // Starting the shell and the game opens windows and asks the core too. Both records are
    // emptied so that the first request and the last window event below belong to the
    // notification.
    TakeHooks();
    core.Clear();
    g_DispatchCoreNotify(CORENOTIFY_RETURN_TO_LOGIN, 0, 0);
    // Stops the test here if nothing was asked, since the next line reads the first request.
    ASSERT_FALSE(Requests().empty());
    EXPECT_EQ(COP_CLOSE_WORLD, Requests()[0].n[0]);
    EXPECT_EQ(Open(UIW_INIT, 1), TakeHooks().back()) << "the start screen with its music, without its sound";
    EXPECT_EQ(UIS_STOPPED, UiGetState()) << "the application ends at its next logic frame";

    UiStart();
    UiStartGame();
    TakeHooks();
    // The buffers take their sizes from the global arrays, so memcpy saves and restores them
    // whole, whatever follows the terminating zero. This keeps a change made during the reconnect
    // out of later tests.
    char account[sizeof g_AccountName], password[sizeof g_PasswordMD5], role[sizeof g_RoleName];
    std::memcpy(account, g_AccountName, sizeof account);
    std::memcpy(password, g_PasswordMD5, sizeof password);
    std::memcpy(role, g_RoleName, sizeof role);
    // Cleared first, so that the 1 found after the dispatch can only have been set by it.
    g_bAutoLogin = 0;
    g_DispatchCoreNotify(CORENOTIFY_RECONNECT, 0, 0);
    EXPECT_EQ(Open(UIW_INIT, 1), TakeHooks().back());
    EXPECT_EQ(UIS_FRONT_SCREENS, UiGetState()) << "a kick leaves the game to the start screen";
    EXPECT_EQ(1, g_bAutoLogin) << "the login is kept for the automatic login";
    // The flag is global; left at 1 it would still ask for an automatic login in later tests.
    g_bAutoLogin = 0;
    std::memcpy(g_AccountName, account, sizeof account);
    std::memcpy(g_PasswordMD5, password, sizeof password);
    std::memcpy(g_RoleName, role, sizeof role);
}

TEST_F(ShellTest, EnteringTheGameNamesTheAccountToTheCoreAndTheTransactionTracker)
{
    // The recorder has to exist before the dispatch, as it cannot catch calls made earlier.
    tq::RecordingNetHooks net;
    // An arbitrary id, which must arrive unchanged as the first number of the transaction session.
    core.AnswerGameData(GDC_PLAYER_ID, [](void*, intptr_t, int) { return 5012; });
    g_DispatchCoreNotify(CORENOTIFY_ENTERED_GAME, 0, 0);
    const auto names = core.Calls(tq::CoreShellSlot::SetAccountName);
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ(std::string(g_AccountName), names[0].s[0]);
    const auto sessions = net.Calls(tq::NetHook::SetTransactionSession);
    ASSERT_EQ(1u, sessions.size());
    EXPECT_EQ((std::vector<std::string>{g_AccountName, g_RoleName}), sessions[0].s);
    EXPECT_EQ(5012, sessions[0].n[0]) << "the player's key is its server id";
}

namespace
{
// Keeps the system messages the friend events raise through the callback's own notification.
class MessageKeeper : public KClientCallback
{
public:
    void OnCoreNotify(unsigned uId, intptr_t p1, intptr_t p2) override
    {
        // ASSERT_EQ returns from this function on a mismatch, so p1 is not read as a system
        // message when another id arrives.
        ASSERT_EQ(unsigned(CORENOTIFY_SYSTEM_MESSAGE), uId);
        messages.push_back(*reinterpret_cast<const KUiSystemMessage*>(p1));
        // Both records are copied, because the caller's addresses need not stay valid after the
        // call. A message without extra data adds a zeroed entry, so that refs and messages keep
        // the same indexes.
        refs.push_back(p2 ? *reinterpret_cast<const KUiNpcRef*>(p2) : KUiNpcRef{});
    }
    std::vector<KUiSystemMessage> messages;
    std::vector<KUiNpcRef>        refs;
};
}

TEST_F(ShellTest, FriendEventsRaiseSystemMessages)
{
    MessageKeeper keeper;
    // Seven events leave five messages. The invitation without a name and the result 3 raise none,
    // so the messages belong to An, Binh, Chi, Dung and Giang in this order. Result 0 means added,
    // 1 refused and 2 failed.
    keeper.OnFriendInvite("An");
    keeper.OnFriendInvite("");
    keeper.OnFriendAddResult("Binh", 0);
    keeper.OnFriendAddResult("Chi", 1);
    keeper.OnFriendAddResult("Dung", 2);
    keeper.OnFriendAddResult("Em", 3);
    keeper.OnFriendRemoved("Giang");
    ASSERT_EQ(5u, keeper.messages.size());
    // The literals are UTF-8, while the messages hold TCVN3 bytes, so the expected text is
    // converted before it is compared.
    EXPECT_EQ(tq::Tcvn3(u8"[An] xin phép gia nhập bằng hữu"), keeper.messages[0].szText);
    EXPECT_EQ(4, keeper.messages[0].btCategory);
    EXPECT_EQ(SMK_FRIEND_REQUEST, keeper.messages[0].btKind);
    EXPECT_EQ(3, keeper.messages[0].btPriority);
    // The message states the size of the extra record that goes along in p2. That record has the
    // inviter's name but the index -1, since the event gives only a name.
    EXPECT_EQ(sizeof(KUiNpcRef), keeper.messages[0].btDataLen);
    EXPECT_STREQ("An", keeper.refs[0].szName);
    EXPECT_EQ(-1, keeper.refs[0].nNpcIndex);
    EXPECT_EQ(tq::Tcvn3(u8"Thêm [Binh] vào danh sách bằng hữu thành công"), keeper.messages[1].szText);
    EXPECT_EQ(SMK_WHISPER_OFFER, keeper.messages[1].btKind);
    EXPECT_EQ(2, keeper.messages[1].btPriority);
    EXPECT_EQ(tq::Tcvn3(u8"[Chi] từ chối yêu cầu kết bạn"), keeper.messages[2].szText);
    // The OR of the three fields is 0 only if each of them is 0: a refusal has no category, kind
    // or extra data.
    EXPECT_EQ(0, keeper.messages[2].btCategory | keeper.messages[2].btKind | keeper.messages[2].btDataLen);
    EXPECT_EQ(tq::Tcvn3(u8"Thêm [Dung] vào danh sách bằng hữu thất bại"), keeper.messages[3].szText);
    EXPECT_EQ(tq::Tcvn3(u8"[Giang] cùng Bạn hủy bỏ quan hệ"), keeper.messages[4].szText);
}

TEST_F(ShellTest, AListEntryOnChannelMinusFourGoesToTheCoreAndLongTextsAreDropped)
{
    // The length 5 is that of "3;Lan". The text reaches the core as a scene operation, not as a
    // line of chat.
    g_ClientCallback.OnChannelMessage(-4, "x", "3;Lan", 5, nullptr, 0, 1);
    const auto calls = core.Calls(tq::CoreShellSlot::SceneOperation);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(SOP_LIST_ENTRY, calls[0].n[0]);
    core.Clear();
    // The text is still five bytes long; only the stated length has grown. A length equal to the
    // limit is already too long and must be refused before that many bytes are read.
    g_ClientCallback.OnChannelMessage(-4, "x", "3;Lan", CHAT_TEXT_LIMIT, nullptr, 0, 1);
    // The length is valid again here, so it is the 0 in the last argument that makes the entry be
    // dropped.
    g_ClientCallback.OnChannelMessage(-4, "x", "3;Lan", 5, nullptr, 0, 0);
    EXPECT_TRUE(core.Log().All().empty());
}

// A system message of the core goes to the message centre with its extra data.
TEST_F(ShellTest, SystemMessagesGoToTheMessageCentre)
{
    tq::RecordingNetHooks hooks;
    KUiSystemMessage message = {};
    std::strcpy(message.szText, "Hi");
    message.btCategory = 2;
    KUiNpcRef who = {};
    // Both addresses are those of local records, which is enough because the dispatch reads them
    // before it returns.
    g_DispatchCoreNotify(CORENOTIFY_SYSTEM_MESSAGE, reinterpret_cast<intptr_t>(&message), reinterpret_cast<intptr_t>(&who));
    const auto calls = hooks.Calls(tq::NetHook::AddSystemMessage);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(1, calls[0].n[0]) << "the extra data goes along";
    EXPECT_STREQ("Hi", calls[0].As<KUiSystemMessage>().szText);
}
