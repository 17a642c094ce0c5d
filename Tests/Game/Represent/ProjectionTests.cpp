/*
 * Checks the arithmetic between world and screen positions, and two small rules for primitive
 * records. One table of points serves both the forward test and the round trip, and the camera
 * test feeds the result of g_CameraForCentre back into g_WorldToScreen. The record tests fix the
 * byte size for each genre and the alpha that comes from a fill colour's top byte.
 */
#include <gtest/gtest.h>

#include "RepresentProjection.h"
#include "RepresentRecords.h"
#include "iRepresentShell.h"

namespace
{
struct Projection
{
    int x, y, z, camX, camY;
    int screenX, screenY;
};

// y / 2 rounds toward zero; z * 887 >> 10 toward minus infinity.
const Projection kProjections[] = {
    {100, 200, 0, 0, 0, 100, 100},
    {100, 201, 0, 0, 0, 100, 100},
    {100, -201, 0, 0, 0, 100, -100},
    {100, 200, 100, 0, 0, 100, 14},            // 88700 / 1024 = 86.6
    {100, 200, -100, 0, 0, 100, 187},          // -86.6 rounds down to -87
    {100, 200, 1, 0, 0, 100, 100},
    {100, 200, -1, 0, 0, 100, 101},
    {100, 200, 0, 30, -40, 70, 140},
    {0, 0, 10000000, 0, 0, 0, -8662109},       // a product past 32 bits
};

TEST(Projection, WorldToScreen)
{
    for (const Projection& p : kProjections)
    {
        // The conversion overwrites x and y, so it works on copies. The camera comes off after y
        // is halved: 200 / 2 - (-40) = 140.
        int x = p.x;
        int y = p.y;
        g_WorldToScreen(x, y, p.z, p.camX, p.camY);
        EXPECT_EQ(x, p.screenX) << p.x << ", " << p.y << ", " << p.z;
        EXPECT_EQ(y, p.screenY) << p.x << ", " << p.y << ", " << p.z;
    }
}

TEST(Projection, ScreenToWorldUndoesIt)
{
    // x comes back exactly, a non-negative y rounded down to an even value.
    for (const Projection& p : kProjections)
    {
        // Halving toward zero breaks the rule for negative y: -201 becomes -100, which doubles to
        // -200, while -201 & ~1 is -202.
        if (p.y < 0)
            continue;
        int x = p.x;
        int y = p.y;
        g_WorldToScreen(x, y, p.z, p.camX, p.camY);
        g_ScreenToWorld(x, y, p.z, p.camX, p.camY);
        EXPECT_EQ(x, p.x) << p.x << ", " << p.y << ", " << p.z;
        EXPECT_EQ(y, p.y & ~1) << p.x << ", " << p.y << ", " << p.z;
    }
}

TEST(Projection, TheCameraCentresItsPoint)
{
    const int points[][3] = {{0, 0, 0}, {5000, 9000, 0}, {5000, 9000, 300}, {-77, 1024, -64}};
    for (const auto& point : points)
    {
        int camX = 0;
        int camY = 0;
        // For (5000, 9000, 300) the point projects to y 4500 - 259 = 4241, so the camera must be
        // (4600, 3941) to put it at (400, 300).
        g_CameraForCentre(point[0], point[1], point[2], 800, 600, camX, camY);
        int x = point[0];
        int y = point[1];
        g_WorldToScreen(x, y, point[2], camX, camY);
        EXPECT_EQ(x, 400) << point[0] << ", " << point[1] << ", " << point[2];
        EXPECT_EQ(y, 300) << point[0] << ", " << point[1] << ", " << point[2];
    }
}

TEST(PrimitiveRecords, StepOfEachGenre)
{
    // Indexed by genre; 0 means no record size, which an out-of-range genre must give too.
    const std::size_t sizes[] = {16, 28, 28, 168, 184, 208, 168, 0, 28, 0, 0};
    for (std::uint32_t genre = 0; genre < sizeof(sizes) / sizeof(sizes[0]); ++genre)
        EXPECT_EQ(g_PrimitiveRecordSize(genre), sizes[genre]) << "genre " << genre;
    EXPECT_EQ(g_PrimitiveRecordSize(0xFFFFFFFF), 0u);
}

TEST(PrimitiveRecords, FillLevelsBecomeAlphas)
{
    // 2D gives 255 at level 0, then 256 - 8 * level, and -1 from 32 on. 3D keeps the low byte of
    // 255 - 8 * level, so it wraps: level 33 gives 247 again.
    const struct
    {
        std::uint32_t level;
        int alpha2D, alpha3D;
    } cases[] = {{0, 255, 255}, {1, 248, 247}, {16, 128, 127}, {31, 8, 7}, {32, -1, 255}, {33, -1, 247}, {255, -1, 7}};
    for (const auto& c : cases)
    {
        const std::uint32_t colour = c.level << 24 | 0x123456;
        EXPECT_EQ(g_FillRectAlpha2D(colour), c.alpha2D) << "level " << c.level;
        EXPECT_EQ(g_FillRectAlpha3D(colour), c.alpha3D) << "level " << c.level;
    }
}
}
