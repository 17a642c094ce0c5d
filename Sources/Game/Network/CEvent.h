#pragma once

#include <windows.h>

namespace Tessnet::Win32
{
// One Win32 event; the handle dies with the object.
class CEvent
{
public:
    CEvent() = default;
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Create(SECURITY_ATTRIBUTES* security, bool manualReset, bool initialState, const char* name);
    void Set();
    void Reset();
    // True when signalled within the time; 0 ms tests the state.
    bool Wait(DWORD milliseconds) const;

    HANDLE GetHandle() const { return m_event; }

private:
    HANDLE m_event = nullptr;
};
}
