// The preview items, the item link text and the items that belong to the caller.
#include <algorithm>
#include <cstring>
#include <string>

#include "Shell/GameDataQueries.h"
#include "GameDataTest.h"
#include "Item/KItemGenerator.h"

namespace
{
// The helpers reach the item code through Query alone, so a test of a link text covers the shell's
// own reading of its arguments as well as the item data.
class Previews : public GameDataTest
{
protected:
    // A refused query leaves the zeroed buffer as it is, so the result is then an empty string.
    // EXPECT is used because ASSERT can't stand in a function that returns a value.
    static std::string Link(int nItem)
    {
        KUiItemLinkData link = {};
        EXPECT_EQ(Query(GDC_ITEM_LINK, link.szLink, nItem), 1);
        return link.szLink;
    }
    // The non-null first argument says that p1 points to text; with a null one p1 is an item
    // index. The result is the index of the new item, or 0 when none was made.
    static int MakeFromLink(const std::string& text) { return Query(GDC_LINK_ITEM, Int(1), Ptr(text.c_str())); }
};

// Only the first two parameters are written out; the language sets the remaining ones to 0.
const int kTwoSlots[GEN_PARAM_COUNT] = {5, 5};
}

TEST_F(Previews, ALinkTextMakesTheSameItemAgain)
{
    const int nSword = g_ItemSet.Add(NATURE_NORMAL, item_equip, 1, 3, 0, 0, 0, kTwoSlots, 0, 4321);
    ASSERT_GT(nSword, 0);
    KItem& sword = Item[nSword];
    // These fields are changed after the item was generated, so the copy can match them only if
    // the link text carries them.
    sword.m_wLuck[0] = 3;
    sword.m_wLuck[1] = 2;
    sword.m_nCurDurability = 17;
    sword.m_nExpireTime = kNow + 999;
    sword.m_nParam = 6;
    sword.m_sLockState = -1;
    const std::string text = Link(nSword);
    // 39 commas separate 40 fields, so a field must keep its place even when it has nothing to
    // say.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 39) << text;
    EXPECT_EQ(text.rfind("0,", 0), 0u) << "nature first";

    const int nCopy = MakeFromLink(text);
    ASSERT_GT(nCopy, 0);
    ASSERT_NE(nCopy, nSword);
    const KItem& copy = Item[nCopy];
    EXPECT_EQ(copy.m_nNature, sword.m_nNature);
    EXPECT_EQ(copy.m_nGenre, sword.m_nGenre);
    EXPECT_EQ(copy.m_nDetailType, sword.m_nDetailType);
    EXPECT_EQ(copy.m_nParticularType, sword.m_nParticularType);
    EXPECT_EQ(copy.m_nSeries, 1);
    EXPECT_EQ(copy.m_nLevel, 3);
    EXPECT_EQ(copy.m_wLuck[0], 3);
    EXPECT_EQ(copy.m_wLuck[1], 2);
    EXPECT_EQ(copy.m_nRandomSeed, 4321);
    EXPECT_EQ(copy.m_nCurDurability, 17);
    EXPECT_EQ(copy.m_nExpireTime, kNow + 999);
    EXPECT_EQ(copy.m_nParam, 6);
    EXPECT_EQ(copy.m_sLockState, -2) << "a locked item comes back locked for ever";
    EXPECT_EQ(copy.m_nStackCount, 1);
    // Only the type and the first value of each attribute are compared.
    for (int k = 0; k < ITEM_MAGIC_ATTRIBS; ++k)
    {
        EXPECT_EQ(copy.m_aryMagicAttrib[k].nAttribType, sword.m_aryMagicAttrib[k].nAttribType) << k;
        EXPECT_EQ(copy.m_aryMagicAttrib[k].nValue[0], sword.m_aryMagicAttrib[k].nValue[0]) << k;
    }
    EXPECT_EQ(Query(GDC_BLACK_MARKET_FLAG, nullptr, nCopy), 0);
    // The sword's lock state is -1 and the copy's is -2, yet the texts are equal: the text does
    // not tell these two states apart.
    EXPECT_EQ(Link(nCopy), text) << "the copy's link is the same text";

    const int nFree = FreeRecords();
    EXPECT_EQ(Query(GDC_FREE_ITEM, nullptr, nCopy), 0);
    EXPECT_EQ(FreeRecords(), nFree + 1);
}

