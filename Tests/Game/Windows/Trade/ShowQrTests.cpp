/*
 * Sends the QR window requests of the form name,picture,amount through its core notification and
 * checks what appears: the code with its countdown, a message box, or nothing. The picture's file
 * is opened by the engine while its size comes from the test renderer, so a code shows only if
 * both are in place. Time moves when a test steps the clock and then ticks the windows.
 */
#include "Trade/PaymentFixture.h"

namespace
{
const char kBank1[] = "\\spr\\qr\\bank_1.qrs";

// The generated bank_1.qrs, whose header the engine deciphers; its size comes from the renderer.
class ShowQr : public tq::PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        represent.AddSprite(kBank1, 1, 300, 300);
    }
    static KUiShowQR* Open(const char* pszData)
    {
        // The request text travels in the last parameter. The window is looked up afterwards, so
        // null means that no code is on screen, including one that was open before.
        g_DispatchCoreNotify(CORENOTIFY_VIEW_SHOWQR, 0, reinterpret_cast<intptr_t>(pszData));
        return KUiShowQR::GetIfVisible();
    }
    // Needs an open window; the pointer is not checked.
    static std::string Countdown() { return TextOf(KUiShowQR::GetIfVisible()->GetCountdown()); }
    static int Width(KWndWindow* pWnd)
    {
        int w = 0, h = 0;
        pWnd->GetSize(&w, &h);
        return w;
    }
    // The message box's text while it is up.
    static std::string Box() { return KUiInformation::GetIfVisible() ? MessageBoxText() : ""; }
    void Wait(unsigned uMs)
    {
        // The clock jumps by the full time and the windows tick once, so the countdown must work
        // from elapsed time and not from the number of ticks.
        Step(uMs);
        g_TickAllWindows();
    }
};

TEST_F(ShowQr, AValidRequestShowsTheCodeForTwoMinutes)
{
    KUiShowQR* pQr = Open("abc,bank_1,50000");
    ASSERT_NE(nullptr, pQr);
    int x = 0, y = 0, w = 0, h = 0;
    pQr->GetPosition(&x, &y);
    pQr->GetSize(&w, &h);
    // On a screen of 1024 by 768, x is (1024 - 460) / 2 = 282 and y is (768 - 524) / 2 - 26 = 96.
    // The picture's x of 80 below is (460 - 300) / 2.
    EXPECT_EQ((std::vector<int>{282, 96, 460, 524}), (std::vector<int>{x, y, w, h})) << "centred and lifted by 26";
    pQr->GetQR().GetPosition(&x, &y);
    EXPECT_EQ((std::vector<int>{80, 40}), (std::vector<int>{x, y}));
    EXPECT_STREQ(kBank1, pQr->GetQR().GetImageFile());
    EXPECT_EQ("Tai khoan: abc\nSTK: bank_1 - Xu: 50000", TextOf(pQr->GetDetail()));
    EXPECT_EQ(tq::Tcvn3(u8"Mã QR này sẽ hết hạn trong 120s"), Countdown());
    // The seconds left are rounded up: 120 is shown until a full second has passed, and after
    // 119999 ms the text still says 1s. The next millisecond closes the window.
    Wait(999);
    EXPECT_EQ(tq::Tcvn3(u8"Mã QR này sẽ hết hạn trong 120s"), Countdown());
    Wait(1);
    EXPECT_EQ(tq::Tcvn3(u8"Mã QR này sẽ hết hạn trong 119s"), Countdown());
    Wait(118999);
    EXPECT_EQ(tq::Tcvn3(u8"Mã QR này sẽ hết hạn trong 1s"), Countdown());
    Wait(1);
    EXPECT_EQ(nullptr, KUiShowQR::GetIfVisible()) << "hidden after two minutes";
    EXPECT_EQ("", Box());
}

