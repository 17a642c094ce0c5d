#pragma once

// Stands in for a memory-status seam (a global pointer to a function that reports the available
// and total physical memory in bytes, such as the image cache's g_pfnImageCacheMemoryStatus) while
// it lives, and puts the real one back at the end. It starts with plenty of memory and counts the
// times the code under test asked.
//
//   tq::FakeMemoryStatus<&g_pfnImageCacheMemoryStatus> memory;
//   memory.SetLow();        // the code under test now sees 1/64 of the memory free
#include <cstdint>

namespace tq
{
template <void (**Seam)(std::uint64_t&, std::uint64_t&)>
class FakeMemoryStatus
{
public:
    FakeMemoryStatus() : m_pfnReal(*Seam)
    {
        SetPlenty();
        s_nCalls = 0;
        *Seam = &Read;
    }
    ~FakeMemoryStatus() { *Seam = m_pfnReal; }
    FakeMemoryStatus(const FakeMemoryStatus&) = delete;
    FakeMemoryStatus& operator=(const FakeMemoryStatus&) = delete;

    void Set(std::uint64_t uAvailable, std::uint64_t uTotal)
    {
        s_uAvailable = uAvailable;
        s_uTotal = uTotal;
    }
    void SetPlenty() { Set(kTotal / 2, kTotal); }
    void SetLow() { Set(kTotal / 64, kTotal); }
    int Calls() const { return s_nCalls; }

private:
    static constexpr std::uint64_t kTotal = 4ull << 30;

    static void Read(std::uint64_t& uAvailable, std::uint64_t& uTotal)
    {
        ++s_nCalls;
        uAvailable = s_uAvailable;
        uTotal = s_uTotal;
    }

    void (*m_pfnReal)(std::uint64_t&, std::uint64_t&);
    static inline std::uint64_t s_uAvailable = 0;
    static inline std::uint64_t s_uTotal = 0;
    static inline int s_nCalls = 0;
};
}
