#pragma once

#include <gtest/gtest.h>

#include "FilePath.h"
#include "KPakList.h"

namespace tq
{
// A game folder as the root path, with its package list opened; the old root and file path come
// back after the test.
class GameFolderTest : public ::testing::Test
{
protected:
    explicit GameFolderTest(const char* folder) : m_folder(folder) {}

    void SetUp() override
    {
        g_GetRootPath(m_szRoot);
        g_GetFilePath(m_szFile);
        g_SetRootPath(m_folder);
        g_SetFilePath("\\");
        ASSERT_TRUE(m_List.Open("\\package.ini"));
    }
    void TearDown() override
    {
        m_List.Close();
        g_SetRootPath(m_szRoot);
        g_SetFilePath(m_szFile);
    }

    KPakList m_List;

private:
    const char* m_folder;
    char m_szRoot[260];
    char m_szFile[260];
};

// The generated folder's QR pictures open with the demo world's key (the setting
// TQ_QR_SPRITE_KEY), unless the run names one of its own. The engine reads it once, on first use.
void UseDemoQrSpriteKey();

// The game folder the build generates (Tools/GameData/GameFolder).
class GeneratedGameFolder : public GameFolderTest
{
protected:
    GeneratedGameFolder() : GameFolderTest(TQ_GAME_DIR) { UseDemoQrSpriteKey(); }
};
}