TEST_F(Previews, LinkFieldsAreReadByPosition)
{
    // Counted from 0, field 1 is the genre, field 9 the durability, field 14 the black market flag
    // and field 15 its price. Here they are 4, -3, 1 and -250.
    const int nItem = MakeFromLink("0,4,1,0,5,0,0,0,0,-3,0,0,0,0,1,-250");
    ASSERT_GT(nItem, 0);
    EXPECT_EQ(Item[nItem].m_nGenre, item_quest);
    EXPECT_EQ(Item[nItem].m_nCurDurability, -1) << "-3 leaves the durability as the item set made it";
    EXPECT_EQ(Query(GDC_BLACK_MARKET_FLAG, nullptr, nItem), 1);
    EXPECT_EQ(Query(GDC_BLACK_MARKET_PRICE, nullptr, nItem), -250);
    // The words and empty fields before field 14 must not shift the count: 7 is still field 14 and
    // 9 is field 15.
    const char kText[] = "x,y,,,,,,,,,,,,,7,9,more";
    EXPECT_EQ(Query(GDC_BLACK_MARKET_FLAG, Int(1), Ptr(kText)), 7) << "fields of a text, by their place";
    EXPECT_EQ(Query(GDC_BLACK_MARKET_PRICE, Int(1), Ptr(kText)), 9);
    EXPECT_EQ(Query(GDC_BLACK_MARKET_PRICE, Int(1), 0), 0);
    // MAX_ITEM is one past the last index, so it must be refused before the item table is read.
    EXPECT_EQ(Query(GDC_BLACK_MARKET_FLAG, nullptr, MAX_ITEM), 0);
    EXPECT_EQ(Query(GDC_LINK_ITEM, Int(1), 0), 0);
    KUiItemLinkData link = {};
    EXPECT_EQ(Query(GDC_ITEM_LINK, link.szLink, MAX_ITEM), 0);
    EXPECT_EQ(link.szLink[0], 0);
}

TEST_F(Previews, OnlyTheCallersOwnItemsAreFreed)
{
    // This item stands in the player's list while the linked one belongs to no list, and that
    // difference decides which of them may be freed.
    const int nBagItem = AddAt(IP_BAG, 0, 0);
    const int nLinked = MakeFromLink("0,4,1");
    ASSERT_TRUE(nBagItem && nLinked);
    const int nFree = FreeRecords();
    // With a null first argument this code frees the item at p1 instead of making one, so both
    // codes are tried on the bag item.
    Query(GDC_LINK_ITEM, nullptr, nBagItem);
    Query(GDC_FREE_ITEM, nullptr, nBagItem);
    EXPECT_EQ(FreeRecords(), nFree) << "the player's own item keeps its record";
    Query(GDC_LINK_ITEM, nullptr, nLinked);
    EXPECT_EQ(FreeRecords(), nFree + 1);
    // A record put on the free list twice could be handed out to two items, so the second call
    // must change nothing.
    Query(GDC_FREE_ITEM, nullptr, nLinked);
    EXPECT_EQ(FreeRecords(), nFree + 1) << "freed once";
}

