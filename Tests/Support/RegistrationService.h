#pragma once

// The account-registration web service of the tests (Tools/RegistrationStub): an HTTPS server on
// a free port of 127.0.0.1, in a process of its own that ends with this object, with a
// self-signed certificate made for the run. The system reads the trusted certificates once per
// process, so a test program shares one trusted service (Trusted(), whose certificate is in the
// Wine prefix's root store until the program ends); a service of its own is never trusted. The
// test queues the answers of the next requests (and leaves none queued) and reads the requests
// that came:
//
//   tq::RegistrationService& service = tq::RegistrationService::Trusted();
//   service.Answer(200, "{\"passwordMode\":2}");
//   KRegistrationRequest* p = g_StartRegistrationRequest(service.Address().c_str(), nullptr, nullptr, nullptr);
//   tq::RegistrationService::Request request;
//   ASSERT_TRUE(service.NextRequest(request));   // request.Method == "GET", request.Path == ...
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tq
{
class RegistrationService
{
public:
    struct Request
    {
        std::string Method, Path, ContentType, UserAgent, Body;
    };

    // The program's trusted service, started at the first call.
    static RegistrationService& Trusted();
    // A service whose certificate the system does not know.
    RegistrationService() : RegistrationService(false) {}
    ~RegistrationService();
    RegistrationService(const RegistrationService&) = delete;
    RegistrationService& operator=(const RegistrationService&) = delete;

    // Whether the service listens (and, when trusted, its certificate is in the root store).
    bool Started() const { return m_port != 0 && (!m_bTrusted || m_bInstalled); }
    // "https://127.0.0.1:<port>/".
    std::string Address() const;

    // Queue the answer of the next request without one: a status with a body text, a status with a
    // JSON body of a length, or a redirection to a location. False when the service refused it.
    bool Answer(int nStatus, const std::string& body);
    bool AnswerLong(int nStatus, int nLength);
    bool Redirect(int nStatus, const std::string& location);

    // The next request after those taken, waiting for it up to the time; false when none came.
    bool NextRequest(Request& out, unsigned timeoutMs = 5000);
    // Passes over the requests so far, those of the answers queued included once they are in: the
    // next NextRequest waits for a new one.
    void SkipRequests();
    // The requests so far, since the service started, those of the answers queued included once
    // their lines are in.
    int RequestCount() const;

private:
    explicit RegistrationService(bool bTrusted);
    bool Send(const std::string& line);
    void ReadLines();
    // Waits until the lines of the requests that took a queued answer are in (at most 10 s).
    void AwaitAnsweredLines(std::unique_lock<std::mutex>& hold) const;
    void Trust(const std::vector<unsigned char>& der);
    void Untrust(const std::vector<unsigned char>& der);

    const bool              m_bTrusted;
    std::uintptr_t          m_control;
    std::thread             m_reader;
    mutable std::mutex      m_lock;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    size_t                  m_taken = 0;
    int                     m_oks = 0;
    int                     m_sent = 0;
    bool                    m_ended = false;
    std::string             m_certificate;   // hex of the DER bytes
    unsigned short          m_port = 0;
    bool                    m_bInstalled = false;   // the certificate is in the root store
};
}
