/*
 * Holds the pointers to the outside objects and funnels the core's traffic through them. The
 * message helpers build on one another and end in g_NotifyCoreDataChanged, while g_SendNetMessage
 * goes to the network link. Both ends test their pointer first, so calls made before it is set do
 * nothing.
 */
#include "CoreGlobals.h"

#include <cstdio>

#include "CoreNotify.h"
#include "IClient.h"
#include "IClientCallback.h"
#include "KUiSystemMessage.h"

IClientCallback* g_pClientCallback = nullptr;
iRepresentShell* g_pRepresent = nullptr;
KMusic* g_pMusic = nullptr;
IClient* g_pNetClient = nullptr;
int g_nFrameBalance = 0;

int g_NotifyCoreDataChanged(unsigned uId, intptr_t p1, intptr_t p2)
{
    if (!g_pClientCallback)
        return 0;
    g_pClientCallback->OnCoreNotify(uId, p1, p2);
    return 1;
}

void g_ShowSystemMessage(const char* pszText)
{
    g_ShowSystemMessageEx(pszText, 0, 0, 0);
}

void g_ShowSystemMessageEx(const char* pszText, int nCategory, int nKind, int nPriority, const void* pData,
                           unsigned uDataLen)
{
    KUiSystemMessage message = {};
    // The text goes through "%s" so that percent signs in it are not read as a format.
    std::snprintf(message.szText, sizeof(message.szText), "%s", pszText);
    message.btCategory = static_cast<unsigned char>(nCategory);
    message.btKind = static_cast<unsigned char>(nKind);
    message.btPriority = static_cast<unsigned char>(nPriority);
    // The length must fit one byte. Data of 256 bytes or more is dropped whole, not cut: the
    // length becomes 0 and the callback gets no pointer.
    message.btDataLen = static_cast<unsigned char>(pData && uDataLen < 256 ? uDataLen : 0);
    g_NotifyCoreDataChanged(CORENOTIFY_SYSTEM_MESSAGE, reinterpret_cast<intptr_t>(&message),
                            message.btDataLen ? reinterpret_cast<intptr_t>(pData) : 0);
}

void g_ShowNamedMessage(const char* pszFormat, const char* pszName)
{
    char szText[256];
    // pszFormat is used as a real format, so it may hold one %s and no other conversion. A null
    // name prints as empty text.
    std::snprintf(szText, sizeof(szText), pszFormat, pszName ? pszName : "");
    g_ShowSystemMessage(szText);
}

bool g_SendNetMessage(const void* pData, unsigned uLength)
{
    if (!g_pNetClient)
        return false;
    // SendPacket gets the address of the local copy of the length, so the caller's value cannot
    // change.
    return SUCCEEDED(g_pNetClient->SendPacket(pData, &uLength));
}
