#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KConvertedFrames.h"
#include "ProcessorLevel.h"

// Frames kept converted for the AVX2 level take no more memory than their budget, whatever is drawn;
// a frame that finds no room is kept once the frames that fill the budget have gone undrawn for the
// given number of draws.
TEST(ConvertedFrames, KeptFramesStayWithinTheirBudget)
{
    if (g_DetectedProcessorLevel() < KProcessorLevel::Avx2)
        GTEST_SKIP() << "frames are kept at the AVX2 level only";
    const size_t budget = 64 * 1024;
    const int    stale  = 20;
    const int    width = 100, height = 40;
    KConvertedFrames frames(budget, stale);
    std::vector<uint16_t> palette(256);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint16_t>(i * 257);
    // A dozen opaque frames of one run a row, each about a fifth of the budget when converted.
    std::vector<std::vector<unsigned char>> runs(12);
    for (size_t f = 0; f < runs.size(); ++f)
        for (int y = 0; y < height; ++y)
        {
            runs[f].insert(runs[f].end(), {width, 255});
            for (int x = 0; x < width; ++x)
                runs[f].push_back(static_cast<unsigned char>(x + y + f));
        }
    const KClipper whole = {0, 0, width, height, 0, 0, 0};
    const auto find = [&](size_t f) {
        KConvertedFrame found;
        const bool kept = frames.Find(KDrawNode(0, 0, width, height, runs[f].data(), palette.data()), whole, 16, found);
        EXPECT_LE(frames.Bytes(), budget);
        return kept;
    };
    int kept = 0;
    for (size_t f = 0; f < runs.size(); ++f)
        for (int round = 0; round < 3; ++round)
            kept += find(f);
    EXPECT_GT(kept, 0) << "no frame was kept";
    bool last = false;
    for (int draw = 0; draw < stale + 5 && !last; ++draw)
        last = find(runs.size() - 1);
    EXPECT_TRUE(last) << "the last frame was not kept once the others went stale";
}
