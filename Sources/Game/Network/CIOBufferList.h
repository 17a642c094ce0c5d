#pragma once

#include <cstddef>

namespace Tessnet::Win32
{
class CIOBuffer;

// An intrusive doubly linked list of buffers; each buffer knows its list, so it leaves it in
// constant time. The owner locks it.
class CIOBufferList
{
public:
    void PushHead(CIOBuffer* buffer);
    CIOBuffer* PopHead();
    // Nothing happens when the buffer is not in this list.
    void Erase(CIOBuffer* buffer);

    CIOBuffer* Head() const { return m_head; }
    size_t Count() const { return m_count; }

private:
    CIOBuffer* m_head = nullptr;
    size_t     m_count = 0;
};
}
