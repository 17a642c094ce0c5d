/*
 * Exercises the cache file of guild member lists: entries are built by hand, appended or rewritten
 * under a guild name and a list kind, then read back and compared as short strings. Each pair of
 * guild and list must behave as a section of its own, so the tests change one and read its
 * neighbours to see that they kept their entries. No cache object is passed around, so what links
 * one step to the next is the stored file, and the order of the calls matters.
 */
#include "SocialFixture.h"

#include "Social/KTongMemberCache.h"
#include "Social/TongText.h"

namespace
{
class TongMemberCache : public tq::SocialTest
{
protected:
    void SetUp() override
    {
        tq::SocialTest::SetUp();
        // The cache goes to a scratch folder of the test's own.
        WriteLooseFile("\\UserData\\Temp\\keep.txt", "");
    }
    static KPilgarlicItem Entry(const char* pszName, const char* pszNick, int nLastOnline)
    {
        // Zeroed first, so fields that are not set below hold 0 and no stack leftovers.
        KPilgarlicItem entry = {};
        std::snprintf(entry.szName, sizeof entry.szName, "%s", pszName);
        std::snprintf(entry.szNickName, sizeof entry.szNickName, "%s", pszNick);
        entry.nLastOnline = nLastOnline;
        // The hash covers the whole argument while szName is cut to its buffer, so a name too long
        // for the buffer would show up as a mismatch in Names().
        entry.uNameHash = g_TongNameHash(pszName);
        return entry;
    }
    // Flattens an entry to name/nick/time, as in "Mai/Hoa/100", and adds "!" when the stored hash
    // does not fit the stored name. No expected string has the "!", so each comparison checks the
    // hashes too.
    static std::vector<std::string> Names(const std::vector<KPilgarlicItem>& entries)
    {
        std::vector<std::string> names;
        for (const KPilgarlicItem& entry : entries)
            names.push_back(std::string(entry.szName) + "/" + entry.szNickName + "/" +
                            std::to_string(entry.nLastOnline) + (entry.uNameHash == g_TongNameHash(entry.szName) ? "" : "!"));
        return names;
    }
};

TEST_F(TongMemberCache, PagesAppendPerGuildAndListAndReadBack)
{
    std::vector<KPilgarlicItem> read;
    EXPECT_EQ(0, KTongMemberCache::Read("Bang Demo", KTongMemberCache::LIST_MEMBER, read)) << "no file yet";
    const KPilgarlicItem first[] = {Entry("Mai", "Hoa", 100), Entry("Lan", "", 200)};
    const KPilgarlicItem second[] = {Entry("Tuan", "Kiem", 300)};
    KTongMemberCache::Append("Bang Demo", KTongMemberCache::LIST_MEMBER, first, 2);
    KTongMemberCache::Append("Bang Demo", KTongMemberCache::LIST_MEMBER, second, 1);
    KTongMemberCache::Append("Bang Demo", KTongMemberCache::LIST_DIRECTOR, second, 1);
    // Hands over only the first of the two entries, under another guild; the counts of 3 and 1
    // below would differ if guilds or lists were mixed.
    KTongMemberCache::Append("Bang Khac", KTongMemberCache::LIST_MEMBER, first, 1);
    ASSERT_EQ(3, KTongMemberCache::Read("Bang Demo", KTongMemberCache::LIST_MEMBER, read));
    EXPECT_EQ((std::vector<std::string>{"Mai/Hoa/100", "Lan//200", "Tuan/Kiem/300"}), Names(read));
    EXPECT_EQ(1, KTongMemberCache::Read("Bang Demo", KTongMemberCache::LIST_DIRECTOR, read));
    EXPECT_EQ(0, KTongMemberCache::Read("Bang Demo", KTongMemberCache::LIST_MANAGER, read));
    EXPECT_EQ(1, KTongMemberCache::Read("Bang Khac", KTongMemberCache::LIST_MEMBER, read));

    // A rewrite holds exactly its entries; an erased section reads as nothing.
    KTongMemberCache::Rewrite("Bang Demo", KTongMemberCache::LIST_MEMBER, {Entry("Lan", "", 200)});
    // The vector still holds the entry of the other guild, so the comparison passes only if Read
    // replaces the contents and does not add to them.
    EXPECT_EQ(1, KTongMemberCache::Read("Bang Demo", KTongMemberCache::LIST_MEMBER, read));
    EXPECT_EQ(std::vector<std::string>{"Lan//200"}, Names(read));
    KTongMemberCache::Erase("Bang Demo", KTongMemberCache::LIST_MEMBER);
    EXPECT_EQ(0, KTongMemberCache::Read("Bang Demo", KTongMemberCache::LIST_MEMBER, read));
    EXPECT_EQ(1, KTongMemberCache::Read("Bang Demo", KTongMemberCache::LIST_DIRECTOR, read));

    KTongMemberCache::Delete();
    EXPECT_EQ(0, KTongMemberCache::Read("Bang Demo", KTongMemberCache::LIST_DIRECTOR, read));
}

TEST_F(TongMemberCache, AGuildNameThatCouldBreakTheFileIsNeverCached)
{
    const KPilgarlicItem page[] = {Entry("Mai", "Hoa", 100)};
    KTongMemberCache::Append("Bang Demo", KTongMemberCache::LIST_MEMBER, page, 1);
    std::vector<KPilgarlicItem> read;
    // A closing bracket with a line break and a new opening bracket, a lone bracket, a tab, and an
    // empty name: each of these must be refused.
    for (const char* pszTong : {"Bang]\r\n[Bang Demo_Member", "[Bang", "Bang\tX", ""})
    {
        EXPECT_FALSE(KTongMemberCache::IsCacheable(pszTong)) << pszTong;
        // Called in spite of the refusal, as both writers must do nothing by themselves and not
        // count on the caller to ask IsCacheable first.
        KTongMemberCache::Append(pszTong, KTongMemberCache::LIST_MEMBER, page, 1);
        KTongMemberCache::Rewrite(pszTong, KTongMemberCache::LIST_MEMBER, {});
        EXPECT_EQ(0, KTongMemberCache::Read(pszTong, KTongMemberCache::LIST_MEMBER, read)) << pszTong;
    }
    EXPECT_EQ(1, KTongMemberCache::Read("Bang Demo", KTongMemberCache::LIST_MEMBER, read)) << "the others untouched";
    EXPECT_TRUE(KTongMemberCache::IsCacheable("Bang Demo"));
    EXPECT_EQ(0, KTongMemberCache::Read("Bang Demo", 3, read)) << "no fourth list";
}
}
