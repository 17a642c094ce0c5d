/*
 * Builds the client's chat, channel and friend messages byte by byte and sends them through the
 * core shell. The builders fill a buffer and return its length, or a list of messages for a group
 * change; the send functions check their input, call a builder and pass the result to Send. Bytes
 * 1 and 2 hold the message size - 1, low byte first. Chat texts are cut by g_ChatTextFit so that
 * no encoded element is split.
 */
#include "ChatPackets.h"

#include <cstring>

#include "AppShells.h"
#include "EncodedText.h"
#include "GameDataCodes.h"
#include "ProtocolIds.h"
#include "iCoreShell.h"

namespace
{
const unsigned char kFriendFamily = 7;
const unsigned char kFriendGroupChange = 2;
const unsigned char kFriendRemoval = 3;
const unsigned char kFriendListRequest = 4;
const unsigned char kMemberEntry = 2;
const int kCampOfSenderFlag = 6;
const int kTongMasterFigure = 3;

// Low byte first; bits above the 16th are dropped.
void Put16(unsigned char* p, int nValue)
{
    p[0] = static_cast<unsigned char>(nValue);
    p[1] = static_cast<unsigned char>(nValue >> 8);
}

void Put32(unsigned char* p, int nValue)
{
    // Unsigned, so that the shifts are well defined for negative values: -1 becomes four bytes of
    // 255.
    const unsigned u = static_cast<unsigned>(nValue);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(u >> (8 * i));
}

// A name field: the text, then zeros to the end; the last byte always zero.
void PutName(unsigned char* p, int nField, const char* pszName)
{
    // Clearing the whole field matters because callers pass uninitialised buffers. A null name
    // leaves it all zeros.
    std::memset(p, 0, nField);
    if (pszName)
        std::memcpy(p, pszName, strnlen(pszName, nField - 1));
}

void PutLink(unsigned char* p, const char* pszLink)
{
    PutName(p, CHAT_LINK_FIELD, pszLink);
}

// True means the message was handed to the core shell, not that it arrived.
bool Send(const void* pMsg, int nLength)
{
    if (!g_pCoreShell || nLength <= 0)
        return false;
    g_pCoreShell->SendPacket(pMsg, nLength);
    return true;
}

// The bytes of the encoded element at the position: a colour with its three bytes, a picture with
// its number, else one.
int ElementSize(const unsigned char* p)
{
    if (*p == TEC_COLOR || *p == TEC_BORDER_COLOR)
        return 4;
    return *p == TEC_INLINE_PIC ? 3 : 1;
}
}

// Returns how many bytes can be sent without splitting an element. If a colour starts at byte 8 of
// a 10-byte text, it would end at 12, so the result is 8. Builders store this length in one byte,
// so CHAT_TEXT_MAX must not exceed 255.
int g_ChatTextFit(const void* pText, int nLength)
{
    if (!pText || nLength <= 0)
        return 0;
    const unsigned char* p = static_cast<const unsigned char*>(pText);
    int nFit = 0;
    while (nFit < nLength)
    {
        const int nNext = nFit + ElementSize(p + nFit);
        if (nNext > nLength || nNext > CHAT_TEXT_MAX)
            break;
        nFit = nNext;
    }
    return nFit;
}

int g_BuildChannelJoin(unsigned char (&msg)[CHAT_JOIN_SIZE], const char* pszName)
{
    msg[0] = C2S_CHANNEL;
    Put16(msg + 1, CHAT_JOIN_SIZE - 1);
    Put16(msg + 3, CHANNEL_SUB_JOIN);
    PutName(msg + 5, CHAT_NAME_FIELD, pszName);
    return CHAT_JOIN_SIZE;
}

bool g_SendChannelJoin(const char* pszName)
{
    if (!pszName || !pszName[0])
        return false;
    unsigned char msg[CHAT_JOIN_SIZE];
    return Send(msg, g_BuildChannelJoin(msg, pszName));
}

int g_BuildChannelReceive(unsigned char (&msg)[CHAT_RECEIVE_SIZE], int nChannelId, bool bOn)
{
    msg[0] = C2S_CHANNEL;
    Put16(msg + 1, CHAT_RECEIVE_SIZE - 1);
    Put16(msg + 3, CHANNEL_SUB_RECEIVE);
    Put32(msg + 5, nChannelId);
    // The switch takes four bytes, so the message ends after byte 12.
    Put32(msg + 9, bOn ? 1 : 0);
    return CHAT_RECEIVE_SIZE;
}

