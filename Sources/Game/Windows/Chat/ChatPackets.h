#pragma once

// The chat relay's messages, which the chat windows build themselves and hand to the core shell's
// SendPacket unchanged: channel requests (250), chat messages (251) and the friend-list mirror's
// requests (252). Numbers are little-endian; a name is a 32-byte field, zero after its text; a
// chat text is encoded text of at most 255 bytes. A builder writes every byte of its message and
// returns the message's length; a sender returns false when there is no core shell or nothing to
// send.
#include <string>
#include <vector>

class iCoreShell;

enum
{
    CHAT_NAME_FIELD = 32,
    CHAT_LINK_FIELD = 512,
    CHAT_TEXT_MAX = 255,
    CHAT_JOIN_SIZE = 37,
    CHAT_RECEIVE_SIZE = 13,
    CHAT_CHANNEL_HEADER = 530,   // the text follows
    CHAT_PRIVATE_HEADER = 555,
    CHAT_CHANNEL_MAX = CHAT_CHANNEL_HEADER + CHAT_TEXT_MAX,
    CHAT_PRIVATE_MAX = CHAT_PRIVATE_HEADER + CHAT_TEXT_MAX,
    FRIEND_LIST_REQUEST_SIZE = 7,
    FRIEND_REMOVAL_SIZE = 38,
    FRIEND_GROUP_CHANGE_MAX = 984,
};

// How much of an encoded text a 251 message carries: at most 255 bytes, never cutting a colour or
// picture code in two.
int  g_ChatTextFit(const void* pText, int nLength);

// 250: join the channel of the name (cut to 31 bytes).
int  g_BuildChannelJoin(unsigned char (&msg)[CHAT_JOIN_SIZE], const char* pszName);
bool g_SendChannelJoin(const char* pszName);
// 250: receiving of a joined channel on or off.
int  g_BuildChannelReceive(unsigned char (&msg)[CHAT_RECEIVE_SIZE], int nChannelId, bool bOn);
bool g_SendChannelReceive(int nChannelId, bool bOn);

// The sender flags of a channel message: bit 0 the player's camp is 6, bit 1 team query 1 answers
// 0, bit 2 guild query 2 answers 3, bit 3 guild query 3 answers non-zero.
unsigned char g_GetChatSenderFlags(iCoreShell* pCore);
// 251: a channel message; the link is a text of at most 511 bytes or null. The text is cut as
// g_ChatTextFit cuts it; a buffer of CHAT_CHANNEL_MAX bytes always holds the message.
int  g_BuildChannelChat(unsigned char* pMsg, int nChannelId, unsigned char btParam, const char* pszLink,
                        unsigned char btSenderFlags, const void* pText, int nLength);
bool g_SendChannelChat(int nChannelId, unsigned char btParam, const char* pszLink, const void* pText, int nLength);
// 251: a private message to the receiver (cut to 31 bytes); an automatic reply's text starts with
// a tab. A buffer of CHAT_PRIVATE_MAX bytes always holds the message.
int  g_BuildPrivateChat(unsigned char* pMsg, const char* pszReceiver, const char* pszLink, const void* pText,
                        int nLength);
bool g_SendPrivateChat(const char* pszReceiver, const char* pszLink, const void* pText, int nLength);

// 252: the friend list from the server, and the removal of a member.
int  g_BuildFriendListRequest(unsigned char (&msg)[FRIEND_LIST_REQUEST_SIZE]);
bool g_SendFriendListRequest();
int  g_BuildFriendRemoval(unsigned char (&msg)[FRIEND_REMOVAL_SIZE], const char* pszMember);
bool g_SendFriendRemoval(const char* pszMember);
// 252: the members' new group (the empty name for the default group) within the unit, as many
// messages of at most 984 bytes as the members need, each repeating the unit and the group. None
// without a unit name or members, or when a unit and group text or one member leaves no room.
std::vector<std::vector<unsigned char>> g_BuildFriendGroupChange(const char* pszUnit, const char* pszGroup,
                                                                 const std::vector<std::string>& members);
bool g_SendFriendGroupChange(const char* pszUnit, const char* pszGroup, const std::vector<std::string>& members);
