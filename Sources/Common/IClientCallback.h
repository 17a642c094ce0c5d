#pragma once

// How the logic library reports to the user interface: one data-changed call with a notification
// id (CoreNotify.h) and two pointer-sized parameters, and the chat and friend calls. Slot order is
// fixed. The game program's one static KClientCallback implements it.
#include <cstdint>

const int CHAT_TEXT_LIMIT = 1024;        // a chat text of this length or more is dropped
const int CHAT_ITEM_DATA_SIZE = 512;     // the item link block beside a chat text

class IClientCallback
{
public:
    // p1 and p2 are integers or pointers, per id; a record they point at lives only during the call.
    virtual void OnCoreNotify(unsigned uId, intptr_t p1, intptr_t p2) = 0;                          // 0
    virtual void OnChannelMessage(int nChannelId, const char* pszSender, const char* pszText, unsigned short uLen,
                                  const char* pItemData, unsigned char btParam, unsigned char bChannelOpen) = 0;   // 1
    virtual void OnPrivateMessage(const char* pszSender, const char* pszReceiver, const char* pszText,
                                  unsigned short uLen, const char* pItemData, unsigned char bDelivered) = 0;   // 2
    virtual void OnPrivateChannel(const char* pszName, int nChannelId, int nValue) = 0;            // 3
    virtual void OnFriendInvite(const char* pszName) = 0;                                           // 4
    virtual void OnFriendAddResult(const char* pszName, unsigned char btResult) = 0;                // 5: 0 added, 1 refused, 2 failed
    virtual void OnFriendRemoved(const char* pszName) = 0;                                          // 6
    virtual void OnFriendOnlineState(const char* pszName, unsigned char btState) = 0;               // 7: 1 online, 0 offline
    virtual void OnFriendEntry(const char* pszName, const char* pszGroup, const char* pszNote, int nState) = 0;   // 8
    virtual void OnGroupMember(const char* pszGroup, const char* pszName) = 0;                      // 9

protected:
    // The callback is a static object that nobody deletes; no destructor takes a slot.
    ~IClientCallback() {}
};

const int CLIENT_CALLBACK_SLOT_COUNT = 10;
