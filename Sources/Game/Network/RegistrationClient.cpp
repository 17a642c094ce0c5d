/*
 * Runs an HTTPS request on a worker thread and hands its outcome back through a future.
 * g_StartRegistrationRequest checks the address and copies the inputs into a Work;
 * RegistrationWorker passes that to Exchange and turns the status and body into a
 * KRegistrationResult. Failures on the way are thrown and become a message at the worker's top. A
 * started request must end either in a g_PollRegistrationResult that answers true or in
 * g_ReleaseRegistrationRequest, since these two free it.
 */
#include "RegistrationClient.h"

#include <windows.h>
#include <objbase.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <vector>

#include "JsonObject.h"

struct KRegistrationRequest
{
    // Comes from std::async, so destroying it before the worker has ended blocks until it has.
    std::future<KRegistrationResult> Result;
};

namespace
{
const wchar_t kUserAgent[] = L"Corvane";
const wchar_t kConfigPath[] = L"/api/mobile/registration-config";
const wchar_t kRegisterPath[] = L"/api/mobile/register";
const wchar_t kJsonHeader[] = L"Content-Type: application/json\r\n";
const int kResolveTimeoutMs = 5000;
const int kConnectTimeoutMs = 5000;
const int kSendTimeoutMs = 8000;
const int kReceiveTimeoutMs = 12000;
// In bytes: a body of exactly this size is still accepted.
const DWORD kMaxBody = 65536;
const DWORD kReadPiece = 2048;
const DWORD kTooManyRequests = 429;

const wchar_t kTooManyText[] = L"B\u1ea1n \u0111\u00e3 g\u1eedi qu\u00e1 nhi\u1ec1u y\u00eau c\u1ea7u. Vui l\u00f2ng th\u1eed l\u1ea1i sau.";
const wchar_t kRefusedText[] = L"Y\u00eau c\u1ea7u \u0111\u0103ng k\u00fd kh\u00f4ng th\u00e0nh c\u00f4ng.";
// Shown when a registration broke off without a usable answer. The service may already have
// created the account, so the text asks the player to check it before trying again.
const wchar_t kRegisterFailedText[] =
    L"Ch\u01b0a x\u00e1c nh\u1eadn \u0111\u01b0\u1ee3c k\u1ebft qu\u1ea3. Ki\u1ec3m tra t\u00e0i kho\u1ea3n tr\u01b0\u1edbc khi th\u1eed l\u1ea1i.";
const wchar_t kConfigFailedText[] =
    L"Kh\u00f4ng t\u1ea3i \u0111\u01b0\u1ee3c c\u1ea5u h\u00ecnh \u0111\u0103ng k\u00fd. H\u00e3y quay l\u1ea1i v\u00e0 th\u1eed l\u1ea1i.";

// Every failure inside the worker ends in this, caught once at its top.
struct RequestFailed : std::runtime_error
{
    RequestFailed() : std::runtime_error("registration request failed") {}
};

// A copy of a secret that is overwritten when it goes.
template <typename Text>
void Wipe(Text& text)
{
    // The size is taken before clear() resets it, and counted in bytes: a wide text of 6
    // characters overwrites 12. SecureZeroMemory is used because a plain memset on a dying buffer
    // may be optimised away.
    if (!text.empty())
        SecureZeroMemory(&text[0], text.size() * sizeof(text[0]));
    text.clear();
}

struct WipedString
{
    std::string Text;
    // Runs on stack unwinding too, so a thrown RequestFailed also overwrites the text.
    ~WipedString() { Wipe(Text); }
};

struct Handle
{
    HINTERNET h = nullptr;
    ~Handle()
    {
        if (h)
            WinHttpCloseHandle(h);
    }
};

struct ComApartment
{
    // CoUninitialize must balance each successful start, including S_FALSE for an apartment that
    // already existed; a failed start must not be balanced.
    const bool bStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    ~ComApartment()
    {
        if (bStarted)
            CoUninitialize();
    }
};

std::wstring Widen(const std::string& text, UINT uCodePage)
{
    // The conversion call reports an empty input as an error, so it is answered here.
    if (text.empty())
        return std::wstring();
    // The first call only measures. The length is passed explicitly, so no terminator is counted,
    // and bytes invalid in the code page give 0 and end in RequestFailed instead of being
    // replaced.
    const int n = MultiByteToWideChar(uCodePage, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        throw RequestFailed();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(uCodePage, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        throw RequestFailed();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

struct Address
{
    std::wstring Host;
    INTERNET_PORT nPort = 0;
};

// Only the scheme, host and port of the address count; HTTPS only.
bool SplitAddress(const char* pszAddress, Address& out)
{
    if (!pszAddress || !pszAddress[0])
        return false;
    std::wstring address;
    try
    {
        address = Widen(pszAddress, CP_ACP);
    }
    catch (const RequestFailed&)
    {
        return false;
    }
    URL_COMPONENTS parts = {};
    parts.dwStructSize = sizeof parts;
    // A non-zero length with a null pointer asks WinHttpCrackUrl to point into the given address
    // instead of copying. The host is therefore not terminated and must be copied out with its
    // length before the local address string goes.
    parts.dwHostNameLength = 1;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    if (!WinHttpCrackUrl(address.c_str(), 0, 0, &parts) || parts.nScheme != INTERNET_SCHEME_HTTPS ||
        !parts.lpszHostName || !parts.dwHostNameLength)
        return false;
    out.Host.assign(parts.lpszHostName, parts.dwHostNameLength);
    out.nPort = parts.nPort;
    return true;
}

// Written only before the worker starts and read-only afterwards, so it needs no lock. bRegister
// chooses between the POST with the three texts and the GET without a body.
struct Work
{
    Address Target;
    bool bRegister = false;
    WipedString Email, Account, Password;
};

// Takes the texts from the system's ANSI code page through UTF-16 to UTF-8. The wide password and
// the wide JSON text are overwritten here; the returned copy is left to the caller, which keeps it
// in a WipedString.
std::string RegistrationBody(const Work& work)
{
    DataJson::JsonObject body;
    body.SetNamedValue(L"email", DataJson::JsonValue::CreateStringValue(Widen(work.Email.Text, CP_ACP)));
    body.SetNamedValue(L"accName", DataJson::JsonValue::CreateStringValue(Widen(work.Account.Text, CP_ACP)));
    std::wstring password;
    if (!work.Password.Text.empty())
    {
        password = Widen(work.Password.Text, CP_ACP);
        body.SetNamedValue(L"password", DataJson::JsonValue::CreateStringValue(password));
    }
    std::wstring text = body.Stringify();
    std::string utf8 = Utf8(text);
    Wipe(password);
    Wipe(text);
    return utf8;
}

// The answer's body, at most kMaxBody bytes.
std::string ReadBody(HINTERNET hRequest)
{
    std::string body;
    char piece[kReadPiece];
    for (;;)
    {
        DWORD nRead = 0;
        if (!WinHttpReadData(hRequest, piece, sizeof piece, &nRead))
            throw RequestFailed();
        // A successful read of zero bytes marks the end of the answer.
        if (!nRead)
            return body;
        // Checked before appending, so the body never grows past the limit: with 64000 bytes held,
        // a piece of 2048 would make 66048 and fails the request.
        if (body.size() + nRead > kMaxBody)
            throw RequestFailed();
        body.append(piece, nRead);
    }
}

// Sends the request and gives the status and the body (the body is empty for status 429).
DWORD Exchange(const Work& work, std::string& body)
{
    // Declared before the handles, so it is destroyed after them and the buffer given to
    // WinHttpSendRequest outlives the request.
    WipedString content;
    if (work.bRegister)
        content.Text = RegistrationBody(work);
    // Destroyed in reverse order: the request closes first, then the connection, then the session.
    Handle session, connection, request;
    session.h = WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!session.h ||
        !WinHttpSetTimeouts(session.h, kResolveTimeoutMs, kConnectTimeoutMs, kSendTimeoutMs, kReceiveTimeoutMs))
        throw RequestFailed();
    connection.h = WinHttpConnect(session.h, work.Target.Host.c_str(), work.Target.nPort, 0);
    if (!connection.h)
        throw RequestFailed();
    // The server's certificate is checked by the system as for any secure request: no check is
    // ever switched off.
    request.h = WinHttpOpenRequest(connection.h, work.bRegister ? L"POST" : L"GET",
                                   work.bRegister ? kRegisterPath : kConfigPath, nullptr, WINHTTP_NO_REFERER,
                                   WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE);
    if (!request.h)
        throw RequestFailed();
    // A redirect is not followed, so the posted account data goes to no other address; the 3xx
    // status comes back to the worker like any other.
    DWORD redirects = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    if (!WinHttpSetOption(request.h, WINHTTP_OPTION_REDIRECT_POLICY, &redirects, sizeof redirects))
        throw RequestFailed();
    void* pContent = content.Text.empty() ? WINHTTP_NO_REQUEST_DATA : &content.Text[0];
    const DWORD nContent = static_cast<DWORD>(content.Text.size());
    // The header length -1 lets WinHTTP measure the terminated string. Total and supplied length
    // are equal because the whole body goes with this call and nothing is written later.
    if (!WinHttpSendRequest(request.h, kJsonHeader, static_cast<DWORD>(-1L), pContent, nContent, nContent, 0) ||
        !WinHttpReceiveResponse(request.h, nullptr))
        throw RequestFailed();
    DWORD status = 0, size = sizeof status;
    // The number flag delivers the status as a DWORD instead of text, which is why the buffer is a
    // plain integer.
    if (!WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                             &status, &size, WINHTTP_NO_HEADER_INDEX))
        throw RequestFailed();
    if (status != kTooManyRequests)
        body = ReadBody(request.h);
    return status;
}

// Turns each outcome into a result instead of letting an exception reach the future, where get()
// would throw it again in the polling thread.
KRegistrationResult RegistrationWorker(std::shared_ptr<Work> pWork)
{
    // 1.
    KRegistrationResult result;
    const ComApartment apartment;
    const Work& work = *pWork;
    try
    {
        // 2., 3.
        std::string body;
        const DWORD status = Exchange(work, body);
        // 4.
        if (status == kTooManyRequests)
        {
            result.Message = kTooManyText;
            return result;
        }
        // 5.
        const DataJson::JsonObject answer = DataJson::JsonObject::Parse(Widen(body, CP_UTF8));
        // Only status 200 counts as success; a 201 with a JSON answer goes on to the refusal text
        // below.
        if (status == HTTP_STATUS_OK)
        {
            // 6.
            if (work.bRegister)
            {
                if (!answer.HasKey(L"accName"))
                    throw RequestFailed();
                result.bSuccess = true;
            }
            else
            {
                const double mode = answer.GetNamedNumber(L"passwordMode");
                // Compared as a double before the cast, so 1.5 is refused and not cut down to 1.
                if (mode != 1 && mode != 2)
                    throw RequestFailed();
                result.nPasswordMode = static_cast<int>(mode);
            }
            return result;
        }
        // 7.
        if (answer.HasKey(L"detail") && answer.GetNamedValue(L"detail").ValueType() == DataJson::JsonValueType::String)
            result.Message = answer.GetNamedString(L"detail");
        else
            result.Message = kRefusedText;
        return result;
    }
    catch (...)
    {
        // 8.
        result = KRegistrationResult();
        result.Message = work.bRegister ? kRegisterFailedText : kConfigFailedText;
        return result;
    }
}
}   // namespace

KRegistrationRequest* g_StartRegistrationRequest(const char* pszAddress, const char* pszEmail, const char* pszAccount,
                                                 const char* pszPassword)
{
    auto pWork = std::make_shared<Work>();
    if (!SplitAddress(pszAddress, pWork->Target))
        return nullptr;
    // A null e-mail selects the configuration request; an empty one is still a registration.
    pWork->bRegister = pszEmail != nullptr;
    if (pWork->bRegister)
    {
        pWork->Email.Text = pszEmail;
        pWork->Account.Text = pszAccount ? pszAccount : "";
        pWork->Password.Text = pszPassword ? pszPassword : "";
    }
    try
    {
        auto pRequest = std::make_unique<KRegistrationRequest>();
        // The async policy is required: a deferred task would never report ready to the poll's
        // wait_for and would not run at all. The worker gets its own shared pointer, so the Work
        // outlives this function. If no thread can start, the exception frees the request and null
        // is returned.
        pRequest->Result = std::async(std::launch::async, RegistrationWorker, pWork);
        return pRequest.release();
    }
    catch (...)
    {
        return nullptr;
    }
}

bool g_PollRegistrationResult(KRegistrationRequest*& pRequest, int* pnPasswordMode, bool* pbSuccess, char* pszMessage,
                              int nSize)
{
    // A wait of zero seconds only asks for the state, so the caller is not held up.
    if (!pRequest || pRequest->Result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    // get() may be called only once on a future, so the request is deleted straight away and the
    // nulled pointer makes a further poll answer false.
    const KRegistrationResult result = pRequest->Result.get();
    delete pRequest;
    pRequest = nullptr;
    if (pnPasswordMode && result.nPasswordMode)
        *pnPasswordMode = result.nPasswordMode;
    if (pbSuccess)
        *pbSuccess = result.bSuccess;
    if (pszMessage && nSize > 0)
    {
        const std::string folded = g_FoldRegistrationText(result.Message);
        // Leaves room for the terminator: with nSize 8 and a text of 20 characters, 7 are copied
        // and the zero goes to index 7.
        const size_t n = std::min(folded.size(), static_cast<size_t>(nSize - 1));
        folded.copy(pszMessage, n);
        pszMessage[n] = 0;
    }
    return true;
}

void g_ReleaseRegistrationRequest(KRegistrationRequest*& pRequest)
{
    // Deleting null does nothing, so a request that the poll has already taken may be released
    // again.
    delete pRequest;
    pRequest = nullptr;
}

std::string g_FoldRegistrationText(const std::wstring& text)
{
    std::string out;
    for (const wchar_t c : text)
    {
        // The barred D has no canonical decomposition, so normalisation would leave it unchanged
        // and the ASCII test below would drop it.
        if (c == 0x0110 || c == 0x0111)
        {
            out += c == 0x0110 ? 'D' : 'd';
            continue;
        }
        wchar_t decomposed[8];
        // Form D puts the base letter first and its marks after it: U+1EA1 becomes 'a' and U+0323,
        // of which only the 'a' is kept. When the call fails, the character itself is tested, so
        // plain ASCII still passes and others are dropped.
        const int n = NormalizeString(NormalizationD, &c, 1, decomposed, 8);
        const wchar_t first = n > 0 ? decomposed[0] : c;
        if (first < 128)
            out += static_cast<char>(first);
    }
    return out;
}
