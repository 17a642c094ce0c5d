#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "AppBoxes.h"
#include "ClientDiagnostics.h"
#include "ErrorBox.h"
#include "LooseGameFolder.h"
#include "OutputCapture.h"
#include "StartupError.h"

namespace
{
std::string Format(const char* pszText, int nCode, const char* pszSource, int nSize = 512)
{
    char szOut[512];
    Error_FormatText(pszText, nCode, pszSource, szOut, nSize);
    return szOut;
}

class ErrorBoxTest : public tq::LooseGameFolder
{
protected:
    void TearDown() override
    {
        Error_SetCode(0);
        Error_SetSource("");
        tq::LooseGameFolder::TearDown();
    }

    app::Boxes m_Boxes;
};
}

TEST(ErrorText, FillsOnlyItsOwnPlaceholders)
{
    struct
    {
        const char* pszText;
        std::string expected;
    } cases[] = {
        {"word~%s", "word\nUiInit"},
        {"%s failed (%d)", "UiInit failed (4)"},
        {"code %d", "code 4"},
        {"step %s", "step UiInit"},
        {"nothing to fill", "nothing to fill"},
        // Other directives of a settings text are no format: they print as they stand.
        {"100%% %x %n %d %s %d %s", "100%% %x %n 4 UiInit %d %s"},
        {"%", "%"},
        {"~~", "\n\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Format(c.pszText, 4, "UiInit")) << c.pszText;
    EXPECT_EQ("abc", Format("abcdef", 4, "", 4)) << "cut to the buffer";
    EXPECT_EQ(std::string(511, 'x'), Format(std::string(600, 'x').c_str(), 4, ""));
}

TEST_F(ErrorBoxTest, ShowsTheCodesTextFromTheSettingsFileAndClearsTheError)
{
    WriteGameFile("\\UI\\ErrorMsg.ini", "[Strings]\r\n4=Loi khoi dong~%s\r\nUnknown=Khong ro %d\r\n");
    Error_SetCode(4);
    Error_SetSource("UiInit");
    Error_Box();
    const auto& shown = app::Boxes::Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Loi khoi dong\nUiInit", shown[0].text);
    EXPECT_EQ("Sarnoth", shown[0].caption);
    EXPECT_EQ(unsigned(MB_ICONERROR), shown[0].style & MB_ICONMASK);
    EXPECT_EQ(0, g_nErrorCode);
    EXPECT_STREQ("", g_szErrorSource);

    Error_SetCode(6);
    Error_Box();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("Khong ro 6", shown[1].text) << "a code without a text takes the \"Unknown\" one";
}

TEST_F(ErrorBoxTest, WithoutTheSettingsFileShowsTheBuiltInText)
{
    Error_SetCode(7);
    Error_SetSource("\\settings\\chatsent.ini");
    Error_Box();
    ASSERT_EQ(1u, app::Boxes::Shown().size());
    EXPECT_EQ("Error Unknow (7 - \\settings\\chatsent.ini)", app::Boxes::Shown()[0].text);
}

TEST_F(ErrorBoxTest, NoErrorShowsNothing)
{
    Error_SetSource("KMyApp::GameInit");
    Error_Box();
    EXPECT_TRUE(app::Boxes::Shown().empty());
    EXPECT_STREQ("", g_szErrorSource);
}

TEST_F(ErrorBoxTest, WithoutARendererShowsNoBoxButTheLogKeepsTheReason)
{
    WriteGameFile("\\UI\\ErrorMsg.ini", "[Strings]\r\n5=No renderer\r\n");
    tq::Restore<bool> diagnostics(g_bDiagnostics);
    g_bDiagnostics = true;
    Error_SetCode(5);
    Error_SetSource("Represent3");
    OutputCapture output(1);
    Error_Box();
    const std::string text = output.Text();
    EXPECT_TRUE(app::Boxes::Shown().empty());
    EXPECT_EQ(5, g_nErrorCode) << "code and source stay";
    EXPECT_STREQ("Represent3", g_szErrorSource);
    EXPECT_NE(std::string::npos, text.find("Error_Box code=5 source=Represent3")) << text;
}
