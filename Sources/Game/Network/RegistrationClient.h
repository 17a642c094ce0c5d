#pragma once

// The account-registration web client: one HTTPS request at a time on a worker thread, either the
// registration configuration (which password mode the service uses) or a registration. The login
// window starts a request and polls it on every paint without waiting.
#include <string>

// What the worker found.
struct KRegistrationResult
{
    int          nPasswordMode = 0;   // 0 unknown, 1 the service mails the password, 2 the user chooses it
    bool         bSuccess = false;    // the registration was accepted
    std::wstring Message;             // empty, or a text to show
};

// A request in flight; the caller owns it until its result is taken.
struct KRegistrationRequest;

// Starts a request to an HTTPS address: a null e-mail asks for the configuration, otherwise it is
// a registration (account and password may be empty; an empty password sends none). Null when the
// address is not a valid HTTPS address or the worker could not start.
KRegistrationRequest* g_StartRegistrationRequest(const char* pszAddress, const char* pszEmail, const char* pszAccount,
                                                 const char* pszPassword);

// False, changing nothing, without a request or while it runs. Otherwise takes the result, frees
// the request (pRequest becomes null), stores a non-zero password mode, the success flag and the
// message folded to plain ASCII letters (cut to nSize - 1 bytes), and answers true.
bool g_PollRegistrationResult(KRegistrationRequest*& pRequest, int* pnPasswordMode, bool* pbSuccess, char* pszMessage,
                              int nSize);

// Drops a request whose result is no longer wanted, waiting for a running worker to end.
void g_ReleaseRegistrationRequest(KRegistrationRequest*& pRequest);

// A text reduced to ASCII: Đ and đ become D and d, every other letter its base letter without its
// marks, and a character without an ASCII base letter is dropped.
std::string g_FoldRegistrationText(const std::wstring& text);
