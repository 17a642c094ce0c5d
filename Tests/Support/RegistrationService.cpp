/*
 * Runs a local HTTPS stub as a separate program and lets tests script its answers and read the
 * requests it got. Commands go out over a control socket through Send, which waits for the stub's
 * "ok"; a reader thread takes in the stub's lines and files them into the fields the waiting
 * methods look at. Those fields are shared between the threads under m_lock, with m_changed as the
 * signal. If asked to, the constructor also puts the stub's certificate into the current user's
 * root store, and the destructor removes it.
 */
#include "RegistrationService.h"

#include <winsock2.h>
#include <wincrypt.h>

#include <chrono>
#include <cstdlib>

#include "ControlledProgram.h"

namespace tq
{
namespace
{
// Limits the wait for the stub's start and also the wait for each command's "ok".
const unsigned kStartMs = 15000;

// Two digits make a byte, so "4869" gives 0x48 and 0x69; a single digit left at the end is
// dropped. A lone "-" stands for no bytes.
std::vector<unsigned char> FromHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    if (hex == "-")
        return bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    return bytes;
}

// The words of a line, split at single blanks.
std::vector<std::string> Words(const std::string& line)
{
    // Two blanks in a row give an empty word, and an empty line gives one empty word.
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t end; (end = line.find(' ', start)) != std::string::npos; start = end + 1)
        words.push_back(line.substr(start, end - start));
    words.push_back(line.substr(start));
    return words;
}

HCERTSTORE OpenRoot()
{
    return CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
}
}

RegistrationService& RegistrationService::Trusted()
{
    // Made on the first call and kept until the program ends, so its users share one stub, its
    // queued answers and its request list.
    static RegistrationService s_Service(true);
    return s_Service;
}

RegistrationService::RegistrationService(bool bTrusted) : m_bTrusted(bTrusted)
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_control = StartControlledProgram(WindowsPath(TQ_PYTHON) + " " + TQ_REGISTRATION_STUB, kStartMs);
    // No reader thread runs in this case, and Send returns false at once.
    if (m_control == INVALID_SOCKET)
        return;
    m_reader = std::thread(&RegistrationService::ReadLines, this);
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait_for(hold, std::chrono::milliseconds(kStartMs), [&] { return m_ended || m_port != 0; });
    // The certificate is used as soon as the port is known, so the stub has to send its "cert"
    // line before its "listening" line.
    if (m_port && m_bTrusted)
        Trust(FromHex(m_certificate));
}

RegistrationService::~RegistrationService()
{
    // The prefix keeps no certificate of a finished run.
    if (m_bInstalled)
        Untrust(FromHex(m_certificate));
    if (m_control != INVALID_SOCKET)
    {
        // Ends the reader's blocking receive; without it the join below could wait forever.
        shutdown(m_control, SD_BOTH);
        closesocket(m_control);
    }
    if (m_reader.joinable())
        m_reader.join();
    WSACleanup();
}

void RegistrationService::Trust(const std::vector<unsigned char>& der)
{
    HCERTSTORE root = OpenRoot();
    if (!root)
        return;
    // The store writes the registry only when told to, and other openings read it from there.
    if (CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                         CERT_STORE_ADD_REPLACE_EXISTING, nullptr) &&
        CertControlStore(root, 0, CERT_STORE_CTRL_COMMIT, nullptr))
        m_bInstalled = true;
    // m_bInstalled is set only when both the adding and the commit succeeded, and only then does
    // the destructor remove the certificate.
    CertCloseStore(root, 0);
}

void RegistrationService::Untrust(const std::vector<unsigned char>& der)
{
    HCERTSTORE root = OpenRoot();
    PCCERT_CONTEXT own = CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
    if (root && own)
    {
        // The search is for this exact certificate, so others in the store stay. Deleting also
        // frees the found context, which must not be freed again.
        if (PCCERT_CONTEXT found = CertFindCertificateInStore(root, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, own, nullptr))
            CertDeleteCertificateFromStore(found);
        CertControlStore(root, 0, CERT_STORE_CTRL_COMMIT, nullptr);
    }
    if (own)
        CertFreeCertificateContext(own);
    if (root)
        CertCloseStore(root, 0);
}

