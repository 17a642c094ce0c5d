/*
 * Keeps the current chat room's state. Entering fills it before the notification and the message
 * go out, since both are handed the name in the member buffer.
 */
#include "KPlayerChatRoom.h"

#include <cstring>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "Tcvn3Text.h"

namespace
{
constexpr KTcvn3Text kEntered(u8"Bạn vào phòng [%s]");
}

void KPlayerChatRoom::Release()
{
    std::memset(m_szName, 0, sizeof(m_szName));
    m_nWord = 0;
    m_nRoomId = -1;
    m_bInRoom = 0;
    m_nValue = 0;
}

void KPlayerChatRoom::Enter(const char* pszName, int nId, int nValue)
{
    std::memset(m_szName, 0, sizeof(m_szName));
    // The cleared last byte ends a name cut at 11 characters; null leaves it empty.
    if (pszName)
        std::strncpy(m_szName, pszName, NAME_SIZE - 1);
    m_nRoomId = nId;
    m_bInRoom = 1;
    m_nValue = nValue;
    g_NotifyCoreDataChanged(CORENOTIFY_CHATROOM_CURRENT, reinterpret_cast<intptr_t>(m_szName), nValue);
    g_ShowNamedMessage(kEntered.c_str(), m_szName);
}
