/*
 * Checks the two ways out of the core: notifications to the front end's callback and messages to
 * the network link. Both go through global pointers that may be null, and the tests attach
 * recording doubles to see exactly what arrives. A separate test loads the logic library to prove
 * that its imports resolve.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "FakeNetClient.h"
#include "KUiSystemMessage.h"
#include "KUiNpcRef.h"
#include "MessageBuilder.h"
#include "RecordingClientCallback.h"

namespace
{
// The front-end pointers as the game program would set them, cleared again after each test.
class CoreGlobals : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The pointers lead to members of the fixture, which is destroyed after each test, so they
        // must not outlive it.
        g_pClientCallback = nullptr;
        g_pNetClient = nullptr;
    }

    tq::RecordingClientCallback m_Callback;
    tq::FakeNetClient m_Link;
};

TEST_F(CoreGlobals, NotificationReachesTheCallbackWithPointerSizedParameters)
{
    g_pClientCallback = &m_Callback;
    KUiSystemMessage message{};
    strcpy(message.szText, "Tharnel");
    message.btDataLen = sizeof(KUiNpcRef);
    KUiNpcRef other{};
    strcpy(other.szName, "Quen");
    other.uNpcId = 77;
    EXPECT_EQ(g_NotifyCoreDataChanged(CORENOTIFY_SYSTEM_MESSAGE, intptr_t(&message), intptr_t(&other)), 1);

    // A value that needs every bit of a pointer on this width.
    const intptr_t wide = sizeof(intptr_t) == 8 ? intptr_t(0x0123456789ABCDEFll) : intptr_t(0x89ABCDEF);
    // The negated value has its high bits set, so a parameter cut to 32 bits on a 64-bit build
    // would be noticed.
    EXPECT_EQ(g_NotifyCoreDataChanged(CORENOTIFY_SELECTED_NPC, wide, -wide), 1);

    auto notices = m_Callback.Notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].n, (std::vector<long long>{CORENOTIFY_SYSTEM_MESSAGE, intptr_t(&message), intptr_t(&other)}));
    EXPECT_STREQ(notices[0].As<KUiSystemMessage>(0).szText, "Tharnel");
    EXPECT_EQ(notices[0].As<KUiNpcRef>(1).uNpcId, 77u);
    EXPECT_EQ(notices[1].n, (std::vector<long long>{CORENOTIFY_SELECTED_NPC, wide, -wide}));
}

TEST_F(CoreGlobals, NotificationWithoutACallbackDoesNothing)
{
    // The recorder exists but is not attached here, so the result is 0 and its log stays empty.
    EXPECT_EQ(g_NotifyCoreDataChanged(CORENOTIFY_PLAYER_BASE_INFO, 0, 0), 0);
    EXPECT_TRUE(m_Callback.Log().All().empty());
}

TEST_F(CoreGlobals, MessageReachesTheLinkByteForByte)
{
    g_pNetClient = &m_Link;
    // A general command as the core builds it: id 126, 16, code, three values.
    std::string message = tq::MessageBuilder(126).U16(16).U16(23).I32(-1).I32(2).I32(70000).Bytes();
    // One byte of id, two 16-bit values and three 32-bit values: 1 + 4 + 12 = 17, with no padding
    // between them.
    ASSERT_EQ(message.size(), 17u);
    EXPECT_TRUE(g_SendNetMessage(message.data(), unsigned(message.size())));
    ASSERT_EQ(m_Link.Sent().size(), 1u);
    EXPECT_EQ(m_Link.Sent()[0], message);
}

TEST_F(CoreGlobals, MessageWithoutALinkOrRefusedByItIsNotSent)
{
    const char message[] = {126, 0};
    // Three ways to fail: no link at all, a length of 0 with a link attached, and a link that
    // answers with an error code.
    EXPECT_FALSE(g_SendNetMessage(message, sizeof message));
    g_pNetClient = &m_Link;
    EXPECT_FALSE(g_SendNetMessage(message, 0));
    m_Link.SetSendResult(E_FAIL);
    EXPECT_FALSE(g_SendNetMessage(message, sizeof message));
    EXPECT_TRUE(m_Link.Sent().empty());
}

TEST(LogicLibrary, LoadsWithEverythingItImports)
{
    // Windows refuses to load a DLL when one of its static imports cannot be resolved, so a plain
    // load is enough as a check.
    HMODULE logic = LoadLibraryA("Logic.dll");
    ASSERT_NE(logic, nullptr) << "error " << GetLastError();
    FreeLibrary(logic);
}
}
