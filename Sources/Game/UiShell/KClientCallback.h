#pragma once

// How the user interface hears from the logic library: the data-changed notifications, which the
// dispatcher turns into window operations, and the chat and friend events. The one static object
// is handed to the core at start-up.
#include "IClientCallback.h"

class KClientCallback : public IClientCallback
{
public:
    void OnCoreNotify(unsigned uId, intptr_t p1, intptr_t p2) override;
    void OnChannelMessage(int nChannelId, const char* pszSender, const char* pszText, unsigned short uLen,
                          const char* pItemData, unsigned char btParam, unsigned char bChannelOpen) override;
    void OnPrivateMessage(const char* pszSender, const char* pszReceiver, const char* pszText, unsigned short uLen,
                          const char* pItemData, unsigned char bDelivered) override;
    void OnPrivateChannel(const char* pszName, int nChannelId, int nValue) override;
    void OnFriendInvite(const char* pszName) override;
    void OnFriendAddResult(const char* pszName, unsigned char btResult) override;
    void OnFriendRemoved(const char* pszName) override;
    void OnFriendOnlineState(const char* pszName, unsigned char btState) override;
    void OnFriendEntry(const char* pszName, const char* pszGroup, const char* pszNote, int nState) override;
    void OnGroupMember(const char* pszGroup, const char* pszName) override;

protected:
    // The member into the unit's group with its state, out of the server's other unit first.
    void PutFriendMember(int nUnit, const char* pszName, const char* pszGroup, int nState, bool bAnew);
    // Raised through OnCoreNotify (notification 31), so that an override sees them too. With a
    // friend record the message carries a KUiNpcRef of the name.
    void RaiseSystemMessage(const char* pszFormat, const char* pszName, bool bFriendRecord = false,
                            unsigned char btKind = 0, unsigned char btPriority = 0);
};

extern KClientCallback g_ClientCallback;

// Turns one notification of the core into window operations; ids outside 1..94 and those without
// a handler do nothing.
void g_DispatchCoreNotify(unsigned uId, intptr_t p1, intptr_t p2);
