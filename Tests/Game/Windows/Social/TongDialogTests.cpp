/*
 * Tests three guild dialogs: assigning a member's post, founding a guild or changing its camp, and
 * entering a text. Each is opened directly, filled and confirmed or cancelled by messages. What
 * follows goes one of two ways: a guild request, logged as text in tong, or an answer to the
 * requester, the window that waits behind the dialog. The tests check that refused input sends
 * nothing, and that a finished dialog is gone.
 */
#include "SocialFixture.h"

#include "CChatFilter.h"
#include "Social/KUiTongAssignBox.h"
#include "Social/KUiTongCreateSheet.h"
#include "Social/KUiTongGetString.h"
#include "TextBytes.h"

using tq::Tcvn3;

namespace
{
class TongDialogs : public tq::SocialTest
{
protected:
    void SetUp() override
    {
        tq::SocialTest::SetUp();
        LogTong();
        // Hidden up front, so that finding it visible later proves that the dialog brought it
        // back.
        requester.Hide();
    }
    tq::RecordingRequester requester{false};
};

TEST_F(TongDialogs, AnElderAssigningAManagerMayOnlyMakeHimAMember)
{
    KUiTongAssignBox* pBox = KUiTongAssignBox::OpenWindow();
    ASSERT_NE(nullptr, pBox);
    pBox->SetRequester(&requester);
    // The first argument is the rank of the one who assigns. Rank 2 may not make directors and Mai
    // already is a manager, so only the member list remains.
    pBox->SetMember(2, "Mai", "Hoa", KUiTongAssignBox::LIST_MANAGER, 7);
    EXPECT_EQ("Mai", Text(pBox->GetPlayerName()));
    EXPECT_EQ(Tcvn3(u8"Hiện là Đội trưởng"), Text(pBox->GetErrorBox()));
    EXPECT_FALSE(pBox->GetListButton(KUiTongAssignBox::LIST_DIRECTOR).IsEnabled()) << "by rank";
    EXPECT_FALSE(pBox->GetListButton(KUiTongAssignBox::LIST_MANAGER).IsEnabled()) << "the current list";
    EXPECT_TRUE(pBox->GetListButton(KUiTongAssignBox::LIST_MEMBER).IsEnabled());

    // Confirming without a choice asks for one and sends nothing.
    Click(*pBox, pBox->GetConfirmButton());
    EXPECT_EQ(Tcvn3(u8"Hãy chọn chức vị"), Text(pBox->GetErrorBox2()));
    EXPECT_TRUE(tong.empty());

    Click(*pBox, pBox->GetListButton(KUiTongAssignBox::LIST_MEMBER));
    EXPECT_TRUE(pBox->GetListButton(KUiTongAssignBox::LIST_MEMBER).IsButtonChecked());
    EXPECT_EQ(Tcvn3(u8"Bổ nhiệm làm Thành viên"), Text(pBox->GetErrorBox2()));
    Click(*pBox, pBox->GetConfirmButton());
    EXPECT_EQ(std::vector<std::string>{"5 1 1 0 0 0 Mai"}, tong) << "rank change from list 1 to list 0";
    EXPECT_EQ(nullptr, KUiTongAssignBox::GetIfVisible());
    EXPECT_TRUE(requester.IsVisible()) << "the guild manager comes back";

    // Ranks below elder, and unnamed members, are not taken.
    pBox = KUiTongAssignBox::OpenWindow();
    // Rank 1 is refused: the name stays empty, yet the box remains open and takes the valid call
    // that follows.
    pBox->SetMember(1, "Lan", "", KUiTongAssignBox::LIST_MEMBER, 7);
    EXPECT_EQ("", Text(pBox->GetPlayerName()));
    pBox->SetMember(3, "Lan", "", KUiTongAssignBox::LIST_MEMBER, 7);
    EXPECT_TRUE(pBox->GetListButton(KUiTongAssignBox::LIST_DIRECTOR).IsEnabled()) << "a master makes directors";
    Click(*pBox, pBox->GetCancelButton());
    EXPECT_EQ(nullptr, KUiTongAssignBox::GetIfVisible());
    // Still the one request of the first assignment; cancelling adds none.
    EXPECT_EQ(1u, tong.size());
}

TEST_F(TongDialogs, FoundingChecksTheNameFirstAndShowsTheCoresAnswer)
{
    // The filter is global and is needed for the name check, so it is set up before the sheet is
    // used and taken down at the end.
    ASSERT_TRUE(g_ChatFilter.Initialize());
    KUiTongCreateSheet* pSheet = KUiTongCreateSheet::OpenWindow();
    ASSERT_NE(nullptr, pSheet);
    pSheet->GetInput().SetText("   ", -1);
    Click(*pSheet, pSheet->GetDoneButton());
    EXPECT_EQ(Tcvn3(u8"Hãy nhập tên bang hội"), Text(pSheet->GetErrorBox())) << "the name before the camp";
    // 17 characters, two over the limit. It is refused with the same text as a blank name.
    pSheet->GetInput().SetText("Bang Demo Rat Dai", -1);
    Click(*pSheet, pSheet->GetDoneButton());
    EXPECT_EQ(Tcvn3(u8"Hãy nhập tên bang hội"), Text(pSheet->GetErrorBox())) << "more than 15 characters";
    // Trimmed to nine characters the name passes, so the complaint moves on to the missing camp.
    pSheet->GetInput().SetText(" Bang Demo ", -1);
    Click(*pSheet, pSheet->GetDoneButton());
    EXPECT_EQ(Tcvn3(u8"Hãy chọn phe phái"), Text(pSheet->GetErrorBox()));
    EXPECT_TRUE(tong.empty());

    struct Case
    {
        int nResult;
        const char* pszShown;
    };
    // The sheet fills its refusals from these requirements. Money is shown in units of ten
    // thousand: 5000000 becomes 500.
    s_Block.nRequireMn = 5000000;
    s_Block.nRequireLeadLv = 4;
    s_Block.nRequireRp = 300;
    const Case cases[] = {
        {6, u8"Bạn không đủ [500 vạn] để lập bang!"},
        {5, u8"Bạn không đủ [4 tài lãnh đạo]!"},
        {10, u8"Bạn không đủ [300 danh vọng]"},
        {7, u8"Bạn đang trong đội ngũ, không thể lập bang!"},
    };
    // The camp is chosen once; name and camp must survive the refusals, as the loop clicks only
    // the done button.
    Click(*pSheet, pSheet->GetCampButton(2));
    EXPECT_TRUE(pSheet->GetCampButton(2).IsButtonChecked());
    for (const Case& c : cases)
    {
        // A refusal code from the core keeps the sheet open with its reason, so the founder can
        // try again.
        AnswerTong(TOP_CREATE, c.nResult);
        Click(*pSheet, pSheet->GetDoneButton());
        EXPECT_EQ(Tcvn3(c.pszShown), Text(pSheet->GetErrorBox())) << c.nResult;
        EXPECT_EQ("0 Bang Demo 2", tong.back()) << "the trimmed name and the camp";
        EXPECT_TRUE(pSheet->IsVisible());
    }
    // -1 is the answer for a request that went out, and the one here that closes the sheet.
    AnswerTong(TOP_CREATE, -1);
    Click(*pSheet, pSheet->GetDoneButton());
    EXPECT_EQ(nullptr, KUiTongCreateSheet::GetIfVisible()) << "the request went out";
    g_ChatFilter.Uninitialize();
}

TEST_F(TongDialogs, TheCampChangeAnswersTheChosenCamp)
{
    KUiTongCreateSheet* pSheet = KUiTongCreateSheet::OpenWindow();
    ASSERT_NE(nullptr, pSheet);
    pSheet->SetRequester(&requester);
    // The founding sheet is reused with the name locked and the present camp, 1, disabled. The 4
    // comes back in front of the chosen camp, giving the answer "4 3".
    pSheet->SetCampChange("Bang Demo", 1, 4);
    EXPECT_EQ(Tcvn3(u8"Thay đổi Phe Phái"), Text(pSheet->GetTitle()));
    EXPECT_FALSE(pSheet->GetCampButton(1).IsEnabled());
    EXPECT_FALSE(pSheet->GetInput().IsEnabled());
    Click(*pSheet, pSheet->GetDoneButton());
    EXPECT_EQ(Tcvn3(u8"Hãy chọn phe phái"), Text(pSheet->GetErrorBox()));
    Click(*pSheet, pSheet->GetCampButton(3));
    Click(*pSheet, pSheet->GetDoneButton());
    EXPECT_EQ(std::vector<std::string>{"4 3"}, requester.answers);
    EXPECT_TRUE(requester.IsVisible());
    EXPECT_EQ(nullptr, KUiTongCreateSheet::GetIfVisible());
    EXPECT_TRUE(tong.empty()) << "the guild manager sends the change";
}

TEST_F(TongDialogs, TheTextDialogRefusesAShortTitleAndEscapeAnswersNull)
{
    tq::RecordingRequester reader(true);
    // 256 is returned with the answer so that the requester knows what was asked; 4 and 12 bound
    // the length.
    KUiTongGetString* pDialog = KUiTongGetString::OpenWindow(true, "Title", nullptr, &reader, 256, 4, 12);
    ASSERT_NE(nullptr, pDialog);
    // With its blanks the text would have five characters and pass. Trimmed it has three, below
    // the minimum of four.
    pDialog->GetInput().SetText(" abc ", -1);
    Key(*pDialog, VK_RETURN);
    EXPECT_TRUE(reader.answers.empty());
    EXPECT_TRUE(pDialog->IsVisible()) << "it stays";
    EXPECT_NE(std::string::npos, MessageBoxText().find(Tcvn3(u8"quá ngắn")));
    KUiInformation::Close();
    // In TCVN3 each letter is one byte, so this title counts seven, within the bounds.
    pDialog->GetInput().SetText(Tcvn3(u8"Lão Đại").c_str(), -1);
    Click(*pDialog, pDialog->GetOkButton());
    EXPECT_EQ(std::vector<std::string>{"256 " + Tcvn3(u8"Lão Đại")}, reader.answers);
    EXPECT_EQ(nullptr, KUiTongGetString::GetIfVisible());

    pDialog = KUiTongGetString::OpenWindow(false, "Demise", "Mai", &reader, 2, 1, 31);
    EXPECT_FALSE(pDialog->GetInput().IsEnabled());
    Key(*pDialog, VK_ESCAPE);
    // Escape answers null rather than staying silent, so the requester can tell giving up from an
    // entered text.
    EXPECT_EQ("2 null", reader.answers.back());
    EXPECT_EQ(nullptr, KUiTongGetString::GetIfVisible());
}
}
