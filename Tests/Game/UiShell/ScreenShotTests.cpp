/*
 * Checks where screenshots go and how they are named. One test sets the folder and reads it back.
 * The other swaps the time source for a fixed moment, takes pictures through the script line and
 * through a direct call, and compares names and system messages. The folder, time source and
 * renderer pointer are process-wide, so the steps build on each other in order.
 */
#include <windows.h>

#include <ctime>
#include <string>

#include "ScreenShot.h"
#include "Tcvn3Text.h"
#include "UiScriptFixture.h"

namespace
{
void TheThirdOfMarch(struct tm* pTime)
{
    *pTime = {};
    // tm counts years from 1900 and months from 0, so 126 and 2 give the 2026-03 of the file names
    // below.
    pTime->tm_year = 126;
    pTime->tm_mon = 2;
    pTime->tm_mday = 3;
    pTime->tm_hour = 14;
    pTime->tm_min = 5;
    pTime->tm_sec = 9;
}
}

TEST(ScreenShotFolder, AFolderKeepsOneBackslashAndAnEmptyOneIsTheDesktops)
{
    EXPECT_TRUE(g_SetScreenShotDir("D:\\Shots"));
    EXPECT_STREQ("D:\\Shots\\", g_GetScreenShotDir());
    EXPECT_TRUE(g_SetScreenShotDir("D:\\Shots\\"));
    EXPECT_STREQ("D:\\Shots\\", g_GetScreenShotDir());
    if (g_SetScreenShotDir(""))
    {
        const std::string folder = g_GetScreenShotDir();
        // The last 12 bytes are the folder's own name with a backslash on both sides; the path
        // before it depends on the machine.
        EXPECT_EQ("\\Halvek\xBD\xD8\xCD\xBC\\", folder.substr(folder.size() - 12)) << folder;
    }
    EXPECT_TRUE(g_SetScreenShotDir(std::string(300, 'a').c_str()) || !g_GetScreenShotDir()[0]);
}

TEST_F(UiScriptTest, ScreenshotsAreNamedByTheTimeAndNeverReplaceEachOther)
{
    void (*pfnSaved)(struct tm*) = g_pfnScreenShotTime;
    g_pfnScreenShotTime = &TheThirdOfMarch;
    const std::string folder = Path("shots") + "\\";
    g_SetScreenShotDir(folder.c_str());
    Run("PrintScreen()");
    static constexpr KTcvn3Text kNotSaved(u8"Không lưu được file ");
    ASSERT_EQ(1u, SystemTexts().size());
    EXPECT_EQ(kNotSaved.c_str() + folder + "2026-03-03_14-05-09.jpg", SystemTexts()[0])
        << "a failed screenshot says so";

    represent.WriteScreenshots(true);
    Run("PrintScreen()");
    // The bmp gets no suffix because the name already taken ends in .jpg. Its message becomes
    // texts[2], which is why four texts are counted below.
    EXPECT_EQ(std::string(g_SaveScreenShot(false, 80)), folder + "2026-03-03_14-05-09.bmp");
    Run("PrintScreen()");
    static constexpr KTcvn3Text kSaved(u8"File lưu tại ");
    const std::vector<std::string> texts = SystemTexts();
    ASSERT_EQ(4u, texts.size());
    EXPECT_EQ(kSaved.c_str() + folder + "2026-03-03_14-05-09.jpg", texts[1]);
    EXPECT_EQ(kSaved.c_str() + folder + "2026-03-03_14-05-09_2.jpg", texts[3]) << "the second shot of the second";
    EXPECT_TRUE(Exists("shots\\2026-03-03_14-05-09.jpg") && Exists("shots\\2026-03-03_14-05-09_2.jpg"));

    g_pRepresentShell = nullptr;
    EXPECT_STREQ("", g_SaveScreenShot(true, 100)) << "nothing without a renderer";
    g_pRepresentShell = &represent;
    g_SetScreenShotDir((std::string(140, 'x') + "\\").c_str());
    EXPECT_STREQ("", g_SaveScreenShot(true, 100)) << "a folder that leaves too little room for the name";
    EXPECT_EQ(4u, SystemTexts().size());
    g_pfnScreenShotTime = pfnSaved;
}
