// MpaBench FILE: decodes one MPEG audio file with the engine's decoder and with ffmpeg, best of
// three runs each, and prints both times and their ratio. Only figures: nothing about time fails.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "KMpaDecoder.h"
#include "PeerCheck.h"

namespace
{
// Decodes the whole file as the music player does, frame by frame; returns samples per channel.
long DecodeAll(const std::vector<unsigned char>& data, int* rate, unsigned long* checksum)
{
    static KMpaDecoder decoder;
    // The decoder is static and outlives the call, so without the reset a run would start from the
    // state the previous one left behind.
    decoder.Reset();
    short pcm[KMpaDecoder::MAX_PCM_VALUES];
    long samples = 0;
    unsigned long sum = 0;
    for (size_t pos = 0; pos < data.size();)
    {
        KMpaFrameInfo info;
        const unsigned long used = decoder.Decode(data.data() + pos, data.size() - pos, pcm, KMpaDecoder::MAX_PCM_VALUES, &info);
        // Zero bytes used means no further progress, and without this the loop would never end.
        // What was counted so far still stands.
        if (!used)
            break;
        pos += used;
        samples += info.samples;
        if (info.samples)
        {
            *rate = info.sampleRate;
            // One value from each frame with samples goes in, and the factor 31 makes the order of
            // frames count. With 1152 samples it is pcm[576]. This is a quick sign of changed
            // output, not a comparison of all of it.
            sum = sum * 31 + static_cast<unsigned short>(pcm[info.samples / 2]);
        }
    }
    *checksum = sum;
    return samples;
}

// ffmpeg's own measure of its decoding run, without its start-up: the rtime of -benchmark.
double FfmpegSeconds(const char* name)
{
    // ffmpeg writes its benchmark lines to stderr, so 2>&1 is needed to bring them into the pipe.
    // The decoded samples go to /dev/null.
    const std::string command = std::string("ffmpeg -nostdin -hide_banner -benchmark -threads 1 -i '") + name +
                                "' -f s16le -y /dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char line[512];
    double seconds = -1;
    while (fgets(line, sizeof(line), pipe))
    {
        const char* r = strstr(line, "rtime=");
        // atof stops at the unit after the number, so "rtime=0.110s" gives 0.110.
        if (strncmp(line, "bench: utime=", 13) == 0 && r)
            seconds = atof(r + 6);
    }
    // The time counts only if ffmpeg also ended with status 0. Without a benchmark line the result
    // stays -1, which main takes as failure.
    return pclose(pipe) == 0 ? seconds : -1;
}
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: MpaBench FILE\n");
        return 2;
    }
    const std::vector<unsigned char> data = ReadFile(argv[1]);
    if (data.empty())
    {
        fprintf(stderr, "MpaBench: %s is empty\n", argv[1]);
        return 1;
    }
    // Larger than any real run, so the first measurement always replaces it.
    double ours = 1e9;
    long samples = 0;
    int rate = 0;
    unsigned long checksum = 0;
    for (int run = 0; run < 3; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        samples = DecodeAll(data, &rate, &checksum);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ours = seconds < ours ? seconds : ours;
    }
    double theirs = 1e9;
    for (int run = 0; run < 3; ++run)
    {
        const double seconds = FfmpegSeconds(argv[1]);
        if (seconds < 0)
        {
            fprintf(stderr, "MpaBench: ffmpeg did not decode %s\n", argv[1]);
            return 1;
        }
        theirs = seconds < theirs ? seconds : theirs;
    }
    // Must come before the divisions below, which need a rate above zero.
    if (samples == 0 || rate == 0)
    {
        fprintf(stderr, "MpaBench: the engine's decoder found no frames in %s\n", argv[1]);
        return 1;
    }
    // Samples are per channel, so the channel count plays no part: 441000 at 44100 Hz are 10
    // seconds.
    const double audio = double(samples) / rate;
    // Masked to 32 bits, so the checksum prints the same whether unsigned long has 32 or 64 bits.
    printf("MPEG audio decoding of %s (%.1f s of audio, checksum %08lx)\n", argv[1], audio, checksum & 0xFFFFFFFFul);
    printf("  engine decoder: %.3f s (%.0f times real time)\n", ours, audio / ours);
    printf("  ffmpeg:         %.3f s (%.0f times real time)\n", theirs, audio / (theirs > 0 ? theirs : 1e-9));
    // Times are compared here, so above 1 means the engine is slower: 0.50 s against 0.25 s prints
    // 2.00. A time of zero from ffmpeg prints 0.00.
    printf("  ratio engine / ffmpeg: %.2f\n", theirs > 0 ? ours / theirs : 0.0);
    return 0;
}