std::string RegistrationService::Address() const
{
    return "https://127.0.0.1:" + std::to_string(m_port) + "/";
}

void RegistrationService::ReadLines()
{
    ReadControlLines(m_control, m_lock, m_changed, m_ended, [this](const std::string& line) {
        // Each length equals its prefix with the blank: "listening 8443" is read from position 10
        // and gives 8443. Lines that match nothing are dropped.
        if (line == "ok")
            ++m_oks;
        else if (line.compare(0, 5, "cert ") == 0)
            m_certificate = line.substr(5);
        else if (line.compare(0, 10, "listening ") == 0)
            m_port = static_cast<unsigned short>(std::atoi(line.c_str() + 10));
        else if (line.compare(0, 8, "request ") == 0)
            m_requests.push_back(line.substr(8));
    });
}

bool RegistrationService::Send(const std::string& line)
{
    const std::string text = line + "\n";
    if (m_control == INVALID_SOCKET || send(m_control, text.data(), static_cast<int>(text.size()), 0) != static_cast<int>(text.size()))
        return false;
    std::unique_lock<std::mutex> hold(m_lock);
    // The "ok" lines are matched by count: the third command waits until m_oks reaches 3. It does
    // not matter if the "ok" comes before this line runs.
    const int expected = ++m_sent;
    // The wait also ends when the stub does, so the count is checked once more.
    return m_changed.wait_for(hold, std::chrono::milliseconds(kStartMs), [&] { return m_ended || m_oks >= expected; }) &&
           m_oks >= expected;
}

bool RegistrationService::Answer(int nStatus, const std::string& body)
{
    return Send("answer " + std::to_string(nStatus) + " " + body);
}

bool RegistrationService::AnswerLong(int nStatus, int nLength)
{
    return Send("answer-long " + std::to_string(nStatus) + " " + std::to_string(nLength));
}

bool RegistrationService::Redirect(int nStatus, const std::string& location)
{
    return Send("redirect " + std::to_string(nStatus) + " " + location);
}

bool RegistrationService::NextRequest(Request& out, unsigned timeoutMs)
{
    std::unique_lock<std::mutex> hold(m_lock);
    if (!m_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return m_ended || m_requests.size() > m_taken; }) ||
        m_requests.size() <= m_taken)
        return false;
    // The request counts as taken even if it turns out malformed below. It stays in m_requests,
    // which RequestCount relies on.
    const std::vector<std::string> words = Words(m_requests[m_taken++]);
    if (words.size() < 4)
        return false;
    out.Method = words[0];
    out.Path = words[1];
    // The third word holds content type and user agent: "text/plain|Agent" is split at the bar,
    // and without a bar it is all content type.
    const size_t bar = words[2].find('|');
    out.ContentType = words[2].substr(0, bar);
    out.UserAgent = bar == std::string::npos ? "" : words[2].substr(bar + 1);
    const std::vector<unsigned char> body = FromHex(words[3]);
    out.Body.assign(body.begin(), body.end());
    return true;
}

// The caller must hold the lock, which is released while waiting. With two commands acknowledged
// it waits for two requests in all; after the time limit the callers go on with what has arrived.
void RegistrationService::AwaitAnsweredLines(std::unique_lock<std::mutex>& hold) const
{
    // Each queued answer went to one request, whose line may still be on its way: on a busy
    // machine it can take seconds.
    m_changed.wait_for(hold, std::chrono::milliseconds(10000),
                       [&] { return m_ended || m_requests.size() >= static_cast<size_t>(m_sent); });
}

void RegistrationService::SkipRequests()
{
    std::unique_lock<std::mutex> hold(m_lock);
    AwaitAnsweredLines(hold);
    // NextRequest then returns only requests that arrive later.
    m_taken = m_requests.size();
}

// Counts requests already taken or skipped too, and can block while fewer requests have come than
// answers were queued.
int RegistrationService::RequestCount() const
{
    std::unique_lock<std::mutex> hold(m_lock);
    AwaitAnsweredLines(hold);
    return static_cast<int>(m_requests.size());
}
}