bool g_SendChannelReceive(int nChannelId, bool bOn)
{
    unsigned char msg[CHAT_RECEIVE_SIZE];
    return Send(msg, g_BuildChannelReceive(msg, nChannelId, bOn));
}

// Packs four answers of the core into bits 1, 2, 4 and 8; if just the first and the last hold, the
// result is 9. Without a core the flags are 0.
unsigned char g_GetChatSenderFlags(iCoreShell* pCore)
{
    if (!pCore)
        return 0;
    unsigned char btFlags = 0;
    if (pCore->GetGameData(GDC_PLAYER_CAMP, nullptr, 0, 0) == kCampOfSenderFlag)
        btFlags |= 1;
    if (pCore->TeamOperation(1, nullptr, 0) == 0)
        btFlags |= 2;
    if (pCore->TongOperation(2, nullptr, 0) == kTongMasterFigure)
        btFlags |= 4;
    if (pCore->TongOperation(3, nullptr, 0) != 0)
        btFlags |= 8;
    return btFlags;
}

// The buffer needs room for CHAT_CHANNEL_HEADER and the fitted text; CHAT_CHANNEL_MAX is what the
// sender provides.
int g_BuildChannelChat(unsigned char* pMsg, int nChannelId, unsigned char btParam, const char* pszLink,
                       unsigned char btSenderFlags, const void* pText, int nLength)
{
    const int n = g_ChatTextFit(pText, nLength);
    const int nSize = CHAT_CHANNEL_HEADER + n;
    pMsg[0] = C2S_CHAT;
    Put16(pMsg + 1, nSize - 1);
    pMsg[3] = CHAT_SUB_CHANNEL;
    // The inner length counts from its own position, byte 4, to the end, whereas the outer one
    // counts from byte 1.
    Put16(pMsg + 4, nSize - 4);
    Put32(pMsg + 6, -1);
    pMsg[10] = 1;
    Put32(pMsg + 11, nChannelId);
    pMsg[15] = btParam;
    pMsg[16] = static_cast<unsigned char>(n);
    PutLink(pMsg + 17, pszLink);
    // A fixed offset behind the link that starts at 17; it has to move if CHAT_LINK_FIELD changes.
    pMsg[529] = btSenderFlags;
    if (n)
        std::memcpy(pMsg + CHAT_CHANNEL_HEADER, pText, n);
    return nSize;
}

bool g_SendChannelChat(int nChannelId, unsigned char btParam, const char* pszLink, const void* pText, int nLength)
{
    // The core is tested here already because the sender flags are asked from it before Send runs.
    // A text of which nothing fits is not sent.
    if (!g_pCoreShell || g_ChatTextFit(pText, nLength) == 0)
        return false;
    unsigned char msg[CHAT_CHANNEL_MAX];
    return Send(msg, g_BuildChannelChat(msg, nChannelId, btParam, pszLink, g_GetChatSenderFlags(g_pCoreShell),
                                        pText, nLength));
}

int g_BuildPrivateChat(unsigned char* pMsg, const char* pszReceiver, const char* pszLink, const void* pText,
                       int nLength)
{
    const int n = g_ChatTextFit(pText, nLength);
    const int nSize = CHAT_PRIVATE_HEADER + n;
    pMsg[0] = C2S_CHAT;
    Put16(pMsg + 1, nSize - 1);
    pMsg[3] = CHAT_SUB_PRIVATE;
    Put16(pMsg + 4, nSize - 4);
    Put32(pMsg + 6, -1);
    PutName(pMsg + 10, CHAT_NAME_FIELD, pszReceiver);
    // The receiver's field lies between bytes 10 and 41, directly before this length and the link
    // at 43.
    pMsg[42] = static_cast<unsigned char>(n);
    PutLink(pMsg + 43, pszLink);
    if (n)
        std::memcpy(pMsg + CHAT_PRIVATE_HEADER, pText, n);
    return nSize;
}

