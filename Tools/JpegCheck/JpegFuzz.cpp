// JpegFuzz SEED ROUNDS FILE...: for each picture, ROUNDS copies with random bytes overwritten, bits
// flipped, marker bytes (0xFF) planted or a span of bytes repeated, some of them cut short, each
// decoded from a heap block of exactly its size and turned into 16-bit pixels as the readers do. The
// sanitisers end the program at the first bad access.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "JpegDecoder.h"
#include "PeerCheck.h"

namespace
{
// Damages the copy in place. It needs at least one byte, since the positions are drawn modulo the
// size.
void Damage(std::vector<unsigned char>& bytes, std::mt19937& random)
{
    const int changes = 1 + int(random() % 20);
    // Drawn once, so one copy suffers one kind of damage throughout. The insertions of the last
    // kind lengthen it by at most 20 * 64 = 1280 bytes.
    const int kind = int(random() % 4);
    for (int i = 0; i < changes; ++i)
    {
        unsigned char& b = bytes[random() % bytes.size()];
        switch (kind)
        {
        case 0: b = static_cast<unsigned char>(random()); break;
        case 1: b ^= static_cast<unsigned char>(1 << (random() % 8)); break;
        case 2: b = 0xFF; break;
        default:
        {
            const size_t from = random() % bytes.size();
            const size_t length = 1 + random() % 64;
            const size_t to = random() % bytes.size();
            // The span is copied out first, because insert may not take its source from the vector
            // it is growing. It is clipped at the end: from 95 with length 20 in 100 bytes gives 5
            // bytes.
            std::vector<unsigned char> span(bytes.begin() + from, bytes.begin() + std::min(bytes.size(), from + length));
            bytes.insert(bytes.begin() + to, span.begin(), span.end());
        }
        }
    }
}
}

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        fprintf(stderr, "usage: JpegFuzz SEED ROUNDS FILE...\n");
        return 2;
    }
    // One generator runs through all files and rounds, so a failure comes back only with the same
    // seed, rounds and file list in the same order.
    std::mt19937 random(static_cast<unsigned>(atoi(argv[1])));
    const int rounds = atoi(argv[2]);
    long decoded = 0;
    long refused = 0;
    for (int a = 3; a < argc; ++a)
    {
        const std::vector<unsigned char> original = ReadFile(argv[a]);
        int width = 0, height = 0;
        unsigned char* whole = g_DecodeJpgRgb(original.data(), original.size(), width, height);
        if (!whole)
        {
            fprintf(stderr, "JpegFuzz: %s does not decode undamaged\n", argv[a]);
            return 1;
        }
        g_FreeJpgRgb(whole);
        for (int round = 0; round < rounds; ++round)
        {
            std::vector<unsigned char> damaged = original;
            Damage(damaged, random);
            // About one copy in four is cut, to between 1 byte and its full length.
            const size_t size = random() % 4 == 0 ? 1 + random() % damaged.size() : damaged.size();
            unsigned char* data = static_cast<unsigned char*>(malloc(size));
            memcpy(data, damaged.data(), size);
            unsigned char* rgb = g_DecodeJpgRgb(data, size, width, height);
            if (rgb)
            {
                unsigned long sum = 0;
                const size_t pixels = static_cast<size_t>(width) * height;
                // The sum takes in each converted pixel and is tested below, so the conversions
                // cannot be dropped as unused.
                for (size_t i = 0; i < pixels; ++i)
                    sum += g_JpgPixel(rgb + 3 * i, (i & 1) != 0);
                if (width < 1 || height < 1 || width > 8192 || height > 8192 || sum == ~0ul)
                {
                    fprintf(stderr, "JpegFuzz: %s round %d gave a %dx%d picture\n", argv[a], round, width, height);
                    return 1;
                }
                g_FreeJpgRgb(rgb);
                ++decoded;
            }
            else
                ++refused;
            // Freed only after the pixels are read, so an rgb that still pointed into the input
            // would not go unnoticed.
            free(data);
        }
    }
    printf("JpegFuzz: %d damaged copies of each of %d pictures, %ld decoded, %ld refused, no bad access\n", rounds,
           argc - 3, decoded, refused);
    return 0;
}
