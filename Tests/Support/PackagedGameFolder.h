#pragma once

#include <gtest/gtest.h>

#include "FilePath.h"
#include "KPakList.h"

namespace tq
{
// The test program's fixture folder (TQ_FIXTURE_DIR) is the game folder, with its package list opened;
// the old root and file path come back after the test.
class PackagedGameFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_GetRootPath(m_szRoot);
        g_GetFilePath(m_szFile);
        g_SetRootPath(TQ_FIXTURE_DIR);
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
    char m_szRoot[260];
    char m_szFile[260];
};
}