TEST_F(ShowQr, TheWindowAndItsNoteStandOnOpaqueGrounds)
{
    KUiShowQR* pQr = Open("abc,bank_1,50000");
    ASSERT_NE(nullptr, pQr);
    EXPECT_TRUE(PaintFills(*pQr, 0x00181818)) << "the window's ground";
    EXPECT_TRUE(PaintFills(*pQr, 0x00293440)) << "the note's panel";
}

TEST_F(ShowQr, MalformedRequests)
{
    // Too few fields is the one malformed request here that is answered with a message. It is
    // closed before the loop, which expects no box.
    EXPECT_EQ(nullptr, Open("abc,bank_1"));
    EXPECT_EQ("Du lieu QR phai co dang: acc_name,ten_tk,xu", Box());
    g_CloseMessageBox();
    // The prefix has 11 characters, so the whole request comes to 200.
    const std::string tooLong = "abc,bank_1," + std::string(189, '1');
    // Among these, 2147483648 is one more than a signed 32-bit number holds. A dot is refused in
    // the picture's name, though the last check allows it in the account's.
    for (const char* pszData : {"abc,bank 1,50", "abc,bank_1,0", "abc,bank_1,99999999999", "abc,bank_1,2147483648",
                                "abc,bank_1,5,0", ",bank_1,50", "a b,bank_1,50", "abc,bank.1,50", "", tooLong.c_str()})
    {
        EXPECT_EQ(nullptr, Open(pszData)) << pszData;
        EXPECT_EQ("", Box()) << pszData << " is dropped silently";
    }
    EXPECT_NE(nullptr, Open("a.b@c-d_e,bank_1,2147483647")) << "the largest amount, every account letter";
}

TEST_F(ShowQr, TheWindowGrowsWithAWidePicture)
{
    EXPECT_EQ(460, Width(Open("abc,bank_1,50")));
    // The window is the picture's width plus 32 but not less than 460: 300 gives 332 and stays at
    // 460, 500 gives 532. The close button keeps to the right edge.
    represent.AddSprite(kBank1, 1, 500, 300);
    KUiShowQR* pQr = Open("abc,bank_1,50");
    ASSERT_NE(nullptr, pQr);
    EXPECT_EQ(532, Width(pQr)) << "the window is reused for the new picture";
    int x = 0, y = 0;
    pQr->GetCloseButton().GetPosition(&x, &y);
    EXPECT_EQ(504, x);
}

TEST_F(ShowQr, AnUnreadablePictureHidesTheOpenCode)
{
    ASSERT_NE(nullptr, Open("abc,bank_1,50000"));
    // No such picture exists. The code already open must go too, or the player would see the old
    // one for a new request.
    EXPECT_EQ(nullptr, Open("abc,bank_9,50000"));
    EXPECT_EQ("Khong mo duoc QR: file QRS thieu, sai khoa hoac bi thay doi.", Box());
    g_CloseMessageBox();
    // This file exists and has a plausible start, so the refusal comes from its content and not
    // from a missing file.
    WriteLooseFile("spr/qr/bank_2.qrs", std::string("QRS1") + std::string(100, 'x'));
    EXPECT_EQ(nullptr, Open("abc,bank_2,50000")) << "a damaged file";
    EXPECT_EQ("Khong mo duoc QR: file QRS thieu, sai khoa hoac bi thay doi.", Box());
}

TEST_F(ShowQr, TheCloseButtonAndTheShellCloseIt)
{
    KUiShowQR* pQr = Open("abc,bank_1,50000");
    ASSERT_NE(nullptr, pQr);
    Click(*pQr, pQr->GetCloseButton());
    EXPECT_EQ(nullptr, KUiShowQR::GetIfVisible());
    ASSERT_NE(nullptr, Open("abc,bank_1,50000"));
    EXPECT_EQ(1, g_UiShellWindows[UIW_SHOW_QR].pfnIsVisible());
    g_UiShellWindows[UIW_SHOW_QR].pfnClose(0);
    EXPECT_EQ(nullptr, KUiShowQR::GetIfVisible());
}
}
