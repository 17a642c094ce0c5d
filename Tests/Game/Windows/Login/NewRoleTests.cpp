/*
 * Follows a new role from the choice of its home town to the request the gateway receives, and
 * checks the list the towns are read from. The NewRole tests log in to an empty role list, choose
 * a town with keys and work on the window that this opens. The town's id travels in the role's
 * nLevel and leaves as the request's "home" field. A refused name ends in a connect dialog
 * instead, recorded by the hooks. The list tests need no login: they write their own settings file
 * and open the town window on it.
 */
#include "LoginScreenFixture.h"

#include "LooseGameFolder.h"

namespace
{
using tq::NetHook;
using tq::ScriptedServers;

class NewRole : public tq::LoginScreenTest
{
protected:
    // The login at its empty role list and the new-role window opened from the home-town window's
    // entry of that index.
    KUiNewPlayer* OpenFromPlace(int nPlace, const std::string& options = "permit=silent")
    {
        // Without roles the login comes to rest at its role list, the status from which these
        // tests create one.
        EXPECT_TRUE(LogIn("", options, LOGIN_STATUS_ROLE_LIST));
        // With -1 the first town is selected, so nPlace presses of Down reach that index: 1 press
        // selects the second town.
        KUiSelNativePlace* pPlaces = KUiSelNativePlace::OpenWindow(-1);
        for (int i = 0; i < nPlace; ++i)
            Key(pPlaces, VK_DOWN);
        Key(pPlaces, VK_RETURN);
        EXPECT_FALSE(pPlaces->IsVisible());
        // Drops the calls made by the login, so ConnectDialogs holds only what the test itself
        // causes.
        hooks.Clear();
        return KUiNewPlayer::GetIfVisible();
    }
    static KWndButton* Button(KWndWindow* pWnd, const char* sprite)
    {
        return tq::ChildShowing<KWndButton>(pWnd, sprite);
    }
    // The two sex buttons, the ones that show a role preview.
    static std::vector<KWndButton*> SexButtons(KWndWindow* pWnd)
    {
        // The order is that of the window's children: index 0 is male, 1 female. The series
        // buttons' "seriesbtn_" files do not contain the searched part.
        std::vector<KWndButton*> buttons;
        for (KWndWindow* pChild = pWnd->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            if (auto* pButton = dynamic_cast<KWndButton*>(pChild))
                if (std::string(pButton->GetImageFile()).find("\\role_") != std::string::npos)
                    buttons.push_back(pButton);
        return buttons;
    }
    static void TypeName(KWndWindow* pWnd, const std::string& name)
    {
        KWndEdit* pEdit = tq::FirstChildOf<KWndEdit>(pWnd);
        ASSERT_NE(pEdit, nullptr);
        pEdit->SetText(name.c_str(), static_cast<int>(name.size()));
    }
};

TEST_F(NewRole, NamesAreChecked)
{
    // The text is the number the connect dialog gets for a refused name; 0 means the name is
    // accepted.
    struct Case { const char* name; int text; };
    // Six to 15 bytes pass, while 5 and 16 give 18. A blank or punctuation gives 46; the tab,
    // 0x7f, 0x80 and the filtered word give 17.
    const Case cases[] = {
        {"Aranel", 0},
        {"Abcdefghijklmno", 0},            // 15 characters, the longest the field holds
        {"Ara nel", 46},                   // the blank is forbidden
        {"Ara-nel", 46},
        {"Aranel!", 46},
        {"Ara\tnel", 17},
        {"Aranel\x7f", 17},
        {"Aranel\x80", 17},
        {"Ab[gm]cd", 17},                  // the chat filter's word
        {"Abcde", 18},
        {"Abcdefghijklmnop", 18},          // 16 do not fit with the terminator
        {"", 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, KUiNewPlayer::CheckName(c.name)) << '"' << c.name << '"';
    // TCVN3 writes its accented letters as single bytes above 0x7f, so high bytes as such must not
    // be refused.
    EXPECT_EQ(0, KUiNewPlayer::CheckName(tq::Tcvn3(u8"Thiênvũ").c_str())) << "TCVN3 letters are allowed";
}

// The home town chosen in the list goes to the gateway with the new role.
TEST_F(NewRole, TheChosenHomeTownIsRequested)
{
    // The server keeps silent on the new role, so the login stays at LOGIN_STATUS_CREATING_ROLE
    // for the last check.
    KUiNewPlayer* pWnd = OpenFromPlace(1, "permit=silent new-role=silent");
    ASSERT_NE(pWnd, nullptr);
    EXPECT_EQ(2, pWnd->GetRole().nLevel) << "the second town's id";
    // The series must come before the sex: a series change sets the sex back to 0, and the request
    // would then carry 0 instead of 1.
    Click(pWnd, Button(pWnd, "seriesbtn_water.spr"));
    pWnd->SetSex(1);
    TypeName(pWnd, "Thienvu");
    Key(pWnd, VK_RETURN);
    // Read from the servers' side, so the fields checked are those that really crossed the
    // connection.
    const std::string request = servers.WaitFor("recv 69 new-role");
    EXPECT_EQ("2", ScriptedServers::Field(request, "home")) << request;
    EXPECT_EQ("Thienvu", ScriptedServers::Field(request, "role"));
    EXPECT_EQ("1", ScriptedServers::Field(request, "sex"));
    EXPECT_EQ("2", ScriptedServers::Field(request, "series"));
    EXPECT_EQ((std::vector<std::vector<long long>>{{8, LOGIN_STATUS_IN_GAME, 2}}), ConnectDialogs());
    EXPECT_FALSE(pWnd->IsVisible());
    EXPECT_EQ(LOGIN_STATUS_CREATING_ROLE, g_Login.GetStatus());
}

// A refused name sends nothing: the connect dialog shows why and its ending brings the window
// back with the same home town.
TEST_F(NewRole, ARefusedNameSendsNothing)
{
    KUiNewPlayer* pWnd = OpenFromPlace(2);
    ASSERT_NE(pWnd, nullptr);
    // Three characters are too few, so the dialog gets text 18, as CheckName gives for "Abcde".
    TypeName(pWnd, "Abc");
    Click(pWnd, Button(pWnd, "btn_ok.spr"));
    // The 53 is handed back to OpenWindow when the dialog ends. The hooks only record the dialog,
    // so the test makes that call itself below.
    EXPECT_EQ((std::vector<std::vector<long long>>{{18, CONNECT_END_NEW_ROLE, 53}}), ConnectDialogs());
    EXPECT_FALSE(pWnd->IsVisible());
    EXPECT_EQ(LOGIN_STATUS_ROLE_LIST, g_Login.GetStatus());
    EXPECT_EQ(0, servers.Count("recv 69"));
    // Esc goes back to the home towns with that town selected.
    KUiNewPlayer::OpenWindow(53);
    // The pointer still serves here: the refusal hid the window, and opening it again shows the
    // same object.
    Key(pWnd, VK_ESCAPE);
    KUiSelNativePlace* pPlaces = KUiSelNativePlace::GetIfVisible();
    ASSERT_NE(pPlaces, nullptr);
    EXPECT_EQ(2, pPlaces->GetSelected());
}

TEST_F(NewRole, ASeriesChangeResetsTheSexToMale)
{
    KUiNewPlayer* pWnd = OpenFromPlace(0);
    ASSERT_NE(pWnd, nullptr);
    Click(pWnd, SexButtons(pWnd).at(1));
    EXPECT_EQ(1, pWnd->GetRole().Sex);
    auto sexes = SexButtons(pWnd);
    EXPECT_FALSE(sexes[0]->IsButtonChecked());
    EXPECT_TRUE(sexes[1]->IsButtonChecked());
    // The file name holds the series' and the sex's characters in GBK, then 1 for the chosen sex
    // or 2 for the other.
    EXPECT_EQ(tq::Gbk(u8"\\spr\\Ui3\\selrole\\role_金_女_1.spr"), sexes[1]->GetImageFile());

    // The female choice made above is what gives this step its meaning: the sex must fall from 1
    // to 0 with the new series.
    Click(pWnd, Button(pWnd, "seriesbtn_fire.spr"));
    EXPECT_EQ(3, pWnd->GetRole().Series);
    EXPECT_EQ(0, pWnd->GetRole().Sex);
    sexes = SexButtons(pWnd);
    EXPECT_TRUE(sexes[0]->IsButtonChecked());
    EXPECT_FALSE(sexes[1]->IsButtonChecked());
    EXPECT_EQ(tq::Gbk(u8"\\spr\\Ui3\\selrole\\role_火_男_1.spr"), sexes[0]->GetImageFile());
    EXPECT_EQ(tq::Gbk(u8"\\spr\\Ui3\\selrole\\role_火_女_2.spr"), sexes[1]->GetImageFile());
    EXPECT_TRUE(Button(pWnd, "seriesbtn_fire.spr")->IsButtonChecked());
    EXPECT_FALSE(Button(pWnd, "seriesbtn_gold.spr")->IsButtonChecked());
    EXPECT_NE(nullptr, tq::ChildShowing(pWnd, "series_fire.spr")) << "the series' picture";
    // The description of the series, its colour tag encoded.
    char text[256] = {};
    tq::FirstChildOf<KWndText256>(pWnd)->GetText(text, sizeof text);
    EXPECT_NE(std::string(text).find(tq::Tcvn3(u8"công kích dữ dội")), std::string::npos) << text;
}

// A home-town list is read from "\Settings\NativePlaceList.ini" of the game folder.
class NativePlaceList : public tq::LooseGameFolder
{
protected:
    // The window is closed and deleted by the tick before the base class takes down the game
    // folder.
    void TearDown() override
    {
        KUiSelNativePlace::CloseWindow(true);
        g_TickAllWindows();
        g_ResetWindowManager();
        LooseGameFolder::TearDown();
    }
};

TEST_F(NativePlaceList, IncompleteSectionsAreLeftOut)
{
    // Section 1 has no Img and is left out, section 3 lies beyond Count, and section 2 stays
    // although it has no Desc. The places close up: section 2 becomes place 1.
    WriteGameFile("\\settings\\NativePlaceList.ini",
                  "[List]\r\nCount=3\r\n"
                  "[0]\r\nId=4\r\nName=One\r\nImg=\\one.spr\r\nDesc=<color=255,0,0>first\r\n"
                  "[1]\r\nId=5\r\nName=Two\r\n"
                  "[2]\r\nId=7\r\nName=Three\r\nImg=\\three.spr\r\n"
                  "[3]\r\nId=9\r\nName=Beyond the count\r\nImg=\\four.spr\r\n");
    // The argument is a town's id, not an index: 7 selects place 1.
    KUiSelNativePlace* pWnd = KUiSelNativePlace::OpenWindow(7);
    ASSERT_EQ(2, pWnd->GetPlaceCount());
    EXPECT_STREQ("One", pWnd->GetPlace(0)->szName);
    EXPECT_STREQ("Three", pWnd->GetPlace(1)->szName);
    EXPECT_EQ(1, pWnd->GetSelected()) << "the entry of id 7";
    EXPECT_EQ(0, pWnd->GetPlace(1)->nDescLen);
    const KNativePlace* pFirst = pWnd->GetPlace(0);
    // The colour tag becomes the byte 2 and three colour bytes, so with "first" the length is 1 +
    // 3 + 5 = 9. Zero bytes lie inside, hence the explicit lengths. The literal is split because
    // \x00 would otherwise take in the f of "first".
    EXPECT_EQ(std::string("\x02\xff\x00\x00" "first", 9), std::string(pFirst->szDesc, pFirst->nDescLen))
        << "the description is encoded";
    KUiSelNativePlace::OpenWindow(-1);
    EXPECT_EQ(0, pWnd->GetSelected()) << "no town asked for";
    // The list is read anew at each opening, so without the file the same window ends up with no
    // places.
    RemoveGameFile("\\settings\\NativePlaceList.ini");
    KUiSelNativePlace::OpenWindow(-1);
    EXPECT_EQ(0, pWnd->GetPlaceCount());
}
}
