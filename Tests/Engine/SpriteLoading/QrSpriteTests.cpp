/*
 * Checks that SprGetHeader turns enciphered QR sprites back into the bytes of the plain sprite,
 * and that misplaced, damaged or wrongly keyed files give null. ExpectPlainSprite and
 * ExpectRefused hold the two possible outcomes. Bad key settings are tried in child processes:
 * QrSpritesNeedTheKeySetting starts QrSpritesWithoutTheirKey once per setting and reads its exit
 * code.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "SprLoader.h"
#include "SpriteLoadingFixture.h"
#include "TestSupport.h"

namespace
{
const std::string& PlainSprite()
{
    static const std::string s_Bytes = tq::ReadWholeFile(FixtureFile("spr\\plain.spr"));
    return s_Bytes;
}

// The deciphered block against the sprite it was made from; the loader's bytes 20 and 21 hold -1.
void ExpectPlainSprite(const char* name)
{
    SPROFFS* offsets = nullptr;
    SPRHEAD* header = SprGetHeader(name, offsets);
    ASSERT_NE(header, nullptr) << name;
    std::string expected = PlainSprite();
    expected[20] = expected[21] = '\xFF';
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header), expected.size()), expected) << name;
    // The offsets are no block of their own: they start 32 + 3 * 4 = 44 bytes into the header's
    // block, so they are to be used before SprReleaseHeader.
    EXPECT_EQ(reinterpret_cast<char*>(offsets), reinterpret_cast<char*>(header) + 32 + 3 * 4) << name;
    EXPECT_EQ(SprGetFrame(header, 0), nullptr) << name << ": its frames are in the block";
    SprReleaseHeader(header);
}

void ExpectRefused(const std::string& name, const std::string& why)
{
    SPROFFS* offsets = nullptr;
    SPRHEAD* header = SprGetHeader(name.c_str(), offsets);
    EXPECT_EQ(header, nullptr) << name << ": " << why;
    // A refusal must leave the caller's pointer null too, not only the return value.
    EXPECT_EQ(offsets, nullptr) << name;
    SprReleaseHeader(header);
}
}

TEST_F(SpriteLoadingTest, QrSpritesAreDecipheredFromDiskAndPackage)
{
    for (const char* name : {"\\spr\\qr\\good.qrs", "spr/qr/good.qrs", "\\spr\\qr\\upper.QRS", "\\SPR\\QR\\GOOD.qrs",
                             "\\spr\\qr\\packed.qrs"})
        ExpectPlainSprite(name);
}

TEST_F(SpriteLoadingTest, QrFilesOutsideTheQrFolderGiveNothing)
{
    // Shows that the file exists, since a missing one would be refused as well and prove nothing
    // about the folder.
    ASSERT_FALSE(tq::ReadWholeFile(FixtureFile("spr\\other\\c.qrs")).empty());
    ExpectRefused("\\spr\\other\\c.qrs", "a sound QR file, but not in the QR folder");
    ExpectRefused("\\qr\\good.qrs", "not under spr");
}

TEST_F(SpriteLoadingTest, DamagedQrFilesAreRefused)
{
    std::istringstream names(tq::ReadWholeFile(FixtureFile("qr-damaged.txt")));
    int count = 0;
    for (std::string damage; std::getline(names, damage); ++count)
        ExpectRefused("\\spr\\qr\\" + damage + ".qrs", "damaged: " + damage);
    // An empty or missing list would run no checks at all and still pass without this count.
    EXPECT_EQ(count, 9);
    ExpectRefused("\\spr\\qr\\badsprite.qrs", "authentic, but the sprite uses a colour past its palette");
    ExpectRefused("\\spr\\qr\\otherkey.qrs", "enciphered with another key");
}

// Run by QrSpritesNeedTheKeySetting in a child whose key setting is wrong or unusable.
TQ_CHILD_TEST_F(SpriteLoadingTest, QrSpritesWithoutTheirKey)
{
    ExpectRefused("\\spr\\qr\\good.qrs", "the key setting is not the file's key");
    SPROFFS* offsets = nullptr;
    SPRHEAD* header = SprGetHeader("\\spr\\plain.spr", offsets);
    EXPECT_NE(header, nullptr) << "plain sprites need no key";
    SprReleaseHeader(header);
}

TEST(QrSpriteKey, QrSpritesNeedTheKeySetting)
{
    const std::string key = TQ_TEST_QR_KEY;
    // The reversed key keeps its length and digits and so is merely wrong; others are unusable by
    // being too short, too long or ending in characters that are not hex digits.
    const std::string settings[] = {
        std::string(key.rbegin(), key.rend()),   // another key
        key.substr(0, 63),
        key + "0",
        key.substr(0, 62) + "zz",
        "",
    };
    for (const std::string& setting : settings)
    {
        const tq::ChildResult child =
            tq::RunChild("SpriteLoadingTest.QrSpritesWithoutTheirKey", {{"TQ_QR_SPRITE_KEY", setting}});
        EXPECT_FALSE(child.timedOut) << setting;
        // Exit code 0 means that the child's own expectations held: the QR sprite was refused and
        // the plain one still loaded.
        EXPECT_EQ(child.exitCode, 0u) << "with TQ_QR_SPRITE_KEY=" << setting;
    }
}
