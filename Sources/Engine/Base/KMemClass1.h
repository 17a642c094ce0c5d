#pragma once

#include "EngineApi.h"

// A minimal buffer holder: Alloc does not release an earlier block; Free keeps the size.
class ENGINE_API KMemClass1
{
public:
    KMemClass1();

    void*         Alloc(unsigned long size);
    void          Free();
    void*         GetMemPtr() { return m_lpMemPtr; }
    unsigned long GetMemLen() { return m_lpMemLen; }

private:
    unsigned long m_lpMemLen;
    void*         m_lpMemPtr;
};
