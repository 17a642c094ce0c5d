/*
 * Tests the registration form of the login window against a local web service with real requests.
 * Opening the form asks the service for its password mode, which decides the text shown and
 * whether a password is sent. An answer has to be queued before the action that triggers the
 * request, and painting the window is what picks it up. Requests are then read back in the order
 * they were sent.
 */
#include "LoginWindowsFixture.h"

#include <cstring>

#include "Login/KUiLogin.h"
#include "RegistrationService.h"
#include "TextBytes.h"

namespace
{
// The login window's registration form against the tests' own web service.
class RegistrationFormTest : public LoginWindowsTest
{
protected:
    void SetUp() override
    {
        LoginWindowsTest::SetUp();
        ASSERT_TRUE(m_Service.Started()) << "the HTTPS stand-in did not start";
        // The service is shared between tests, so requests left over from an earlier one are
        // skipped, and the count is kept as a starting value to compare against.
        m_Service.SkipRequests();
        m_nRequestsBefore = m_Service.RequestCount();
        m_pLogin = KUiLogin::OpenWindow();
        m_pLogin->SetRegisterAddress(m_Service.Address().c_str());
    }

    // Paints the window until its request is answered.
    void PaintUntilAnswered()
    {
        // The request runs in real time, so the loop really sleeps instead of moving the fake
        // clock. 4000 rounds of 5 ms give the service at least 20 seconds.
        for (int i = 0; i < 4000 && m_pLogin->IsRegistrationPending(); ++i)
        {
            m_pLogin->PaintWindow();
            Sleep(5);
        }
        // An ASSERT in a helper leaves just the helper; the calling test goes on after it.
        ASSERT_FALSE(m_pLogin->IsRegistrationPending());
    }
    // The form opened on a service of a password mode.
    void OpenForm(int nMode)
    {
        // Queued first, because SetRegisterMode sends the configuration request at once.
        ASSERT_TRUE(m_Service.Answer(200, "{\"passwordMode\":" + std::to_string(nMode) + "}"));
        m_pLogin->SetRegisterMode(true);
        EXPECT_EQ(Status(), tq::Tcvn3(u8"Đang tải cấu hình..."));
        PaintUntilAnswered();
        ASSERT_EQ(m_pLogin->GetRegPasswordMode(), nMode);
    }
    // Hides the base fixture's Status(int): inside these tests the name means the text of the form
    // and not the login status.
    std::string Status() const
    {
        char text[256] = {};
        m_pLogin->GetRegStatusText(text, sizeof text);
        return text;
    }

    tq::RegistrationService& m_Service = tq::RegistrationService::Trusted();
    int m_nRequestsBefore = 0;
    KUiLogin* m_pLogin = nullptr;
};
}