bool g_SendPrivateChat(const char* pszReceiver, const char* pszLink, const void* pText, int nLength)
{
    if (!pszReceiver || !pszReceiver[0] || g_ChatTextFit(pText, nLength) == 0)
        return false;
    unsigned char msg[CHAT_PRIVATE_MAX];
    return Send(msg, g_BuildPrivateChat(msg, pszReceiver, pszLink, pText, nLength));
}

// Nothing in this request varies, so the same bytes go out on each call.
int g_BuildFriendListRequest(unsigned char (&msg)[FRIEND_LIST_REQUEST_SIZE])
{
    msg[0] = C2S_RELAY;
    Put16(msg + 1, FRIEND_LIST_REQUEST_SIZE - 1);
    msg[3] = kFriendFamily;
    msg[4] = kFriendListRequest;
    msg[5] = 255;
    msg[6] = 1;
    return FRIEND_LIST_REQUEST_SIZE;
}

bool g_SendFriendListRequest()
{
    unsigned char msg[FRIEND_LIST_REQUEST_SIZE];
    return Send(msg, g_BuildFriendListRequest(msg));
}

int g_BuildFriendRemoval(unsigned char (&msg)[FRIEND_REMOVAL_SIZE], const char* pszMember)
{
    msg[0] = C2S_RELAY;
    Put16(msg + 1, FRIEND_REMOVAL_SIZE - 1);
    msg[3] = kFriendFamily;
    msg[4] = kFriendRemoval;
    msg[5] = 255;
    PutName(msg + 6, CHAT_NAME_FIELD, pszMember);
    return FRIEND_REMOVAL_SIZE;
}

bool g_SendFriendRemoval(const char* pszMember)
{
    if (!pszMember || !pszMember[0])
        return false;
    unsigned char msg[FRIEND_REMOVAL_SIZE];
    return Send(msg, g_BuildFriendRemoval(msg, pszMember));
}

// Splits the members over as many messages as needed, all with the same head of unit and group.
// For unit "A", group "B" and member "C" the head takes 10 bytes, the entry 3 and the closing zero
// 1: 14 bytes, with 13 as the length. A null group is written as an empty one.
std::vector<std::vector<unsigned char>> g_BuildFriendGroupChange(const char* pszUnit, const char* pszGroup,
                                                                 const std::vector<std::string>& members)
{
    std::vector<std::vector<unsigned char>> messages;
    if (!pszUnit || !pszUnit[0] || members.empty())
        return messages;
    std::vector<unsigned char> msg = {C2S_RELAY, 0, 0, kFriendFamily, kFriendGroupChange, 1};
    msg.insert(msg.end(), pszUnit, pszUnit + std::strlen(pszUnit));
    msg.push_back('\n');
    if (pszGroup)
        msg.insert(msg.end(), pszGroup, pszGroup + std::strlen(pszGroup));
    msg.push_back(0);
    const size_t uEntries = msg.size();
    // Finishes a copy, as the total length is known only now, and cuts msg back to the head so
    // that the next members start a new message.
    auto close = [&]() {
        std::vector<unsigned char> out = msg;
        out.push_back(0);
        Put16(out.data() + 1, static_cast<int>(out.size() - 1));
        messages.push_back(std::move(out));
        msg.resize(uEntries);
    };
    for (const std::string& member : members)
    {
        if (member.empty())
            continue;
        // A member that fits no message, not even alone, is left out rather than overrun one.
        if (uEntries + member.size() + 4 > FRIEND_GROUP_CHANGE_MAX)
            continue;
        // The 4 covers the entry's mark, its zero and the closing zero with one byte to spare.
        // Since members that fit no message are gone by now, close never runs on a bare head.
        if (msg.size() + member.size() + 4 > FRIEND_GROUP_CHANGE_MAX)
            close();
        msg.push_back(kMemberEntry);
        msg.insert(msg.end(), member.begin(), member.end());
        msg.push_back(0);
    }
    if (msg.size() > uEntries)
        close();
    return messages;
}

bool g_SendFriendGroupChange(const char* pszUnit, const char* pszGroup, const std::vector<std::string>& members)
{
    if (!g_pCoreShell)
        return false;
    const auto messages = g_BuildFriendGroupChange(pszUnit, pszGroup, members);
    for (const auto& msg : messages)
        Send(msg.data(), static_cast<int>(msg.size()));
    // False as well when no member could be used; the results of the single sends are not looked
    // at.
    return !messages.empty();
}
