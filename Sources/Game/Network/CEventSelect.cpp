/*
 * Ties a socket to a WinSock event and fetches what happened on it. AssociateEvent comes first,
 * then EnumNetworkEvents refills the record at each call, wiping the error flags along with the
 * old one.
 */
#include "CEventSelect.h"

#include "CWin32Exception.h"

namespace Tessnet::Win32
{
void CEventSelect::AssociateEvent(SOCKET socket, long events)
{
    Close();
    ClearRecord();
    m_event = WSACreateEvent();
    if (m_event == WSA_INVALID_EVENT)
        throw CWin32Exception("CEventSelect::AssociateEvent() - WSACreateEvent", WSAGetLastError());
    if (WSAEventSelect(socket, m_event, events) == SOCKET_ERROR)
    {
        // The code is saved first because closing the event may change the last WinSock error.
        int error = WSAGetLastError();
        Close();
        throw CWin32Exception("WSAEventSelect", error);
    }
}

void CEventSelect::Close()
{
    if (m_event != WSA_INVALID_EVENT)
    {
        WSACloseEvent(m_event);
        m_event = WSA_INVALID_EVENT;
    }
}

void CEventSelect::EnumNetworkEvents(SOCKET socket)
{
    ClearRecord();
    if (WSAEnumNetworkEvents(socket, m_event, &m_record) == SOCKET_ERROR)
        throw CWin32Exception("WSAEnumNetworkEvents", WSAGetLastError());
}

int CEventSelect::FirstErrorCode() const
{
    // The array is indexed by event bit, so a read error (index 0) is answered before a close
    // error (index 5).
    for (int code : m_record.iErrorCode)
        if (code != 0)
            return code;
    return 0;
}

void CEventSelect::ClearRecord()
{
    m_record = {};
    m_errorFlags = 0;
}
}
