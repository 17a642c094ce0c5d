#pragma once

#include <cstddef>

// A buffer that ends right before a page nothing may touch, so any read or write past its end stops
// the program at once; the bytes before its start hold a pattern that must survive.
class FencedBuffer
{
public:
    explicit FencedBuffer(size_t size);
    ~FencedBuffer();

    unsigned char* Data() { return m_pData; }
    size_t Size() const { return m_nSize; }
    bool FrontIntact() const;

private:
    unsigned char* m_pBase;
    size_t m_nTotal;
    unsigned char* m_pData;
    size_t m_nSize;

    FencedBuffer(const FencedBuffer&) = delete;
    FencedBuffer& operator=(const FencedBuffer&) = delete;
};
