/*
 * Holds one heap block for its owner, who may fill it or reach it through a raw pointer.
 */
#pragma once

#include "EngineApi.h"

// An owned heap buffer.
class ENGINE_API KMemClass
{
public:
    KMemClass();
    ~KMemClass();

    // Returns the same block, contents kept, when the size is unchanged; otherwise earlier
    // pointers become invalid.
    void*         Alloc(unsigned long size);
    void          Free();
    void          Zero();
    void          Fill(unsigned char value);
    void          Fill(unsigned short value);
    void          Fill(unsigned long value);
    void*         GetMemPtr() { return m_lpMemPtr; }
    unsigned long GetMemLen() { return m_lpMemLen; }

private:
    void*         m_lpMemPtr;
    unsigned long m_lpMemLen;

    KMemClass(const KMemClass&) = delete;
    KMemClass& operator=(const KMemClass&) = delete;
};
