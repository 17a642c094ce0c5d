#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "RegistrationClient.h"
#include "RegistrationService.h"

namespace
{
using Request = tq::RegistrationService::Request;

const char kConfigFailed[] = "Khong tai duoc cau hinh dang ky. Hay quay lai va thu lai.";
const char kRegisterFailed[] = "Chua xac nhan duoc ket qua. Kiem tra tai khoan truoc khi thu lai.";

struct Outcome
{
    bool bFinished = false;
    int  nMode = 0;
    bool bSuccess = false;
    std::string Message;
};

// Polls a request as the login window's paint does, until it finishes.
Outcome Finish(KRegistrationRequest* pRequest, int nModeBefore = 0)
{
    Outcome outcome;
    outcome.nMode = nModeBefore;
    // Larger than the longest body the client accepts (65536 bytes), so a long detail is not cut
    // by the buffer.
    std::vector<char> message(70000);
    // A marker text, so a poll that never writes a message cannot pass for one that wrote an empty
    // message.
    std::strcpy(message.data(), "unchanged");
    // Gives up after 6000 polls with 5 ms sleeps, about 30 seconds at least. A null request skips
    // the loop and comes back unfinished.
    for (int i = 0; i < 6000 && pRequest; ++i)
    {
        if (g_PollRegistrationResult(pRequest, &outcome.nMode, &outcome.bSuccess, message.data(), static_cast<int>(message.size())))
        {
            // Finishing takes two things: the poll returns true and it sets the caller's request
            // pointer to null.
            outcome.bFinished = pRequest == nullptr;
            break;
        }
        Sleep(5);
    }
    outcome.Message = message.data();
    return outcome;
}

// An answer of the service and the text the client makes of it.
struct AnswerCase
{
    int status;
    std::string body;
    const char* message;
};

class Registration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Service.Started()) << "the HTTPS stand-in did not start";
        m_Service.SkipRequests();
        m_nRequestsBefore = m_Service.RequestCount();
    }

    // Null account fields ask for the configuration. An empty password, by contrast, still makes a
    // registration.
    KRegistrationRequest* Configuration() { return g_StartRegistrationRequest(m_Service.Address().c_str(), nullptr, nullptr, nullptr); }
    KRegistrationRequest* Register(const char* pszPassword)
    {
        return g_StartRegistrationRequest(m_Service.Address().c_str(), "player.one@mail.test", "player1", pszPassword);
    }

    // Each answer to a new request: no success, the mode it had before and the case's text.
    template <size_t N>
    void ExpectFailures(const AnswerCase (&cases)[N], bool bRegister, int nModeBefore)
    {
        for (const AnswerCase& c : cases)
        {
            SCOPED_TRACE(c.body);
            // The answer is queued before the request starts, so the service has it ready when the
            // request arrives.
            ASSERT_TRUE(m_Service.Answer(c.status, c.body));
            const Outcome outcome = Finish(bRegister ? Register("secret12") : Configuration(), nModeBefore);
            ASSERT_TRUE(outcome.bFinished);
            EXPECT_EQ(outcome.nMode, nModeBefore) << "the mode stays as it was";
            EXPECT_FALSE(outcome.bSuccess);
            EXPECT_EQ(outcome.Message, c.message);
        }
    }

    tq::RegistrationService& m_Service = tq::RegistrationService::Trusted();
    int m_nRequestsBefore = 0;
};
}

TEST(RegistrationAddress, OnlyAnHttpsAddressStartsARequest)
{
    const char* const refused[] = {nullptr, "", "http://127.0.0.1:1/", "ftp://127.0.0.1/", "127.0.0.1", "https://", "not an address"};
    for (const char* address : refused)
        EXPECT_EQ(g_StartRegistrationRequest(address, nullptr, nullptr, nullptr), nullptr) << (address ? address : "null");
    // Polling without a request returns false and must leave all three outputs alone, hence the
    // recognisable starting values.
    KRegistrationRequest* pNone = nullptr;
    int mode = 7;
    bool success = true;
    char message[8] = "same";
    EXPECT_FALSE(g_PollRegistrationResult(pNone, &mode, &success, message, sizeof message));
    EXPECT_EQ(mode, 7);
    EXPECT_TRUE(success);
    EXPECT_STREQ(message, "same");
}

TEST(RegistrationText, FoldsToPlainLetters)
{
    // Accented letters lose their marks, and the Chinese character, which has no plain letter, is
    // dropped while the space before it stays.
    EXPECT_EQ(g_FoldRegistrationText(L"\u0110\u0103ng k\u00fd \u0111\u01b0\u1ee3c \u1ebf \u4e2d!"), "Dang ky duoc e !");
}

TEST_F(Registration, TheConfigurationIsAGetWithTheJsonHeaderAndTheClientsName)
{
    ASSERT_TRUE(m_Service.Answer(200, "{\"passwordMode\":2}"));
    const Outcome outcome = Finish(Configuration());
    ASSERT_TRUE(outcome.bFinished);
    EXPECT_EQ(outcome.nMode, 2);
    // Success belongs to registrations alone; a configuration that arrives properly reports its
    // mode and leaves this false.
    EXPECT_FALSE(outcome.bSuccess);
    EXPECT_EQ(outcome.Message, "");
    Request request;
    ASSERT_TRUE(m_Service.NextRequest(request));
    EXPECT_EQ(request.Method, "GET");
    EXPECT_EQ(request.Path, "/api/mobile/registration-config");
    EXPECT_EQ(request.ContentType, "application/json");
    EXPECT_EQ(request.UserAgent, "Corvane");
    EXPECT_EQ(request.Body, "");
}

