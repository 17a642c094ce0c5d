#pragma once

#include <string>
#include <vector>

#include "KMpaDecoder.h"

// The MPEG audio files made on the build machine, and ways to decode and compare them.
namespace mpa
{
struct Fixture
{
    std::string name;
    int channels;
    int rate;
    int layer;
};

std::vector<Fixture> Fixtures();
std::string FixturePath(const std::string& name);
std::string ReadFixture(const std::string& name);
std::vector<short> ReadPcm(const std::string& name);   // the reference decoder's PCM of the file

struct Decoded
{
    std::vector<short> pcm;
    std::vector<KMpaFrameInfo> frames;   // frames with samples, in order
    int calls;
    unsigned long stoppedAt;             // bytes consumed when decoding stopped
};

// Decodes data frame by frame as far as the decoder goes: from a copy right before a guard page,
// into an output buffer right before one, so reading or writing past either stops the program.
// At most window bytes are shown at once, refilled when fewer than 2500 are left, as the music
// player does; 0 shows the whole rest.
Decoded DecodeAll(const std::string& data, unsigned long window = 0);

// Signal-to-noise ratio in dB of pcm against reference, at the alignment (within 3000 sample
// frames either way) that fits best, leaving out the first 3456 and the last 2304 sample frames,
// where decoders differ in how they start and end a stream.
struct Comparison
{
    double snr;
    long offset;
    long compared;   // values compared
};
Comparison Compare(const std::vector<short>& pcm, const std::vector<short>& reference, int channels);
}