TEST_F(RegistrationFormTest, TheFormTellsWhatTheServicesPasswordModeAsks)
{
    OpenForm(2);
    EXPECT_TRUE(m_pLogin->IsRegisterMode());
    EXPECT_EQ(Status(), tq::Tcvn3(u8"Lưu ý: mỗi email chỉ đăng ký được 8 tài khoản"));
    EXPECT_EQ(m_pLogin->GetVisibleCards(), 0);
    m_pLogin->WndProc(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(m_pLogin->IsRegisterMode()) << "Esc goes back to the login form";
    EXPECT_NE(KUiLogin::GetIfVisible(), nullptr);

    // Opening the form again asks the service again, so the new mode replaces the earlier one.
    OpenForm(1);
    EXPECT_EQ(Status(), tq::Tcvn3(u8"Sau khi đăng ký thành công, mật khẩu sẽ được gửi qua email đăng ký"));
}

TEST_F(RegistrationFormTest, TheChecksRefuseBeforeAnythingIsSent)
{
    OpenForm(2);
    struct Case
    {
        const char *email, *account, *password, *repeat, *text;
    };
    // The checks run in the order e-mail, account, password, repetition, and each row fails at one
    // of them. The mixed-case e-mail is refused for its account, so the domain is compared without
    // regard to case. "abc12" has permitted characters and fails on its length. The last row gets
    // as far as the repetition, so capitals are allowed in a password though not in an account.
    const Case cases[] = {
        {"player@other.test", "player1", "secret12", "secret12", u8"Chỉ hỗ trợ email của tên miền đã cấu hình"},
        {"@mail.tavren3.test", "player1", "secret12", "secret12", u8"Chỉ hỗ trợ email của tên miền đã cấu hình"},
        {"pl ayer@mail.tavren3.test", "player1", "secret12", "secret12", u8"Chỉ hỗ trợ email của tên miền đã cấu hình"},
        {"Player.One@MAIL.Tavren3.test", "user_1", "secret12", "secret12", u8"Tài khoản không được chứa ký tự đặc biệt"},
        {"player@mail.tavren3.test", "Player1", "secret12", "secret12", u8"Tài khoản không được chứa ký tự đặc biệt"},
        {"player@mail.tavren3.test", "abc12", "secret12", "secret12", u8"Tài khoản không được chứa ký tự đặc biệt"},
        {"player@mail.tavren3.test", "player1", "sec-ret12", "sec-ret12", u8"Mật khẩu không được chứa ký tự đặc biệt"},
        {"player@mail.tavren3.test", "player1", "abc", "abc", u8"Mật khẩu không được chứa ký tự đặc biệt"},
        {"player@mail.tavren3.test", "player1", "Secret12", "Secret13", u8"2 mật khẩu không giống nhau"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.email + std::string(" ") + c.account);
        m_pLogin->SetRegistrationTexts(c.email, c.account, c.password, c.repeat);
        m_pLogin->SubmitRegistration();
        EXPECT_FALSE(m_pLogin->IsRegistrationPending());
        EXPECT_EQ(Status(), tq::Tcvn3(c.text));
    }
    // The one extra request is the configuration fetched by OpenForm; none of the nine submissions
    // reached the service.
    EXPECT_EQ(m_Service.RequestCount(), m_nRequestsBefore + 1) << "only the configuration was asked for";
}

TEST_F(RegistrationFormTest, AMailedPasswordRegistrationSendsNoPasswordAndReturnsToTheLoginForm)
{
    OpenForm(1);
    // The two passwords differ on purpose: in mode 1 they are neither compared nor sent.
    m_pLogin->SetRegistrationTexts("player.one@mail.tavren3.test", "player1", "ignored1", "ignored2");
    ASSERT_TRUE(m_Service.Answer(200, "{\"accName\":\"player1\"}"));
    m_pLogin->SubmitRegistration();
    EXPECT_TRUE(m_pLogin->IsRegistrationPending());
    EXPECT_EQ(Status(), tq::Tcvn3(u8"Đang xử lý..."));
    m_pLogin->WndProc(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(m_pLogin->IsRegisterMode()) << "a request in flight keeps the form";
    PaintUntilAnswered();
    tq::RegistrationService::Request request;
    ASSERT_TRUE(m_Service.NextRequest(request));
    // The first request read is the configuration, the second overwrites it with the registration
    // whose body is checked.
    ASSERT_TRUE(m_Service.NextRequest(request));
    EXPECT_EQ(request.Body, "{\"email\":\"player.one@mail.tavren3.test\",\"accName\":\"player1\"}");
    EXPECT_FALSE(m_pLogin->IsRegisterMode());
    const std::vector<std::string> calls = TakeCalls();
    ASSERT_FALSE(calls.empty());
    // Only the last line is compared, so earlier hook calls do not matter.
    EXPECT_EQ(calls.back(), "info " + tq::Tcvn3(u8"Đăng ký thành công. Kiểm tra email để lấy mật khẩu"));
}

TEST_F(RegistrationFormTest, ARefusalShowsTheServicesTextAndLeavesTheFormOpen)
{
    OpenForm(2);
    m_pLogin->SetRegistrationTexts("player.one@mail.tavren3.test", "player1", "Secret12", "Secret12");
    ASSERT_TRUE(m_Service.Answer(400, u8"{\"detail\":\"Tài khoản đã tồn tại\"}"));
    m_pLogin->SubmitRegistration();
    PaintUntilAnswered();
    EXPECT_TRUE(m_pLogin->IsRegisterMode());
    // The service's text is shown without its Vietnamese accents, unlike the form's own messages.
    EXPECT_EQ(Status(), "Tai khoan da ton tai");
    tq::RegistrationService::Request request;
    ASSERT_TRUE(m_Service.NextRequest(request));
    ASSERT_TRUE(m_Service.NextRequest(request));
    EXPECT_EQ(request.Body,
              "{\"email\":\"player.one@mail.tavren3.test\",\"accName\":\"player1\",\"password\":\"Secret12\"}");
}

TEST_F(RegistrationFormTest, AServiceThatCannotBeAskedLeavesTheWayBack)
{
    // The plain http address is turned down on the spot: nothing is pending although the window
    // was never painted, and the service's request count does not move.
    m_pLogin->SetRegisterAddress("http://127.0.0.1:8443/");
    m_pLogin->SetRegisterMode(true);
    EXPECT_FALSE(m_pLogin->IsRegistrationPending());
    EXPECT_EQ(Status(), tq::Tcvn3(u8"Không thể tải cấu hình."));
    // Without a password mode the form does not know what to ask for, so submitting changes
    // nothing and the error text stays.
    m_pLogin->SubmitRegistration();
    EXPECT_EQ(Status(), tq::Tcvn3(u8"Không thể tải cấu hình.")) << "no mode: nothing to submit";
    m_pLogin->WndProc(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(m_pLogin->IsRegisterMode());
    EXPECT_EQ(m_Service.RequestCount(), m_nRequestsBefore);
}
