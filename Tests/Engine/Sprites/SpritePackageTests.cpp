#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FilePath.h"
#include "KPakFile.h"
#include "KPakList.h"
#include "KSprite.h"

namespace
{
// The fixture folder as the game folder, with its package of the sample sprite open. The sample
// is 16 x 8 with four colours (black, red, green, blue) and three frames: 16 x 8 rows of four
// transparent, eight opaque and four transparent pixels; one opaque pixel at (3, 3); 16 x 8
// pixels at alpha 128.
class PackagedSprite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_GetRootPath(m_szRoot);
        g_SetRootPath(TQ_FIXTURE_DIR);
        ASSERT_TRUE(m_List.Open("\\package.ini"));
    }
    void TearDown() override
    {
        m_List.Close();
        g_SetRootPath(m_szRoot);
    }

    KPakList m_List;

private:
    char m_szRoot[260];
};

void ExpectSample(KSprite& sprite, const char* name)
{
    SCOPED_TRACE(name);
    ASSERT_EQ(sprite.GetFrames(), 3);
    EXPECT_EQ(sprite.GetWidth(), 16);
    EXPECT_EQ(sprite.GetHeight(), 8);
    EXPECT_EQ(sprite.GetCenterX(), 8);
    EXPECT_EQ(sprite.GetCenterY(), 4);
    const KPAL24* palette = sprite.Get24Palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette[1].Red, 255);
    EXPECT_EQ(palette[3].Blue, 255);
    EXPECT_EQ(sprite.GetPixelAlpha(0, 3, 2), 0);
    EXPECT_EQ(sprite.GetPixelAlpha(0, 4, 2), 255);
    EXPECT_EQ(sprite.GetPixelAlpha(0, 11, 7), 255);
    EXPECT_EQ(sprite.GetPixelAlpha(0, 12, 7), 0);
    EXPECT_EQ(sprite.GetPixelAlpha(1, 3, 3), 255);
    EXPECT_EQ(sprite.GetPixelAlpha(1, 4, 3), 0);
    EXPECT_EQ(sprite.GetPixelAlpha(2, 15, 7), 128);
}
}

TEST_F(PackagedSprite, LoadsFromAPackageAsFromTheDisk)
{
    KSprite disk;
    ASSERT_EQ(disk.Load("\\raw\\samples\\sprite.spr"), 1);
    ExpectSample(disk, "the file on disk");
    for (const char* name : {"\\spr\\whole.spr", "\\spr\\plain.spr"})
    {
        KPakFile file;
        ASSERT_TRUE(file.Open(name));
        ASSERT_TRUE(file.IsFileInPak()) << name;
        KSprite sprite;
        ASSERT_EQ(sprite.Load(name), 1) << name;
        ExpectSample(sprite, name);
        EXPECT_EQ(memcmp(sprite.Get24Palette(), disk.Get24Palette(), 12), 0) << name;
    }
}

// The package keeps a frame-split sprite's frames apart, for the named-sprite reader: read as one
// file it gives no bytes, and the sprite is refused.
TEST_F(PackagedSprite, FrameSplitElementsAreNotReadWhole)
{
    KSprite sprite;
    EXPECT_EQ(sprite.Load("\\spr\\split.spr"), 0);
    EXPECT_EQ(sprite.GetFrames(), 0);
}
