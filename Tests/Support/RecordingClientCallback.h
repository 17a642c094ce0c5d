#pragma once

// A client callback that records every call. A notification is logged as slot 0 with
// n = {id, p1, p2} and s = {copy of what p1 points at, copy of what p2 points at}: records, arrays
// and texts are copied as the notification's producers fill them (the table in the .cpp), so a
// test can look at them after the sender's stack is gone; plain integers copy nothing.
//
//   tq::RecordingClientCallback callback;
//   g_pClientCallback = &callback;
//   ... code that notifies ...
//   auto notes = callback.Notices(CORENOTIFY_SYSTEM_MESSAGE);
//   KUiSystemMessage message = notes[0].As<KUiSystemMessage>(0);
#include "CallLog.h"
#include "IClientCallback.h"

namespace tq
{
class RecordingClientCallback : public IClientCallback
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

    const CallLog& Log() const { return m_Log; }
    // The notifications of one id (all of them for 0), in order.
    std::vector<RecordedCall> Notices(unsigned uId = 0) const;
    void Clear() { m_Log.Clear(); }

private:
    CallLog m_Log;
};
}
