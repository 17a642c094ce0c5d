/*
 * Checks the character lock prompt: its texts, the request to lock, the password input, and a
 * button that follows the core's lock state. A click on the same button locks when the core
 * reports 0 and asks for a password when it reports 1. The last test replaces the layout with a
 * loose file to see what the prompt does when a section is absent.
 */
#include "CharacterFixture.h"

#include "FilePath.h"
#include "TestSupport.h"
#include "TextBytes.h"

namespace
{
class PlayerLock : public tq::CharacterTest
{
protected:
    static KUiPlayerLock* Open()
    {
        UiOpenWindow(UIW_PLAYER_LOCK, true);
        return KUiPlayerLock::GetIfVisible();
    }
};
}

TEST_F(PlayerLock, OpensWithTheLayoutsTextsAndLocksOrAsksForThePassword)
{
    KUiPlayerLock* pLock = Open();
    ASSERT_NE(nullptr, pLock);
    EXPECT_EQ(tq::Tcvn3(u8"Khi nhân vật bị khóa, không thể giao dịch, bày bán hay vứt bỏ vật phẩm."),
              Text(pLock->GetNoticeText()));
    EXPECT_EQ(tq::Tcvn3(u8"Nhấn nút để khóa. Muốn mở khóa cần nhập mật khẩu."), Text(pLock->GetMessageText()));
    Click(pLock, pLock->GetUnlockButton());
    EXPECT_EQ(std::vector<std::string>{"44 0 0"}, ops) << "an unlocked character is locked";

    core.SetResult(tq::CoreShellSlot::GetPlayerLockState, 1);
    Click(pLock, pLock->GetUnlockButton());
    ASSERT_NE(nullptr, KUiGetString::GetIfVisible());
    EXPECT_EQ(KUiGetString::KIND_PASSWORD, KUiGetString::GetIfVisible()->GetKind());
    // The list of operations is not emptied between the clicks, so a size of 1 means the second
    // click sent nothing more.
    EXPECT_EQ(1u, ops.size()) << "the password goes to the core from the input";

    Click(pLock, pLock->GetCloseButton());
    EXPECT_FALSE(UiIsWindowVisible(UIW_PLAYER_LOCK));
    EXPECT_NE(pLock, Open()) << "closing destroys the prompt";
}

TEST_F(PlayerLock, TheButtonFollowsTheLockStateWithinOneTick)
{
    KUiPlayerLock* pLock = Open();
    g_TickAllWindows();
    EXPECT_FALSE(pLock->GetUnlockButton()->IsButtonChecked());
    // Nothing is clicked here: the tick alone must read the new state and check the button.
    core.SetResult(tq::CoreShellSlot::GetPlayerLockState, 1);
    g_TickAllWindows();
    EXPECT_TRUE(pLock->GetUnlockButton()->IsButtonChecked());
    core.SetResult(tq::CoreShellSlot::GetPlayerLockState, 0);
    g_TickAllWindows();
    EXPECT_FALSE(pLock->GetUnlockButton()->IsButtonChecked());
}

TEST_F(PlayerLock, ALayoutWithoutItsMessageSectionGivesEmptyTexts)
{
    // The packages stay open; the layout of the scheme folder lies loose in a root of the test's own.
    tq::ScratchDir root;
    char szScheme[128] = "";
    ASSERT_TRUE(g_UiSession.GetSchemePath(szScheme, sizeof szScheme));
    std::string folder = root.Path();
    // CreateDirectoryA makes one level at a time, so each parent folder is created in turn. The
    // backslash at the start has no folder before it and is passed over.
    for (const char* p = szScheme; *p; ++p)
        if (*p == '\\' && p != szScheme)
        {
            folder = root.Path() + std::string(szScheme, size_t(p - szScheme));
            CreateDirectoryA(folder.c_str(), nullptr);
        }
    folder = root.Path() + szScheme;
    CreateDirectoryA(folder.c_str(), nullptr);
    tq::WriteWholeFile(folder + "\\UiPlayerLock.ini", "[Main]\r\nWidth=300\r\nHeight=200\r\n[List]\r\nWidth=200\r\n");
    g_SetRootPath(root.Path().c_str());
    KUiPlayerLock* pLock = Open();
    ASSERT_NE(nullptr, pLock);
    EXPECT_EQ("", Text(pLock->GetNoticeText()));
    EXPECT_EQ("", Text(pLock->GetMessageText()));
    UiCloseWindow(UIW_PLAYER_LOCK, true);
    // The root path is global, so it goes back to the game folder for the tests that follow.
    g_SetRootPath(TQ_GAME_DIR);
}