TEST_F(Previews, ChatLinksLeaveRecordsForTheServersItems)
{
    int nMade = 0;
    // The loop ends at the first 0. Index 0 means no item, which leaves MAX_ITEM - 1 usable
    // records, and links stop when PREVIEW_ITEM_RESERVE of them are still free.
    while (MakeFromLink("0,4,1"))
        ++nMade;
    EXPECT_EQ(nMade, MAX_ITEM - 1 - PREVIEW_ITEM_RESERVE);
    EXPECT_EQ(FreeRecords(), PREVIEW_ITEM_RESERVE);
    // The single preview keeps to the same reserve as the links, while a direct Add on the item
    // set may draw on it.
    const int wanted[4] = {item_quest, 1, 1, 0};
    KUiObjectEntry entry = {};
    EXPECT_EQ(Query(GDC_SINGLE_PREVIEW, &entry, Ptr(wanted)), 0);
    EXPECT_GT(g_ItemSet.Add(NATURE_NORMAL, item_quest, 5, 0, 0, 1, -1, nullptr, 0, 0), 0)
        << "the server's items still find records";
}

TEST_F(Previews, RewardPreviewsAreBuiltOnceAndKeepTheirSlots)
{
    KUiObjectEntry entries[40];
    // The filling makes an unwritten slot visible: an empty slot passes the checks below only if
    // the query itself set its genre and id to 0.
    std::memset(entries, 0x7F, sizeof(entries));
    // A bar starts a new group and a semicolon the next item. The fifth field is the preview value
    // and the sixth the hours of use, so the third item, with a 2 there, expires at kNow + 7200.
    EXPECT_EQ(Query(GDC_REWARD_PREVIEW_A, entries, Ptr("4,1,1,1,9|4,0,0,2;6,1,0,3,0,2;4,1,0,1,4")), 0);
    EXPECT_EQ(entries[0].nGenre, UOG_ITEM);
    EXPECT_EQ(entries[0].nX, 9) << "the preview value";
    EXPECT_EQ(entries[0].nY, 0);
    EXPECT_EQ(Item[entries[0].nId].m_sLockState, -2);
    EXPECT_EQ(entries[1].nGenre, 0) << "detail type 0 makes nothing and keeps its slot";
    EXPECT_EQ(entries[1].nId, 0);
    EXPECT_EQ(entries[2].nY, 2);
    EXPECT_EQ(Item[entries[2].nId].m_nGenre, item_magicscript);
    EXPECT_EQ(Item[entries[2].nId].m_nExpireTime, kNow + 2 * 3600);
    EXPECT_EQ(Item[entries[2].nId].m_nUsageHours, 2);
    EXPECT_EQ(entries[3].nX, 4);
    EXPECT_EQ(entries[4].nGenre, 0);
    const int first = entries[0].nId;

    KUiObjectEntry again[40] = {};
    const int nFree = FreeRecords();
    // This text would fill four slots with other items, so equal results show that the cache
    // answers once it has been filled.
    EXPECT_EQ(Query(GDC_REWARD_PREVIEW_A, again, Ptr("4,1,0,1,0;4,1,0,1,0;4,1,0,1,0;4,1,0,1,0")), 0);
    EXPECT_EQ(FreeRecords(), nFree) << "a second text is ignored";
    // The two arrays began with different bytes, so the positions are compared only where a slot
    // holds an item.
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(again[i].nGenre == entries[i].nGenre && again[i].nId == entries[i].nId &&
                    (!again[i].nId || (again[i].nX == entries[i].nX && again[i].nY == entries[i].nY)))
            << "slot " << i;
    EXPECT_EQ(again[0].nId, first);
    EXPECT_EQ(Query(GDC_REWARD_PREVIEW_A, again, 1), 0);

    // B builds its items although A is already filled, so the two have separate caches. The sixth
    // item of the first group is dropped.
    KUiObjectEntry b[40] = {};
    Query(GDC_REWARD_PREVIEW_B, b, Ptr("4,1,0,1,0;4,1,0,1,0;4,1,0,1,0;4,1,0,1,0;4,1,0,1,0;4,1,0,1,0|4,1,0,1,0"));
    EXPECT_NE(b[4].nId, 0);
    EXPECT_NE(b[5].nId, 0) << "five items of a group at most: the next group goes on at slot 5";
    EXPECT_EQ(b[6].nId, 0);
}

