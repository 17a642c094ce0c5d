#pragma once

#include <winsock2.h>

namespace Tessnet::Win32
{
// The WinSock event of one socket and the last record of its network events.
class CEventSelect
{
public:
    // Error flags of the receive loop: a read or a close event came with an error code.
    enum : unsigned { ReadError = 1, CloseError = 2 };

    CEventSelect() = default;
    ~CEventSelect() { Close(); }
    CEventSelect(const CEventSelect&) = delete;
    CEventSelect& operator=(const CEventSelect&) = delete;

    // Makes a new event (after closing any previous one) and selects the events on the socket.
    void AssociateEvent(SOCKET socket, long events);
    void Close();
    // Reads and resets the socket's network events into the record (cleared first, with the flags).
    void EnumNetworkEvents(SOCKET socket);

    WSAEVENT GetEvent() const { return m_event; }
    const WSANETWORKEVENTS& GetRecord() const { return m_record; }
    unsigned& ErrorFlags() { return m_errorFlags; }
    // The first non-zero of the record's error codes, 0 when none.
    int FirstErrorCode() const;

private:
    void ClearRecord();

    WSAEVENT         m_event = WSA_INVALID_EVENT;
    WSANETWORKEVENTS m_record = {};
    unsigned         m_errorFlags = 0;
};
}
