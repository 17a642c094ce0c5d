/*
 * Opens a package list under the fixture directory and loads one picture of five formats through
 * its own reader, by a path that exists only inside the packages. The results are compared with
 * stored pixels or with the same reader's load of a loose file.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "FilePath.h"
#include "ImageFixtures.h"
#include "KBitmap16.h"
#include "KBmpFile24.h"
#include "KGifFile.h"
#include "KJpgFile.h"
#include "KPakList.h"
#include "KPcxFile.h"
#include "KTgaFile32.h"
#include "TestSupport.h"

using images::FirstDifference;
using images::ReadFixture;

namespace
{
// Two bytes a pixel, rows without a gap, so that two bitmaps can be compared as strings.
std::string Pixels16(KBitmap16& bitmap)
{
    return std::string(reinterpret_cast<const char*>(bitmap.GetBitmap()),
                       static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight() * 2);
}
}

TEST(PackagedImages, EveryReaderFindsItsFileInThePackages)
{
    tq::KeepPaths paths;
    g_SetRootPath(TQ_FIXTURE_DIR);
    {
        KPakList list;
        ASSERT_TRUE(list.Open("\\package.ini"));
        // With no such directory on disk, a load that succeeds below must have been served by the
        // packages.
        ASSERT_EQ(GetFileAttributesA(TQ_FIXTURE_DIR "\\pictures"), INVALID_FILE_ATTRIBUTES);

        KBitmap gifBitmap;
        KGifFile gif;
        ASSERT_TRUE(gif.Open("\\pictures\\a.gif", &gifBitmap));
        ASSERT_TRUE(gif.FirstImage());
        EXPECT_EQ(FirstDifference(gifBitmap, ReadFixture("gif-plain.rgb")), "");

        KBitmap16 packed;
        KBitmap16 loose;
        ASSERT_TRUE(KBmpFile24().Load("\\pictures\\b.bmp", &packed));
        ASSERT_TRUE(KBmpFile24().Load(images::Fixture("bmp24.bmp").c_str(), &loose));
        EXPECT_TRUE(Pixels16(packed) == Pixels16(loose));

        KBitmap pcxBitmap;
        ASSERT_TRUE(KPcxFile().Load("\\pictures\\c.pcx", &pcxBitmap));
        EXPECT_EQ(FirstDifference(pcxBitmap, ReadFixture("pcx8.rgb")), "");

        KTgaFile32 tga;
        ASSERT_TRUE(tga.Load2Buffer("\\pictures\\d.tga"));
        const std::string rgba = ReadFixture("tga-rle.rgba");
        // Takes its length from the expected pixels, so the buffer has to hold at least that many
        // bytes.
        EXPECT_TRUE(std::string(static_cast<const char*>(tga.GetBuffer()), rgba.size()) == rgba);

        // Both loads use the same reader and the same last argument, so the pixels can differ only
        // through where the file came from.
        ASSERT_TRUE(KJpgFile().Load("\\pictures\\e.jpg", &packed, 0xFFFF));
        ASSERT_TRUE(KJpgFile().Load(images::Fixture("jpg-progressive.jpg").c_str(), &loose, 0xFFFF));
        EXPECT_TRUE(Pixels16(packed) == Pixels16(loose));
        list.Close();
    }
}
