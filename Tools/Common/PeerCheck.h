#pragma once

// What the cross-checks of the engine's codecs against the system's libraries share: a decoder's
// verdict, a counter of checks, file helpers and a throughput timer.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

typedef std::vector<unsigned char> Bytes;

// A decoder's verdict on one stream: whether it decoded and what came out.
struct Decoded
{
    bool ok;
    Bytes data;
    bool operator==(const Decoded& other) const { return ok == other.ok && (!ok || data == other.data); }
};

class Checker
{
public:
    void Expect(bool condition, const std::string& what)
    {
        ++m_checks;
        if (condition)
            return;
        if (++m_failures <= 20)
            fprintf(stderr, "FAILED: %s\n", what.c_str());
    }
    int Report() const
    {
        printf("%lu checks, %lu failed\n", m_checks, m_failures);
        return m_failures ? 1 : 0;
    }

private:
    unsigned long m_checks = 0;
    unsigned long m_failures = 0;
};

// A copy of a stream with one to three bytes changed at pseudo-random places; seed moves on.
inline Bytes Damaged(const Bytes& stream, int round, uint32_t& seed)
{
    Bytes damaged = stream;
    const int changes = 1 + round % 3;
    for (int i = 0; i < changes; ++i)
    {
        seed = seed * 1103515245 + 12345;
        damaged[(seed >> 8) % damaged.size()] = static_cast<unsigned char>(seed >> 24);
    }
    return damaged;
}

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        fprintf(stderr, "cannot read %s\n", path.c_str());
        exit(2);
    }
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
    {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        exit(2);
    }
}

// Megabytes per second of the given byte count, best of three runs of at least 0.2 s each.
inline double Throughput(size_t bytes, const std::function<void()>& run)
{
    typedef std::chrono::steady_clock Clock;
    double best = 0;
    for (int trial = 0; trial < 3; ++trial)
    {
        const Clock::time_point start = Clock::now();
        size_t rounds = 0;
        double seconds = 0;
        do
        {
            run();
            ++rounds;
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        } while (seconds < 0.2);
        const double rate = static_cast<double>(bytes) * static_cast<double>(rounds) / seconds / 1e6;
        best = rate > best ? rate : best;
    }
    return best;
}
