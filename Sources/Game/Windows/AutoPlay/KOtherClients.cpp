/*
 * Links this client with others running on the same desktop. Post finds their top-level windows by
 * class name and sends each one a message, WriteSharedRecord publishes the player's base info in a
 * named mapping, and SenderAccount goes from a process id to the account in that client's window
 * title. The mapping handle is the only state kept between calls.
 */
#include "KOtherClients.h"

#include <windows.h>

#include <sddl.h>

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "ClientLink.h"
#include "CoreOperations.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiSession.h"
#include "iCoreShell.h"

namespace
{
const int kClassSize = 256;
const int kTitleSize = 256;

// Made on the first write and never closed, so that the record outlives a short-lived writer
// while any client holds it.
HANDLE s_hSharedRecord = nullptr;

// Passed through EnumWindows to CollectOther; nCount is both the number found and the next free
// place.
struct KFoundWindows
{
    DWORD uSelf;
    HWND  ahWindows[KOtherClients::MAX_WINDOWS];
    int   nCount;
};

bool IsGameWindow(HWND hWnd)
{
    char szClass[kClassSize] = "";
    return GetClassNameA(hWnd, szClass, sizeof szClass) > 0 && std::strcmp(szClass, CLIENT_WINDOW_CLASS) == 0;
}

BOOL CALLBACK CollectOther(HWND hWnd, LPARAM lParam)
{
    auto* pFound = reinterpret_cast<KFoundWindows*>(lParam);
    // FALSE ends the enumeration once the array is full; further clients are left out.
    if (pFound->nCount >= KOtherClients::MAX_WINDOWS)
        return FALSE;
    if (!IsWindow(hWnd) || !IsGameWindow(hWnd))
        return TRUE;
    DWORD uProcess = 0;
    GetWindowThreadProcessId(hWnd, &uProcess);
    // Windows of this process are skipped, so a client does not post to itself.
    if (uProcess != pFound->uSelf)
        pFound->ahWindows[pFound->nCount++] = hWnd;
    return TRUE;
}

struct KSenderWindow
{
    DWORD uProcess;
    HWND  hWnd;
};

BOOL CALLBACK FindMainWindow(HWND hWnd, LPARAM lParam)
{
    auto* pSender = reinterpret_cast<KSenderWindow*>(lParam);
    DWORD uProcess = 0;
    GetWindowThreadProcessId(hWnd, &uProcess);
    // The main window is taken to be the first visible window of the process without an owner,
    // which passes over dialogs and hidden helper windows.
    if (uProcess != pSender->uProcess || GetWindow(hWnd, GW_OWNER) || !IsWindowVisible(hWnd))
        return TRUE;
    pSender->hWnd = hWnd;
    return FALSE;
}

// A security descriptor that lets only the user of this process at the mapping; null when the
// user cannot be told, and then nothing is made.
PSECURITY_DESCRIPTOR OwnUserOnly()
{
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return nullptr;
    unsigned char user[256];
    DWORD uSize = 0;
    const BOOL bUser = GetTokenInformation(hToken, TokenUser, user, sizeof user, &uSize);
    // The token is closed before the result is checked, so that both outcomes release it.
    CloseHandle(hToken);
    char* pszSid = nullptr;
    if (!bUser || !ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &pszSid))
        return nullptr;
    char szDescriptor[256];
    // The descriptor has a protected access list with one entry, granting full access to this
    // user's SID; nobody else is listed. The caller frees the result with LocalFree.
    std::snprintf(szDescriptor, sizeof szDescriptor, "D:P(A;;GA;;;%s)", pszSid);
    LocalFree(pszSid);
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(szDescriptor, SDDL_REVISION_1, &pDescriptor, nullptr))
        return nullptr;
    return pDescriptor;
}

HANDLE CreateSharedRecord()
{
    PSECURITY_DESCRIPTOR pDescriptor = OwnUserOnly();
    if (!pDescriptor)
        return nullptr;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, pDescriptor, FALSE};
    // When another client has already made the mapping, Windows returns a handle to the existing
    // one and the descriptor given here has no effect on it.
    HANDLE hMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0,
                                         CLIENT_SHARED_RECORD_SIZE, CLIENT_SHARED_RECORD);
    // The descriptor is needed only during the call, so it is freed whether or not the mapping was
    // made.
    LocalFree(pDescriptor);
    return hMapping;
}
}

void KOtherClients::Post(int nCode, std::intptr_t nParam)
{
    KFoundWindows found = {GetCurrentProcessId(), {}, 0};
    // The windows are gathered first and posted to afterwards.
    EnumWindows(&CollectOther, reinterpret_cast<LPARAM>(&found));
    for (int i = 0; i < found.nCount; ++i)
    {
        HWND hWnd = found.ahWindows[i];
        // A window may have closed since it was gathered, so it is checked again; a failed post is
        // logged and the rest still get theirs.
        if (IsWindow(hWnd) && !PostMessageA(hWnd, CLIENT_LINK_MESSAGE, WPARAM(nCode), LPARAM(nParam)))
        {
            std::printf("PostMessage failed hwnd=%p err=%u\n", static_cast<void*>(hWnd),
                        static_cast<unsigned>(GetLastError()));
        }
    }
}

int KOtherClients::WriteSharedRecord()
{
    // A failed creation leaves the handle null, so the next write tries again.
    if (!s_hSharedRecord)
        s_hSharedRecord = CreateSharedRecord();
    if (!s_hSharedRecord)
        return 0;
    void* pView = MapViewOfFile(s_hSharedRecord, FILE_MAP_ALL_ACCESS, 0, 0, CLIENT_SHARED_RECORD_SIZE);
    if (!pView)
        return 0;
    // Filled aside: no receiver reads the account, so it never reaches the mapping.
    KUiPlayerBaseInfo record = {};
    // Without a core the record stays zeroed and is still written, replacing the earlier contents.
    if (g_pCoreShell)
        g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &record, 0);
    std::memset(record.szAccount, 0, sizeof record.szAccount);
    // The view is CLIENT_SHARED_RECORD_SIZE bytes long, so the record must not grow beyond that.
    std::memcpy(pView, &record, sizeof record);
    return UnmapViewOfFile(pView) ? 1 : 0;
}

bool KOtherClients::SenderAccount(unsigned long uProcessId, char* pszAccount, int nSize)
{
    KSenderWindow sender = {DWORD(uProcessId), nullptr};
    EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&sender));
    // The process id alone is not enough: its main window must also have the game's window class.
    if (!sender.hWnd || !IsGameWindow(sender.hWnd))
        return false;
    char szTitle[kTitleSize] = "";
    if (GetWindowTextA(sender.hWnd, szTitle, sizeof szTitle) <= 0 || !KUiSession::IsUserFolderName(szTitle))
        return false;
    // Room for the terminator is required: with nSize 16 a title of 15 characters fits and one of
    // 16 is refused, leaving pszAccount untouched.
    if (static_cast<int>(std::strlen(szTitle)) >= nSize)
        return false;
    std::strcpy(pszAccount, szTitle);
    return true;
}
