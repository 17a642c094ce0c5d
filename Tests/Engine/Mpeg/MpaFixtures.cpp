/*
 * Reads the MPEG audio fixtures and their reference PCM, runs the decoder over them and measures
 * how close the two come. DecodeAll's interleaved samples go into Compare, which first searches
 * for the best alignment and then measures the ratio there.
 */
#include "MpaFixtures.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "FencedBuffer.h"
#include "TestSupport.h"

namespace mpa
{
std::string FixturePath(const std::string& name)
{
    return std::string(TQ_MPA_FIXTURES_DIR) + "/" + name;
}

std::vector<Fixture> Fixtures()
{
    std::vector<Fixture> list;
    std::ifstream manifest(FixturePath("manifest.txt"));
    Fixture f;
    // Fields are split at white space, so a name cannot contain any. Reading stops at the first
    // incomplete entry, and a missing manifest gives an empty list.
    while (manifest >> f.name >> f.channels >> f.rate >> f.layer)
        list.push_back(f);
    return list;
}

std::string ReadFixture(const std::string& name)
{
    return tq::ReadWholeFile(FixturePath(name));
}

std::vector<short> ReadPcm(const std::string& name)
{
    const std::string bytes = tq::ReadWholeFile(FixturePath(name + ".pcm"));
    std::vector<short> pcm(bytes.size() / 2);
    if (!pcm.empty())
        std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    return pcm;
}

Decoded DecodeAll(const std::string& data, unsigned long window)
{
    Decoded result;
    result.calls = 0;
    FencedBuffer output(KMpaDecoder::MAX_PCM_VALUES * sizeof(short));
    short* pcm = reinterpret_cast<short*>(output.Data());

    // The bytes shown to the decoder always end right before a guard page.
    std::unique_ptr<FencedBuffer> shown;
    unsigned long shownStart = 0, shownEnd = 0;
    KMpaDecoder decoder;
    unsigned long pos = 0;
    while (pos < data.size())
    {
        // With a window of 5000 and frames of 417 bytes, six frames bring pos to 2502; 2498 bytes
        // are left, so the window moves to 2502..7502. Window 0 fills once.
        if (!shown || (window && shownEnd - pos < 2500 && shownEnd < data.size()))
        {
            shownStart = pos;
            shownEnd = window && pos + window < data.size() ? pos + window : data.size();
            shown.reset(new FencedBuffer(shownEnd - shownStart));
            std::memcpy(shown->Data(), data.data() + shownStart, shownEnd - shownStart);
        }
        const unsigned long length = shownEnd - pos;
        KMpaFrameInfo info;
        const unsigned long used =
            decoder.Decode(shown->Data() + (pos - shownStart), length, pcm, KMpaDecoder::MAX_PCM_VALUES, &info);
        ++result.calls;
        EXPECT_LE(used, length) << "consumed more than it was given";
        // Stopping on an excessive count also keeps pos within shownEnd, as the unsigned
        // subtractions above need.
        if (used == 0 || used > length)
            break;
        pos += used;
        // A call may consume bytes without giving samples; it counts in calls but adds no frame.
        if (info.samples)
        {
            result.frames.push_back(info);
            result.pcm.insert(result.pcm.end(), pcm, pcm + info.samples * info.channels);
        }
    }
    result.stoppedAt = pos;
    return result;
}

Comparison Compare(const std::vector<short>& pcm, const std::vector<short>& reference, int channels)
{
    Comparison best = {-1000.0, 0, 0};
    const long n = long(pcm.size()), rn = long(reference.size());
    const long skipFront = 3456L * channels, skipBack = 2304L * channels;
    auto measure = [&](long offset, long step, long* count) {
        double signal = 0, noise = 0;
        *count = 0;
        for (long i = skipFront; i < n - skipBack; i += step)
        {
            // Offsets count sample frames, so multiplying by channels keeps left against left: in
            // stereo, offset 5 pairs pcm[6912] with reference[6922].
            const long j = i + offset * channels;
            if (j < 0 || j >= rn)
                continue;
            const double a = reference[j], d = a - pcm[i];
            signal += a * a;
            noise += d * d;
            ++*count;
        }
        // The small terms keep the result finite when noise is zero; with nothing compared it is 0
        // dB.
        return 10.0 * std::log10((signal + 1e-9) / (noise + 1e-9));
    };
    // A coarse look at every offset finds the alignment; the full comparison measures it.
    long bestOffset = 0;
    double bestCoarse = -1000.0;
    for (long offset = -3000; offset <= 3000; ++offset)
    {
        long count;
        // The extra 1 makes the stereo step 123, an odd number, so the samples alternate between
        // both channels.
        const double snr = measure(offset, 61 * channels + 1, &count);
        // Without the count check, an offset with hardly any overlap could win with its 0 dB.
        if (count > 100 && snr > bestCoarse)
        {
            bestCoarse = snr;
            bestOffset = offset;
        }
    }
    best.offset = bestOffset;
    best.snr = measure(bestOffset, 1, &best.compared);
    return best;
}
}
