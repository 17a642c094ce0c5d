/*
 * Tests the rules of the sprite format on files built in memory, without a disk or a loader. A
 * sample is made from a shape, changed and passed to the check, which answers 1 or 0. The changes
 * find their places through the shape, so they follow the sample's layout. Further tests go to the
 * largest counts and call the checks of the header and of a single frame on their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "SprFormat.h"
#include "SprImage.h"

namespace
{
int CheckFile(const std::string& bytes)
{
    return g_SprCheckFile(bytes.data(), static_cast<unsigned long>(bytes.size()));
}

// A sample file with one change, and whether the format's rules accept it.
struct Damage
{
    const char* what;
    std::function<void(std::string&)> change;
    int valid;
};

// The runs of frame 1 of the sample replaced, its table length kept in step.
std::function<void(std::string&)> Frame1Runs(std::vector<unsigned char> runs)
{
    // Cuts the file after frame 1's 8-byte record, which works because frame 1 comes last. The
    // record counts in the new length: 8 bytes of runs give 16.
    return [runs](std::string& bytes) {
        const SprShape shape = SampleShape();
        const size_t at = SprFrameAt(shape, 1) + 8;
        bytes.resize(at);
        bytes.append(runs.begin(), runs.end());
        Put32(bytes, SprTableAt(shape) + 8 + 4, static_cast<uint32_t>(8 + runs.size()));
    };
}
}

TEST(SprFormat, EveryRuleRefusesTheFileThatBreaksIt)
{
    const SprShape shape = SampleShape();
    const size_t table = SprTableAt(shape);
    const size_t data = SprDataAt(shape);
    const size_t frame1 = SprFrameAt(shape, 1);
    // Frame 1's table entry is at table + 8, its length at table + 12. In the overflow case offset
    // 4 plus length 0xFFFFFFFE wraps to 2 in 32 bits, which would look like a valid end. Frame 1
    // has 3 x 2 = 6 pixels, and a run is a count, an alpha and, unless the alpha is 0, one index a
    // pixel. So counts of 3 + 1 + 2 pass, 4 + 3 go too far and 4 alone ends early.
    const Damage cases[] = {
        {"nothing", [](std::string&) {}, 1},
        {"31 bytes", [](std::string& b) { b.resize(31); }, 0},
        {"no file", [](std::string& b) { b.clear(); }, 0},
        {"magic SPQ", [](std::string& b) { b[2] = 'Q'; }, 0},
        {"magic without its zero byte", [](std::string& b) { b[3] = '1'; }, 0},
        {"box width 0", [](std::string& b) { Put16(b, 4, 0); }, 0},
        {"box width 4096", [](std::string& b) { Put16(b, 4, 4096); }, 1},
        {"box width 4097", [](std::string& b) { Put16(b, 4, 4097); }, 0},
        {"box height 0", [](std::string& b) { Put16(b, 6, 0); }, 0},
        {"box height 4097", [](std::string& b) { Put16(b, 6, 4097); }, 0},
        {"frame count 0", [](std::string& b) { Put16(b, 12, 0); }, 0},
        {"frame count beyond the table", [](std::string& b) { Put16(b, 12, 3); }, 0},
        {"frame count 4097", [](std::string& b) { Put16(b, 12, 4097); }, 0},
        {"colour count 0", [](std::string& b) { Put16(b, 14, 0); }, 0},
        {"colour count 257", [](std::string& b) { Put16(b, 14, 257); }, 0},
        {"frame table cut short", [=](std::string& b) { b.resize(data - 1); }, 0},
        {"last frame cut short", [](std::string& b) { b.pop_back(); }, 0},
        {"frame offset beyond the data", [=](std::string& b) { Put32(b, table + 8, 0x7FFFFFF0); }, 0},
        {"frame length below 8", [=](std::string& b) { Put32(b, table + 4, 7); }, 0},
        {"frame length beyond the data", [=](std::string& b) { Put32(b, table + 12, 0xFFFFFFF8); }, 0},
        {"frame offset and length overflow together",
         [=](std::string& b) { Put32(b, table + 8, 4); Put32(b, table + 12, 0xFFFFFFFE); }, 0},
        {"frame width 0", [=](std::string& b) { Put16(b, frame1, 0); }, 0},
        {"frame width 4097", [=](std::string& b) { Put16(b, frame1, 4097); }, 0},
        {"frame height 0", [=](std::string& b) { Put16(b, frame1 + 2, 0); }, 0},
        {"frame offsets are not checked", [=](std::string& b) { Put16(b, frame1 + 4, 9000); }, 1},
        {"frames in another order", [=](std::string& b) {
             // The table, not the order of the data, says where a frame is.
             const std::string first = b.substr(data, frame1 - data), second = b.substr(frame1);
             b = b.substr(0, data) + second + first;
             // Only the offsets change: frame 0 now starts behind frame 1's bytes and frame 1 at
             // 0, while each length still fits its frame.
             Put32(b, table, static_cast<uint32_t>(second.size()));
             Put32(b, table + 8, 0);
         }, 1},
        {"runs as the writer ends them", Frame1Runs({3, 255, 2, 0, 1, 1, 255, 2, 2, 0}), 1},
        {"a count of 0", Frame1Runs({0, 255, 4, 255, 2, 0, 1, 2, 2, 0}), 0},
        {"a count beyond the frame's pixels", Frame1Runs({4, 255, 2, 0, 1, 2, 3, 0}), 0},
        {"indices beyond the frame", Frame1Runs({4, 255, 2, 0, 1, 2, 2, 255, 1}), 0},
        {"an index equal to the colour count", Frame1Runs({4, 255, 2, 3, 1, 2, 2, 0}), 0},
        {"a lone count byte before the end", Frame1Runs({4, 255, 2, 0, 1, 2, 2}), 0},
        {"runs that end early", Frame1Runs({4, 255, 2, 0, 1, 2}), 0},
        {"a byte after the runs", Frame1Runs({4, 255, 2, 0, 1, 2, 2, 0, 0}), 0},
    };
    for (const Damage& damage : cases)
    {
        // Built afresh for each case, so that changes do not add up.
        std::string bytes = MakeSpr(shape);
        damage.change(bytes);
        EXPECT_EQ(CheckFile(bytes), damage.valid) << damage.what;
    }
}

TEST(SprFormat, LargestCountsAreValid)
{
    // One-pixel frames reach both limits in a small file: 256 colours and 4096 frames. Each pixel
    // uses index 255, the highest that 256 colours allow.
    SprShape shape = {1, 1, 0, 0, 1, 1, std::vector<uint32_t>(256, 0x808080), {}};
    shape.frames.assign(4096, SprFrameShape{1, 1, 0, 0, {1, 255, 255}});
    std::string bytes = MakeSpr(shape);
    EXPECT_EQ(CheckFile(bytes), 1);

    SprShape more = shape;
    more.colours.push_back(0);
    EXPECT_EQ(CheckFile(MakeSpr(more)), 0) << "257 colours";
    // Back to 256 colours, so that the extra frame is the one rule broken.
    more = shape;
    more.frames.push_back(shape.frames[0]);
    EXPECT_EQ(CheckFile(MakeSpr(more)), 0) << "4097 frames";
}

TEST(SprFormat, PiecesAreCheckedOnTheirOwn)
{
    const SprShape shape = SampleShape();
    const std::string bytes = MakeSpr(shape);
    SPRHEAD head;
    memcpy(&head, bytes.data(), sizeof(head));
    EXPECT_EQ(g_SprCheckHead(&head), 1);
    EXPECT_EQ(g_SprCheckHead(nullptr), 0);
    // For the sample's three colours and two frames this is 32 + 9 + 16 = 57.
    EXPECT_EQ(g_SprFrameDataStart(&head), SprDataAt(shape));

    const size_t at = SprFrameAt(shape, 0);
    // Frame 1 follows directly, so the distance between the two is frame 0's length.
    const unsigned long length = static_cast<unsigned long>(SprFrameAt(shape, 1) - at);
    EXPECT_EQ(g_SprCheckFrame(bytes.data() + at, length, 3), 1);
    EXPECT_EQ(g_SprCheckFrame(bytes.data() + at, length, 2), 0) << "index 2 needs three colours";
    // One byte less cuts into the last run.
    EXPECT_EQ(g_SprCheckFrame(bytes.data() + at, length - 1, 3), 0);
    EXPECT_EQ(g_SprCheckFrame(nullptr, length, 3), 0);
}
