#pragma once

// The chat room the player is in, as the server's room messages set it.
class KPlayerChatRoom
{
public:
    enum
    {
        NAME_SIZE = 12,   // at most 11 characters
    };

    KPlayerChatRoom() { Release(); }

    void Release();
    // The room the server let the player into; the user interface is told, and the player.
    void Enter(const char* pszName, int nId, int nValue);

    char m_szName[NAME_SIZE];
    int  m_nWord;
    int  m_nRoomId;    // -1 none
    int  m_bInRoom;
    int  m_nValue;     // given with the room: 2 its owner, 1 a guest
};
