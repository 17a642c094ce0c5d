#pragma once

#include "KMutex.h"

// Holds a KMutex for the lifetime of a scope; a null mutex is not locked.
class KAutoMutex
{
public:
    explicit KAutoMutex(KMutex* mutex) : m_pMutex(mutex)
    {
        if (m_pMutex)
            m_pMutex->Lock();
    }
    ~KAutoMutex()
    {
        if (m_pMutex)
            m_pMutex->Unlock();
        m_pMutex = nullptr;
    }

private:
    KMutex* m_pMutex;

    KAutoMutex(const KAutoMutex&) = delete;
    KAutoMutex& operator=(const KAutoMutex&) = delete;
};
