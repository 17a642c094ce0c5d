/*
 * Points the global paths at a test folder and opens the package list, saving the old paths first
 * so that TearDown can put them back, even when SetUp fails.
 */
#include "SpriteLoadingFixture.h"

#include <windows.h>

#include "FilePath.h"
#include "KPakFile.h"

namespace
{
// The QR tests' key, unless a test run gives its child another one.
struct TestKeySetting
{
    TestKeySetting()
    {
        // A size of 0 means that the variable is absent; one that is already set is kept.
        if (GetEnvironmentVariableA("TQ_QR_SPRITE_KEY", nullptr, 0) == 0)
            SetEnvironmentVariableA("TQ_QR_SPRITE_KEY", TQ_TEST_QR_KEY);
    }
} s_TestKeySetting;
}

std::string FixtureFile(const std::string& name)
{
    return std::string(TQ_FIXTURE_DIR) + "\\" + name;
}

void SpriteLoadingTest::SetUp()
{
    g_GetRootPath(m_szRoot);
    g_GetFilePath(m_szFile);
    UseGameFolder(TQ_FIXTURE_DIR);
    g_SetPakFileMode(0);
    ASSERT_TRUE(m_List.Open("\\package.ini"));
}

void SpriteLoadingTest::UseGameFolder(const std::string& folder)
{
    g_SetRootPath(folder.c_str());
    g_SetFilePath("\\");
}

void SpriteLoadingTest::TearDown()
{
    m_List.Close();
    g_SetPakFileMode(0);
    g_SetRootPath(m_szRoot);
    g_SetFilePath(m_szFile);
}
