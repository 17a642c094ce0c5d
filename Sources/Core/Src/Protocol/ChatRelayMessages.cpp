// The messages the server relays between players: private channels (250), chat lines (251) and
// the friend list (252). The logic keeps none of it: every line goes straight to the client
// callback, with the local player's name where the local player sends or receives.
#include <cstdio>
#include <cstring>

#include "Start/CoreGlobals.h"
#include "IClientCallback.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "KCoreProtocol.h"
#include "KProtocolReader.h"

namespace
{
enum
{
    NAME_SIZE = 32,
    CHAT_TEXT_SIZE = 256,          // a text length byte counts at most 255
    HEADER_SIZE = 256,
    PRIVATE_CHANNEL_KIND = 4,
    PRIVATE_CHANNEL_SUB = 34,
    CHAT_PRIVATE = 32,
    CHAT_CHANNEL = 33,
    CHAT_OWN_LINE = 34,
    OWN_PRIVATE_CHANNEL = -1,
    FRIEND_KIND = 7,
    FRIEND_GROUP_START = 1,
    FRIEND_ENTRY = 2,
};

const char* LocalName()
{
    const int nIndex = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? Npc[nIndex].m_szName : "";
}

// A chat text: its length byte as the server gave it, but never more than the message holds,
// copied and terminated so that the user interface reads nothing beyond the message.
struct KChatText
{
    KChatText(const KProtocolReader& msg, unsigned uLengthAt, unsigned uTextAt)
    {
        unsigned uLen = msg.U8(uLengthAt);
        const unsigned uAvailable = uTextAt < msg.Size() ? msg.Size() - uTextAt : 0;
        if (uLen > uAvailable)
            uLen = uAvailable;
        std::memset(szText, 0, sizeof szText);
        msg.Raw(uTextAt, szText, uLen);
        // A zero byte inside ends the text as the user interface shows it.
        uLength = static_cast<unsigned short>(std::strlen(szText));
    }
    char szText[CHAT_TEXT_SIZE];
    unsigned short uLength;
};

void s2cPrivateChannel(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    if (!g_pClientCallback || msg.U8(3) != PRIVATE_CHANNEL_KIND || msg.U8(4) != PRIVATE_CHANNEL_SUB ||
        !msg.Has(41, 1))
        return;
    char szName[NAME_SIZE];
    msg.Text(5, NAME_SIZE, szName, sizeof szName);
    g_pClientCallback->OnPrivateChannel(szName, msg.I32(37), msg.U8(41));
}

void s2cChatLine(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    if (!g_pClientCallback)
        return;
    char szName[NAME_SIZE];
    char itemData[CHAT_ITEM_DATA_SIZE];
    switch (msg.U8(3))
    {
    case CHAT_PRIVATE:
    {
        if (!msg.Raw(43, itemData, sizeof itemData))
            return;
        msg.Text(10, NAME_SIZE, szName, sizeof szName);
        const KChatText text(msg, 42, 555);
        g_pClientCallback->OnPrivateMessage(szName, LocalName(), text.szText, text.uLength, itemData, 1);
        break;
    }
    case CHAT_CHANNEL:
    {
        if (!msg.Raw(47, itemData, sizeof itemData) || !msg.Has(559, 1))
            return;
        msg.Text(10, NAME_SIZE, szName, sizeof szName);
        const KChatText text(msg, 46, 560);
        g_pClientCallback->OnChannelMessage(msg.I32(42), szName, text.szText, text.uLength, itemData, msg.U8(559),
                                            1);
        break;
    }
    case CHAT_OWN_LINE:
    {
        if (!msg.Raw(9, itemData, sizeof itemData) || !msg.Has(522, 4))
            return;
        const unsigned char bOnline = msg.U8(8) != 1;
        const int nChannel = msg.I32(522);
        if (nChannel == OWN_PRIVATE_CHANNEL)
        {
            if (!msg.Has(558, 1))
                return;
            msg.Text(526, NAME_SIZE, szName, sizeof szName);
            const KChatText text(msg, 558, 559);
            g_pClientCallback->OnPrivateMessage(LocalName(), szName, text.szText, text.uLength, itemData, bOnline);
        }
        else
        {
            if (!msg.Has(526, 1))
                return;
            const KChatText text(msg, 526, 527);
            g_pClientCallback->OnChannelMessage(nChannel, LocalName(), text.szText, text.uLength, itemData,
                                                msg.U8(521), bOnline);
        }
        break;
    }
    default:
        break;
    }
}

// A friend-list header: the group before its first line feed, the note after it; without one the
// group is empty and the note is the whole header.
struct KFriendHeader
{
    explicit KFriendHeader(const char* pszHeader)
    {
        std::memset(szGroup, 0, sizeof szGroup);
        std::memset(szNote, 0, sizeof szNote);
        const char* pszBreak = std::strchr(pszHeader, '\n');
        if (!pszBreak)
        {
            std::snprintf(szNote, sizeof szNote, "%s", pszHeader);
            return;
        }
        std::snprintf(szGroup, sizeof szGroup, "%.*s", static_cast<int>(pszBreak - pszHeader), pszHeader);
        std::snprintf(szNote, sizeof szNote, "%s", pszBreak + 1);
    }
    char szGroup[HEADER_SIZE];
    char szNote[HEADER_SIZE];
};

// Group blocks from uOffset: a header, then entries (2, state, name), until a byte other than 1
// follows the entries. A text the message cuts off ends the list there.
void ReadFriendGroups(const KProtocolReader& msg, unsigned uOffset)
{
    char szHeader[HEADER_SIZE];
    char szName[NAME_SIZE];
    for (;;)
    {
        uOffset = msg.ZText(uOffset, szHeader, sizeof szHeader);
        if (!uOffset)
            return;
        const KFriendHeader header(szHeader);
        while (msg.Has(uOffset, 1) && msg.U8(uOffset) == FRIEND_ENTRY)
        {
            const unsigned char btState = msg.U8(uOffset + 1);
            const unsigned uNext = msg.Has(uOffset + 2, 1) ? msg.ZText(uOffset + 2, szName, sizeof szName) : 0;
            if (!uNext)
                return;
            g_pClientCallback->OnFriendEntry(szName, header.szGroup, header.szNote, btState);
            uOffset = uNext;
        }
        if (msg.U8(uOffset) != FRIEND_GROUP_START || !msg.Has(uOffset, 1))
            return;
        ++uOffset;
    }
}

// Names one after the other from uOffset, up to an empty one or the message's end.
template <typename Call>
void ReadNameList(const KProtocolReader& msg, unsigned uOffset, Call call)
{
    char szName[NAME_SIZE];
    while (uOffset && msg.Has(uOffset, 1))
    {
        uOffset = msg.ZText(uOffset, szName, sizeof szName);
        if (!uOffset || !szName[0])
            return;
        call(szName);
    }
}

void s2cFriendList(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    if (!g_pClientCallback || msg.U8(3) != FRIEND_KIND)
        return;
    char szName[NAME_SIZE];
    switch (msg.U8(4))
    {
    case 0:
        if (msg.ZText(6, szName, sizeof szName))
            g_pClientCallback->OnFriendInvite(szName);
        break;
    case 1:
        if (!msg.Has(38, 1))
            return;
        msg.Text(6, NAME_SIZE, szName, sizeof szName);
        g_pClientCallback->OnFriendAddResult(szName, msg.U8(38));
        break;
    case 3:
        if (msg.ZText(6, szName, sizeof szName))
            g_pClientCallback->OnFriendRemoved(szName);
        break;
    case 5:
        if (msg.U8(6) == 1)
            ReadFriendGroups(msg, 7);
        break;
    case 6:
    {
        if (!msg.Has(5, 1))
            return;
        const unsigned char btState = msg.U8(5);
        ReadNameList(msg, 6, [btState](const char* pszName) {
            g_pClientCallback->OnFriendOnlineState(pszName, btState);
        });
        break;
    }
    case 9:
    {
        char szHeader[HEADER_SIZE];
        const unsigned uNames = msg.ZText(5, szHeader, sizeof szHeader);
        if (!uNames)
            return;
        const KFriendHeader header(szHeader);
        ReadNameList(msg, uNames, [&header](const char* pszName) {
            g_pClientCallback->OnGroupMember(header.szGroup, pszName);
        });
        break;
    }
    default:
        break;
    }
}
}

TQ_PROTOCOL_HANDLER(250, PROTOCOL_VARIABLE, s2cPrivateChannel);
TQ_PROTOCOL_HANDLER(251, PROTOCOL_VARIABLE, s2cChatLine);
TQ_PROTOCOL_HANDLER(252, PROTOCOL_VARIABLE, s2cFriendList);
