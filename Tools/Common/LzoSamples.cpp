/*
 * Builds byte buffers of chosen size and texture: text-like lines, random bytes, zeros, or a mix
 * with back-copies at set distances. MakeShape seeds one generator and passes it by reference
 * through the Append helpers, so adding or reordering a draw changes the bytes after it. The
 * helpers only append, and MakeShape cuts the result to length.
 */
#include "LzoSamples.h"

#include <cstdio>

namespace
{
class Random
{
public:
    // Xorshift maps zero to zero, so a zero seed would yield zeros for good; 1 replaces it.
    explicit Random(uint32_t seed) : m_state(seed ? seed : 1) {}
    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    uint32_t Below(uint32_t n) { return Next() % n; }

private:
    uint32_t m_state;
};

// Here size is the total length out should reach, not a count to add. Whole lines are written, so
// the end may overshoot.
void AppendText(Bytes& out, size_t size, Random& random)
{
    static const char* const kWords[] = {"Name", "Level", "Ngua", "Kiem", "Dao", "Thuong", "Value", "Path",
                                         "\\settings\\item", "Color", "=", "1", "250", "Series", "Skill"};
    char line[128];
    while (out.size() < size)
    {
        // The longest line is 59 characters, well inside the buffer, so the returned length equals
        // what was stored.
        const int length = snprintf(line, sizeof(line), "[%s%u]\r\n%s%u=%s,%u\r\n", kWords[random.Below(15)],
                                    random.Below(50), kWords[random.Below(15)], random.Below(20),
                                    kWords[random.Below(15)], random.Below(100000));
        out.insert(out.end(), line, line + length);
    }
}

void AppendRandom(Bytes& out, size_t count, Random& random)
{
    for (size_t i = 0; i < count; ++i)
        out.push_back(static_cast<unsigned char>(random.Next() >> 24));
}

// Copies from the distances at the edges of the format's match forms, overlapping ones included.
void AppendCopy(Bytes& out, size_t count, Random& random)
{
    static const size_t kDistances[] = {1,      2,      3,      4,      5,      7,      8,      9,
                                        31,     100,    0x7FF,  0x800,  0x801,  0xC00,  0xC01,  0x3FFF,
                                        0x4000, 0x4001, 0x7FFF, 0x8000, 0xBFFE, 0xBFFF, 0xC000, 0x10000};
    const size_t distance = kDistances[random.Below(sizeof(kDistances) / sizeof(kDistances[0]))];
    // Too little data to reach back that far, as with an empty buffer, gives random bytes instead.
    if (distance > out.size())
    {
        AppendRandom(out, count, random);
        return;
    }
    // The size grows with each push, so the source moves along: after "abc", distance 3 and count
    // 7 append "abcabca".
    for (size_t i = 0; i < count; ++i)
        out.push_back(out[out.size() - distance]);
}

void AppendMixed(Bytes& out, size_t size, Random& random)
{
    while (out.size() < size)
    {
        const bool longPiece = random.Below(16) == 0;
        // Long pieces run 200 to 5199 bytes, short ones 1 to 40.
        const size_t count = longPiece ? 200 + random.Below(5000) : 1 + random.Below(40);
        switch (random.Below(4))
        {
        case 0:
            AppendRandom(out, count, random);
            break;
        case 3:
            // AppendText wants a total, hence the current size is added.
            AppendText(out, out.size() + count, random);
            break;
        default:
            AppendCopy(out, count, random);
            break;
        }
    }
}
}

Bytes MakeShape(Shape shape, size_t size, uint32_t seed)
{
    Random random(seed);
    Bytes out;
    out.reserve(size + 128);
    switch (shape)
    {
    case Shape::Text:
        AppendText(out, size, random);
        break;
    case Shape::Random:
        AppendRandom(out, size, random);
        break;
    case Shape::Zeros:
        out.assign(size, 0);
        break;
    case Shape::Mixed:
        AppendMixed(out, size, random);
        break;
    }
    // Trims the overshoot of text and mixed data.
    out.resize(size);
    return out;
}

std::vector<LzoSample> MakeReferenceSamples()
{
    const std::string digits = "0123456789abcdef";
    return {
        {"empty", {}},
        {"one", {'A'}},
        {"thirteen", Bytes(digits.begin(), digits.begin() + 13)},
        {"fourteen", Bytes(digits.begin(), digits.begin() + 14)},
        {"random238", MakeShape(Shape::Random, 238, 238)},
        {"random239", MakeShape(Shape::Random, 239, 239)},
        {"text", MakeShape(Shape::Text, 20000, 7)},
        {"random", MakeShape(Shape::Random, 100000, 11)},
        {"zeros", MakeShape(Shape::Zeros, 1 << 20, 0)},
        {"mixed", MakeShape(Shape::Mixed, 1 << 20, 13)},
    };
}
