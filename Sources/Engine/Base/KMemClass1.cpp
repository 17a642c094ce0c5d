#include "KMemClass1.h"

#include "MemoryFunctions.h"

KMemClass1::KMemClass1() : m_lpMemLen(0), m_lpMemPtr(nullptr) {}

void* KMemClass1::Alloc(unsigned long size)
{
    m_lpMemPtr = g_MemAlloc(size);
    m_lpMemLen = size;
    return m_lpMemPtr;
}

void KMemClass1::Free()
{
    // The pointer is dropped with the block, so a second Free cannot release it again.
    g_MemFree(m_lpMemPtr);
    m_lpMemPtr = nullptr;
}
