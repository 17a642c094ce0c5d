/*
 * The links live in the buffers themselves, so a buffer can be in only one list at a time and
 * moving it allocates nothing.
 */
#include "CIOBufferList.h"

#include "CIOBuffer.h"

namespace Tessnet::Win32
{
void CIOBufferList::PushHead(CIOBuffer* buffer)
{
    // The buffer must be in no list here, because its old links are overwritten.
    buffer->m_prev = nullptr;
    buffer->m_next = m_head;
    if (m_head)
        m_head->m_prev = buffer;
    m_head = buffer;
    buffer->m_list = this;
    ++m_count;
}

CIOBuffer* CIOBufferList::PopHead()
{
    CIOBuffer* buffer = m_head;
    if (buffer)
        Erase(buffer);
    return buffer;
}

void CIOBufferList::Erase(CIOBuffer* buffer)
{
    if (buffer->m_list != this)
        return;
    // No predecessor means it is the head.
    if (buffer->m_prev)
        buffer->m_prev->m_next = buffer->m_next;
    else
        m_head = buffer->m_next;
    if (buffer->m_next)
        buffer->m_next->m_prev = buffer->m_prev;
    buffer->m_next = buffer->m_prev = nullptr;
    buffer->m_list = nullptr;
    --m_count;
}
}
