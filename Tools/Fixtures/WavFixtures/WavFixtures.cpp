// Writes the stereo IMA-ADPCM fixture that sox cannot make: sox always writes blocks of 256 bytes per
// channel, the engine must also read the 1024-byte blocks of other tools. The nibbles are pseudo-random,
// so the decoder's clamping and index limits are all reached; some block headers carry a step index
// above the table. sox then decodes the file as the reference.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
void PutU16(std::vector<uint8_t>& out, unsigned value)
{
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

void PutU32(std::vector<uint8_t>& out, unsigned long value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, (value >> 16) & 0xFFFF);
}

void PutId(std::vector<uint8_t>& out, const char* id)
{
    out.insert(out.end(), id, id + 4);
}

std::vector<uint8_t> ImaStereoFile(unsigned long rate, unsigned blockAlign, unsigned blocks)
{
    const unsigned samplesPerBlock = blockAlign - 7;
    const unsigned long dataSize = static_cast<unsigned long>(blockAlign) * blocks;
    std::vector<uint8_t> out;
    PutId(out, "RIFF");
    PutU32(out, 4 + 28 + 12 + 8 + dataSize);
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    PutU32(out, 20);
    PutU16(out, 17);
    PutU16(out, 2);
    PutU32(out, rate);
    PutU32(out, rate * blockAlign / samplesPerBlock);
    PutU16(out, blockAlign);
    PutU16(out, 4);
    PutU16(out, 2);
    PutU16(out, samplesPerBlock);
    PutId(out, "fact");
    PutU32(out, 4);
    PutU32(out, static_cast<unsigned long>(samplesPerBlock) * blocks);
    PutId(out, "data");
    PutU32(out, dataSize);

    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    for (unsigned b = 0; b < blocks; ++b)
        for (unsigned i = 0; i < blockAlign; ++i)
        {
            uint8_t byte = next();
            const unsigned inHeader = i < 8 ? i % 4 : 4;
            if (inHeader == 2)
                byte = b % 5 == 4 ? 89 + b : byte % 89;  // every fifth block: an index past the table
            else if (inHeader == 3)
                byte = 0;
            out.push_back(byte);
        }
    return out;
}
}

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        fprintf(stderr, "usage: WavFixtures OUT.wav RATE BLOCK_ALIGN BLOCKS\n");
        return 2;
    }
    const std::vector<uint8_t> file =
        ImaStereoFile(strtoul(argv[2], nullptr, 10), static_cast<unsigned>(strtoul(argv[3], nullptr, 10)),
                      static_cast<unsigned>(strtoul(argv[4], nullptr, 10)));
    FILE* out = fopen(argv[1], "wb");
    if (!out || fwrite(file.data(), 1, file.size(), out) != file.size() || fclose(out) != 0)
    {
        fprintf(stderr, "WavFixtures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
