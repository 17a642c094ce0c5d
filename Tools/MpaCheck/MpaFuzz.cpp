// MpaFuzz SEED ROUNDS FILE...: for each file, ROUNDS copies with random bytes overwritten, bits
// flipped or 0xFF sync bytes planted, some of them cut short, decoded frame by frame from a heap
// block of exactly their size. The sanitisers end the program at the first bad access.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "KMpaDecoder.h"
#include "PeerCheck.h"

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        fprintf(stderr, "usage: MpaFuzz SEED ROUNDS FILE...\n");
        return 2;
    }
    // All copies of all files draw from this one sequence, so repeating a failure takes the same
    // seed, rounds and files in the same order.
    std::mt19937 random(static_cast<unsigned>(atoi(argv[1])));
    const int rounds = atoi(argv[2]);
    long frames = 0;
    for (int a = 3; a < argc; ++a)
    {
        std::vector<unsigned char> original = ReadFile(argv[a]);
        if (original.empty())
        {
            fprintf(stderr, "MpaFuzz: %s is empty\n", argv[a]);
            return 1;
        }
        // Only the first 20000 bytes are used, which bounds the work of a round however long the
        // file is.
        if (original.size() > 20000)
            original.resize(20000);
        for (int round = 0; round < rounds; ++round)
        {
            std::vector<unsigned char> damaged = original;
            const int changes = 1 + int(random() % 60);
            const int kind = int(random() % 3);
            for (int i = 0; i < changes; ++i)
            {
                unsigned char& b = damaged[random() % damaged.size()];
                // The kind is fixed for the whole copy. A flip changes a single bit: 0x41 with bit
                // 3 becomes 0x49.
                b = kind == 0 ? static_cast<unsigned char>(random()) : kind == 1 ? b ^ (1 << (random() % 8)) : 0xFF;
            }
            // About one copy in four is cut, possibly to nothing. The block then still has one
            // byte, so that malloc gives a real pointer, and the decoding loop does not run.
            const size_t size = random() % 4 == 0 ? random() % damaged.size() : damaged.size();
            unsigned char* data = static_cast<unsigned char*>(malloc(size ? size : 1));
            memcpy(data, damaged.data(), size);
            // The output block also has exactly the promised size, so a write past its end is
            // caught like a read past the input.
            short* pcm = static_cast<short*>(malloc(KMpaDecoder::MAX_PCM_VALUES * sizeof(short)));
            // A new decoder for each copy, so nothing carries over from earlier damage and a
            // failure depends on this copy alone.
            KMpaDecoder* decoder = new KMpaDecoder;
            for (size_t pos = 0; pos < size;)
            {
                KMpaFrameInfo info;
                const unsigned long used = decoder->Decode(data + pos, size - pos, pcm, KMpaDecoder::MAX_PCM_VALUES, &info);
                if (used == 0)
                    break;
                // Checked before pos moves, since size - pos would otherwise wrap: at 90 of 100
                // bytes, a result of 20 is an error.
                if (used > size - pos)
                {
                    fprintf(stderr, "MpaFuzz: %s round %d consumed more than it was given\n", argv[a], round);
                    return 1;
                }
                pos += used;
                // Data consumed without giving samples moves the position but is not counted as a
                // frame.
                frames += info.samples ? 1 : 0;
            }
            delete decoder;
            free(pcm);
            free(data);
        }
    }
    printf("MpaFuzz: %d damaged copies of each of %d files, %ld frames decoded, no bad access\n", rounds, argc - 3,
           frames);
    return 0;
}
