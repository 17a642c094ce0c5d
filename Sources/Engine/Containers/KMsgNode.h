#pragma once

#include "KNode.h"

// A list node carrying a copy of a message, held in g_MemManager.
class ENGINE_API KMsgNode : public KNode
{
public:
    KMsgNode();
    virtual ~KMsgNode();

    void          SetMsg(const void* data, unsigned long length);
    void*         GetMsgBuf() { return m_pMsgBuf; }
    unsigned long GetMsgLen() { return m_uMsgLen; }
    void          SetPtr(void* pointer) { m_pUser = pointer; }
    void*         GetPtr() { return m_pUser; }

private:
    void*         m_pUser;
    void*         m_pMsgBuf;
    unsigned long m_uMsgLen;
};