TEST_F(Registration, ConfigurationAnswersThatAreNoModeFail)
{
    // In order: a number that is no known mode, a mode given as a string, JSON cut short, JSON
    // that is not an object, and a status with a text of its own.
    const AnswerCase cases[] = {
        {200, "{\"passwordMode\":3}", kConfigFailed},
        {200, "{\"passwordMode\":\"1\"}", kConfigFailed},
        {200, "{\"passwordMode\":1", kConfigFailed},
        {200, "[1]", kConfigFailed},
        {429, "{}", "Ban da gui qua nhieu yeu cau. Vui long thu lai sau."},
    };
    // Starting from mode 1 rather than the default 0 shows that a failure keeps the old mode
    // instead of resetting it.
    ExpectFailures(cases, false, 1);
}

TEST_F(Registration, ARegistrationPostsItsFieldsInOrderAndAnEmptyPasswordNotAtAll)
{
    ASSERT_TRUE(m_Service.Answer(200, "{\"accName\":\"player1\"}"));
    Outcome outcome = Finish(Register("secret12"));
    ASSERT_TRUE(outcome.bFinished);
    EXPECT_TRUE(outcome.bSuccess);
    EXPECT_EQ(outcome.Message, "");
    Request request;
    ASSERT_TRUE(m_Service.NextRequest(request));
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Path, "/api/mobile/register");
    EXPECT_EQ(request.ContentType, "application/json");
    EXPECT_EQ(request.Body, "{\"email\":\"player.one@mail.test\",\"accName\":\"player1\",\"password\":\"secret12\"}");

    // With an empty password the key is left out of the body altogether, not sent as an empty
    // string.
    ASSERT_TRUE(m_Service.Answer(200, "{\"accName\":\"player1\"}"));
    outcome = Finish(Register(""));
    EXPECT_TRUE(outcome.bSuccess);
    ASSERT_TRUE(m_Service.NextRequest(request));
    EXPECT_EQ(request.Body, "{\"email\":\"player.one@mail.test\",\"accName\":\"player1\"}");
}

TEST_F(Registration, RefusalsShowTheServicesDetailOrTheirOwnText)
{
    // A string detail is shown folded to plain letters; a missing or non-string one gives the
    // general refusal. A 200 without accName is not taken as success, and its text asks the player
    // to check the account before retrying.
    const AnswerCase cases[] = {
        {400, u8"{\"detail\":\"T\u00e0i kho\u1ea3n \u0111\u00e3 t\u1ed3n t\u1ea1i\"}", "Tai khoan da ton tai"},
        {400, "{\"error\":1}", "Yeu cau dang ky khong thanh cong."},
        {409, "{\"detail\":5}", "Yeu cau dang ky khong thanh cong."},
        {200, "{\"ok\":true}", kRegisterFailed},
        {500, "not json", kRegisterFailed},
        {429, "", "Ban da gui qua nhieu yeu cau. Vui long thu lai sau."},
    };
    ExpectFailures(cases, true, 0);
}

TEST_F(Registration, ABodyOverItsLimitFailsAndOneAtItIsRead)
{
    ASSERT_TRUE(m_Service.AnswerLong(400, 70000));
    EXPECT_EQ(Finish(Register("secret12")).Message, kRegisterFailed);
    ASSERT_TRUE(m_Service.AnswerLong(400, 65536));
    const Outcome outcome = Finish(Register("secret12"));
    // The 13 bytes are the JSON around the text: 11 for {"detail":" and 2 for the closing "}.
    EXPECT_EQ(outcome.Message.size(), 65536u - 13) << "the detail of a body of exactly 65536 bytes";
}

TEST_F(Registration, ARedirectionIsNotFollowed)
{
    // Followed, the redirection would ask again and get status 500.
    ASSERT_TRUE(m_Service.Redirect(302, m_Service.Address() + "api/mobile/registration-config"));
    const Outcome outcome = Finish(Configuration());
    EXPECT_EQ(outcome.nMode, 0);
    EXPECT_EQ(outcome.Message, kConfigFailed);
    // The stand-in reports each request on its own line, which may come after the answer.
    tq::RegistrationService::Request first, again;
    ASSERT_TRUE(m_Service.NextRequest(first));
    EXPECT_EQ(first.Path, "/api/mobile/registration-config");
    // The second wait is expected to run out empty; a request arriving in it would mean the
    // redirection was followed.
    EXPECT_FALSE(m_Service.NextRequest(again, 500)) << "asked again at " << again.Path;
}

TEST(RegistrationCertificate, AServiceWhoseCertificateIsNotTrustedIsNeverAsked)
{
    // A separate instance from the fixture's trusted one.
    tq::RegistrationService untrusted;
    ASSERT_TRUE(untrusted.Started());
    // A valid answer is ready, so the failure below cannot be blamed on what the service would
    // have said.
    ASSERT_TRUE(untrusted.Answer(200, "{\"passwordMode\":2}"));
    const Outcome outcome = Finish(g_StartRegistrationRequest(untrusted.Address().c_str(), nullptr, nullptr, nullptr));
    ASSERT_TRUE(outcome.bFinished);
    EXPECT_EQ(outcome.nMode, 0);
    EXPECT_EQ(outcome.Message, kConfigFailed);
    ASSERT_TRUE(untrusted.Answer(200, "{\"accName\":\"player1\"}"));
    const Outcome registration =
        Finish(g_StartRegistrationRequest(untrusted.Address().c_str(), "player.one@mail.test", "player1", "secret12"));
    EXPECT_FALSE(registration.bSuccess);
    EXPECT_EQ(registration.Message, kRegisterFailed);
    // Counted after both attempts, so it covers the configuration as well as the registration that
    // carries a password.
    EXPECT_EQ(untrusted.RequestCount(), 0) << "nothing, the password least of all, reached it";
}
