/*
 * Copies each message into a buffer from g_MemManager and frees the buffer it replaces.
 */
#include "KMsgNode.h"

#include <cstring>

#include "KMemManager.h"

KMsgNode::KMsgNode() : m_pUser(nullptr), m_pMsgBuf(nullptr), m_uMsgLen(0) {}

KMsgNode::~KMsgNode()
{
    if (m_pMsgBuf)
        g_MemManager.Free(m_pMsgBuf);
}

void KMsgNode::SetMsg(const void* data, unsigned long length)
{
    if (m_pMsgBuf)
        g_MemManager.Free(m_pMsgBuf);
    m_pMsgBuf = g_MemManager.Malloc(static_cast<int>(length));
    // A failed allocation gives length 0; null data still reserves the length, with nothing copied
    // in.
    m_uMsgLen = m_pMsgBuf ? length : 0;
    if (m_pMsgBuf && data && length)
        memcpy(m_pMsgBuf, data, length);
}