TEST_F(Previews, PairedAndOfferSlots)
{
    KUiObjectEntry paired[16] = {};
    // The part before the at sign fills the paired slots, the part after it the offers. A hash
    // sign starts a new row, which is two slots further on in the paired part.
    EXPECT_EQ(Query(GDC_PAIRED_PREVIEW, paired, Ptr("4,1,0,1,1|4,1,0,1,2#4,1,0,1,3@4,1,0,1,4|4,1,0,1,5;4,1,0,1,6#4,1,0,1,7")),
              0);
    EXPECT_EQ(paired[0].nX, 1);
    EXPECT_EQ(paired[1].nX, 2);
    EXPECT_EQ(paired[2].nX, 3) << "the second row starts at slot 2";
    EXPECT_EQ(paired[3].nGenre, 0);
    KUiObjectEntry offers[32] = {};
    // This query has no text of its own: it returns what the paired query stored, so that one must
    // run first. An offer's slot is (row base + group) * 4 + item, which puts value 6 at (0 + 1) *
    // 4 + 1 = 5.
    EXPECT_EQ(Query(GDC_SPECIAL_PREVIEW, offers), 32);
    EXPECT_EQ(offers[0].nX, 4);
    EXPECT_EQ(offers[4].nX, 5) << "group 1 of row base 0: slot (0 + 1) * 4";
    EXPECT_EQ(offers[5].nX, 6);
    EXPECT_EQ(offers[8].nX, 7) << "row base 2";
    EXPECT_EQ(offers[8].nY, 8);
}

TEST_F(Previews, CataloguesAreMadeOnce)
{
    KUiObjectEntry horses[18] = {};
    EXPECT_EQ(Query(GDC_HORSE_CATALOGUE, horses, 0), 18);
    const int nFree = FreeRecords();
    KUiObjectEntry again[18] = {};
    EXPECT_EQ(Query(GDC_HORSE_CATALOGUE, again, 0), 18);
    EXPECT_EQ(FreeRecords(), nFree);
    // Both arrays start zeroed, so bytes the query leaves alone are equal too and a whole compare
    // is fair.
    EXPECT_EQ(std::memcmp(horses, again, sizeof(again)), 0);
    EXPECT_EQ(Item[List().m_anPreview4[1]].m_nParticularType, 33);
    EXPECT_EQ(Item[List().m_anPreview4[1]].m_nLevel, 1);
    EXPECT_EQ(Query(GDC_HORSE_CATALOGUE, again, 1), 0);

    KUiObjectEntry entry = {};
    // The odd genre shows that the query writes the entry. The later request for 5 finds nothing
    // and must clear the genre, not leave the earlier item in view.
    entry.nGenre = 77;
    EXPECT_EQ(Query(GDC_APPEARANCE_CATALOGUE, &entry, 3124), 0);
    EXPECT_EQ(entry.nGenre, UOG_ITEM);
    EXPECT_EQ(Item[entry.nId].m_nGenre, item_magicscript);
    EXPECT_EQ(Item[entry.nId].m_nDetailType, 3124);
    EXPECT_EQ(entry.nY, entry.nId);
    EXPECT_EQ(Query(GDC_APPEARANCE_CATALOGUE, &entry, 5), 0);
    EXPECT_EQ(entry.nGenre, 0);
}

TEST_F(Previews, TheGoldSetIsRebuiltEveryCall)
{
    // The row 0 is skipped and the results close up: rows 2 and 3 land in entries 0 and 1, and the
    // query returns 2. With p2 = 5, q is 5 / 2 = 2 and r is 1, so the upper half is 3.
    const int rows[10] = {2, 0, 3};
    KUiObjectEntry entries[10] = {};
    EXPECT_EQ(Query(GDC_GOLD_SET_PREVIEW, entries, Ptr(rows), 5), 2);
    const KItem& first = Item[entries[0].nId];
    EXPECT_EQ(first.m_nNature, NATURE_GOLD);
    EXPECT_EQ(first.m_wLuck[1], 3) << "p2 5: upper half q + r";
    EXPECT_EQ(first.m_wLuck[0], 2) << "lower half q";
    EXPECT_EQ(entries[0].nY, 1) << "a weapon shows in UI slot 1";
    EXPECT_EQ(entries[1].nY, 5) << "armour shows in UI slot 5";
    // Two records go back and two are taken, so the count stays level; without the freeing it
    // would drop by 2 on each call.
    const int nFree = FreeRecords();
    EXPECT_EQ(Query(GDC_GOLD_SET_PREVIEW, entries, Ptr(rows), 5), 2);
    EXPECT_EQ(FreeRecords(), nFree) << "the old set is freed first";
}

TEST_F(Previews, LookupAndSinglePreviews)
{
    // The sixth value goes into m_nParam. The whole request acts as the key, so repeating it
    // returns the item already made and takes no record.
    const int wanted[7] = {NATURE_NORMAL, item_quest, 0, 1, 1 << 30, 8, ITEM_NO_SERIES};
    KUiObjectEntry entry = {};
    const int nItem = Query(GDC_LOOKUP_PREVIEW, &entry, Ptr(wanted));
    ASSERT_GT(nItem, 0);
    EXPECT_EQ(entry.nId, nItem);
    EXPECT_EQ(entry.nWidth, 1);
    EXPECT_EQ(Item[nItem].m_nParam, 8);
    EXPECT_EQ(Item[nItem].m_sLockState, -2);
    const int nFree = FreeRecords();
    EXPECT_EQ(Query(GDC_LOOKUP_PREVIEW, &entry, Ptr(wanted)), nItem) << "the same request finds the same item";
    EXPECT_EQ(FreeRecords(), nFree);
    // A refused item must also give back any record it took, which the unchanged free count shows.
    const int sizeless[7] = {NATURE_NORMAL, item_quest, 0, 400, 0, 0, ITEM_NO_SERIES};
    EXPECT_EQ(Query(GDC_LOOKUP_PREVIEW, &entry, Ptr(sizeless)), 0) << "an item without size";
    EXPECT_EQ(FreeRecords(), nFree);
    const int negative[7] = {NATURE_NORMAL, item_quest, 0, -1, 0, 0, ITEM_NO_SERIES};
    EXPECT_EQ(Query(GDC_LOOKUP_PREVIEW, &entry, Ptr(negative)), 0);

    struct Case
    {
        // Each refused row differs from a workable request in one place: an unknown genre, a
        // fourth value of 2, detail type 0, a third value of 0, or an item without size.
        int wanted[4];
        bool bMade;
    } cases[] = {{{item_quest, 1, 3, 1}, true},  {{7, 1, 1, 0}, false}, {{item_quest, 1, 1, 2}, false},
                 {{item_quest, 0, 1, 0}, false}, {{item_quest, 1, 0, 0}, false}, {{item_quest, 400, 1, 0}, false}};
    for (const Case& c : cases)
    {
        const int nBefore = FreeRecords();
        const int nSingle = Query(GDC_SINGLE_PREVIEW, &entry, Ptr(c.wanted));
        EXPECT_EQ(nSingle > 0, c.bMade) << c.wanted[0] << " " << c.wanted[1] << " " << c.wanted[3];
        EXPECT_EQ(FreeRecords(), nBefore - (c.bMade ? 1 : 0));
        if (nSingle)
        {
            EXPECT_EQ(Item[nSingle].m_sLockState, -2);
            EXPECT_EQ(Item[nSingle].m_nParam, -1);
            // A single preview belongs to the caller, so each one made here is freed before the
            // next case counts the records.
            Query(GDC_FREE_ITEM, nullptr, nSingle);
            EXPECT_EQ(FreeRecords(), nBefore);
        }
    }
}
