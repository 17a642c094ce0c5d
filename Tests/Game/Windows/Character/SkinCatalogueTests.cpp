/*
 * Tests how the outfit catalogue is built from game text files and how it answers to state lines.
 * Each test starts from a small set of tables on disk: part tables yield the entries, and price
 * files decide which of them are listed and at what price. Load reads both, Validate settles
 * selections and previews, and ApplyState then lays the owned and active lists over them. The
 * tests alter one file or one state line at a time, and a changed file counts only after another
 * Load.
 */
#include <gtest/gtest.h>

#include <string>

#include "Character/SkinCatalogue.h"
#include "LooseGameFolder.h"
#include "TextBytes.h"

namespace
{
// A body row whose part tables stand in the columns the catalogue reads by number: the helm in 11,
// the armour in 14, the weapon in 18, the horse in 19 (whose effect table names the horse effects)
// and the mantle in 22.
std::string KindsRow(const std::string& name, bool bHeader = false)
{
    std::string row = name;
    // Columns count from 1 and the name is column 1, so the loop starts at 2. Unused columns stay
    // empty but keep their tab, since a missing tab would shift the later tables out of their
    // numbered places.
    for (int column = 2; column <= 22; ++column)
    {
        row += "\t";
        if (bHeader)
            row += "C" + std::to_string(column);
        else
            row += column == 11 ? "Helm.txt" : column == 14 ? "Body.txt" : column == 18 ? "Weapon.txt"
                                          : column == 19 ? "Horse.txt" : column == 22 ? "Mantle.txt" : "";
    }
    return row + "\r\n";
}

// Holds the tables shared by the tests. Body.txt, Horse.txt and Mantle.txt are named in the kinds
// table but not written, so a category can also be tested with its part table absent.
class SkinCatalogue : public tq::LooseGameFolder
{
protected:
    void SetUp() override
    {
        LooseGameFolder::SetUp();
        WriteGameFile("\\settings\\npcres\\NpcKinds.txt",
                      KindsRow("CharacterName", true) + KindsRow("MainMan") + KindsRow("MainLady"));
        // Row 2 is id 0, which no category lists.
        WriteGameFile("\\settings\\npcres\\Helm.txt", "Variant\r\n0\r\n1\r\n2\r\n3\r\n");
        WriteGameFile("\\settings\\npcres\\Weapon.txt", "Variant\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
        // Row 2 (dust.spr) is id 0 and gives no entry. Row 3 is id 1 and row 4 is id 2, which
        // makes two horse effects.
        WriteGameFile("\\settings\\npcres\\Horse_effect.txt", "Variant\tRide\r\n0\tdust.spr\r\n" +
                                                                   tq::Tcvn3(u8"Bụi vó") + "\tDust.SPR\r\n2\tx.spr\r\n");
        WriteGameFile("\\settings\\StateSpecial.txt", "Name\tSprite\r\nHalo\t\\spr\\state\\halo.spr\r\n");
        // A price line reads category number, id, price, sex, currency and an optional name. The
        // category number is the index in OWNED lines plus one: helms are 2 here and 1 there. Id 2
        // stands twice and id 3 has currency 10, so only id 1 is listed in the ordinary way.
        Prices("helm", "2 1 50 -1 1 " + tq::Tcvn3(u8"Nón đồng") + "\r\n2 2 30 -1 1\r\n2 2 40 -1 1\r\n2 3 20 -1 10 X\r\n");
        Prices("weapon", "1 1 10 -1 1\r\n1 5 100 -1 1\r\n");
        Prices("horse_effect", "8 1 0 -1 1\r\n8 2 0 -1 1\r\n");
    }
    void Prices(const std::string& kind, const std::string& lines)
    {
        WriteGameFile("\\settings\\skin\\ma_" + kind + ".txt", lines);
    }
    // Gives a pointer into the catalogue's own entries, or null when the part table has no such
    // id. An entry without a valid price line is still found here, so null does not mean "not on
    // sale". Look the entry up again after each Load.
    const KSkinEntry* Entry(int nCategory, int nId)
    {
        for (const KSkinEntry& entry : catalogue.Category(nCategory).Entries)
            if (entry.nId == nId)
                return &entry;
        return nullptr;
    }
    bool Visible(int nCategory, int nId)
    {
        const KSkinEntry* pEntry = Entry(nCategory, nId);
        return pEntry && catalogue.IsVisible(*pEntry, nCategory);
    }

    // googletest builds a new fixture for each test, so selections and owned lists start empty,
    // while several Loads within one test work on the same catalogue.
    KSkinCatalogue catalogue;
};
}

TEST_F(SkinCatalogue, RowsGiveKeysAndIdsAndThePriceFilesPricesAndNames)
{
    catalogue.Load(0);
    ASSERT_EQ(3u, catalogue.Category(SKC_HELM).Entries.size());
    const KSkinEntry* pHelm = Entry(SKC_HELM, 1);
    ASSERT_NE(nullptr, pHelm);
    // The key is the table row: id 1 stands in row 3 with the header counted, and the key is one
    // more than the id, here 2. OWNED lines speak in keys, ACTIVE lines in ids.
    EXPECT_EQ(2, pHelm->nKey);
    EXPECT_EQ(50, pHelm->nPrice);
    EXPECT_EQ(1, pHelm->nLine);
    EXPECT_EQ(tq::Tcvn3(u8"Nón đồng"), pHelm->szName);
    // The halo's key is its id; its sprite goes to the preview.
    const KSkinEntry* pHalo = Entry(SKC_HALO, 1);
    ASSERT_NE(nullptr, pHalo);
    EXPECT_EQ(1, pHalo->nKey);
    EXPECT_STREQ("\\spr\\state\\halo.spr", pHalo->szState);
    // The horse effects: ids from row 3, named by the table, a row without a sprite left out.
    ASSERT_EQ(2u, catalogue.Category(SKC_HORSE_EFFECT).Entries.size());
    EXPECT_EQ(tq::Tcvn3(u8"Bụi vó"), Entry(SKC_HORSE_EFFECT, 1)->szName);
    EXPECT_TRUE(catalogue.Category(SKC_ARMOR).Entries.empty()) << "no Body.txt";
}

TEST_F(SkinCatalogue, AnIdListedTwiceIsOffSaleShownOnlyInDebugMode)
{
    catalogue.Load(0);
    const KSkinEntry* pHelm = Entry(SKC_HELM, 2);
    ASSERT_NE(nullptr, pHelm);
    EXPECT_EQ(0, pHelm->nPrice);
    EXPECT_EQ(0, pHelm->nCurrency);
    EXPECT_EQ(2, pHelm->nLine) << "the first line's";
    EXPECT_TRUE(Visible(SKC_HELM, 2));
    catalogue.SetDebugMode(0);
    EXPECT_FALSE(Visible(SKC_HELM, 2));
    EXPECT_TRUE(Visible(SKC_HELM, 1));
}

TEST_F(SkinCatalogue, PriceLinesThatFailATestAreSkipped)
{
    // Each line departs from the valid "2 1 50 -1 1" in one respect, and the text after the
    // numbers says which. Sex 1 is refused because the catalogue is loaded for sex 0, while -1
    // passes for either.
    const char* const lines[] = {
        "2 1 50 -1 10 currency 10", "2 1 50 -1 0 currency 0", "3 1 50 -1 1 another category's number",
        "2 1 -50 -1 1 a negative price", "2 -1 50 -1 1 a negative id", "2 1x 50 -1 1 a number run on",
        "2 1 50 1 1 the other sex", "2 1 50 2 1 no sex", "2 1 50 -1", "2 256 50 -1 1 an id above 255",
        "2 1 50 -1 1 \x01 a control character",
    };
    for (const char* pszLine : lines)
    {
        Prices("helm", pszLine);
        catalogue.Load(0);
        // The entry itself survives, since it comes from Helm.txt. Only its listing is lost, which
        // the special sex value marks.
        EXPECT_EQ(SKIN_SEX_UNLISTED, Entry(SKC_HELM, 1)->nSex) << pszLine;
        EXPECT_FALSE(Visible(SKC_HELM, 1)) << pszLine;
    }
    // The valid counterpart: tabs separate fields as well as blanks do, sex 0 matches Load(0), and
    // the name loses its surrounding blanks.
    Prices("helm", "2\t1\t50\t0\t1\t  named  \r\n");
    catalogue.Load(0);
    EXPECT_EQ(0, Entry(SKC_HELM, 1)->nSex);
    EXPECT_STREQ("named", Entry(SKC_HELM, 1)->szName);
    EXPECT_FALSE(Visible(SKC_HELM, 3)) << "the line with currency 10 of the fixture";
}

TEST_F(SkinCatalogue, AMissingPriceFileHidesTheWholeCategory)
{
    RemoveGameFile("\\settings\\skin\\ma_weapon.txt");
    catalogue.Load(0);
    // The five entries still come from Weapon.txt. Without prices none is visible, so Validate has
    // nothing to select and leaves the selection null.
    EXPECT_EQ(5u, catalogue.Category(SKC_WEAPON).Entries.size());
    EXPECT_EQ(0, catalogue.CountVisible(SKC_WEAPON));
    catalogue.Validate();
    EXPECT_EQ(nullptr, catalogue.GetSelected(SKC_WEAPON));
}

TEST_F(SkinCatalogue, FilterBoughtBeforeAnyOwnedListShowsNothing)
{
    catalogue.Load(0);
    catalogue.Validate();
    ASSERT_NE(nullptr, catalogue.GetSelected(SKC_HELM));
    // A filter changes what is visible, and the selection catches up only at the next Validate.
    // With no owned list received, nothing counts as bought.
    catalogue.SetFilter(SKF_BOUGHT);
    catalogue.Validate();
    for (int c = 0; c < SKIN_CATEGORY_COUNT; ++c)
    {
        EXPECT_EQ(0, catalogue.CountVisible(c)) << c;
        EXPECT_EQ(nullptr, catalogue.GetSelected(c)) << c;
    }
    catalogue.ApplyState("OWNED 1 2");
    catalogue.Validate();
    EXPECT_EQ(1, catalogue.CountVisible(SKC_HELM));
    EXPECT_EQ(1, catalogue.GetSelected(SKC_HELM)->nId);
    catalogue.SetFilter(SKF_NOT_BOUGHT);
    catalogue.Validate();
    EXPECT_FALSE(Visible(SKC_HELM, 1));
    EXPECT_TRUE(Visible(SKC_HELM, 2));
}

TEST_F(SkinCatalogue, OwnedPairs)
{
    catalogue.Load(0);
    // Category 8 names a weapon by its id; 999 is no weapon's.
    catalogue.ApplyState("OWNED 8 5;8 999;1 2;1 2;9 4;2 0;junk;0 3");
    EXPECT_TRUE(catalogue.IsOwned(SKC_WEAPON, 6));
    EXPECT_FALSE(catalogue.IsOwned(SKC_WEAPON, 1000));
    // "8 5" turns weapon id 5 into key 6, while "0 3" gives key 3 directly. The repeated "1 2" is
    // stored once, and key 0, category 9 and the word "junk" are dropped without spoiling the
    // pairs around them.
    EXPECT_EQ((std::vector<int>{6, 3}), catalogue.Category(SKC_WEAPON).Owned);
    EXPECT_EQ((std::vector<int>{2}), catalogue.Category(SKC_HELM).Owned);
    EXPECT_TRUE(catalogue.Category(SKC_ARMOR).Owned.empty());
    // "OWNED " adds; any other text replaces.
    catalogue.ApplyState("OWNED 2 3");
    EXPECT_TRUE(catalogue.IsOwned(SKC_HELM, 2));
    EXPECT_TRUE(catalogue.IsOwned(SKC_ARMOR, 3));
    catalogue.ApplyState("2 4");
    EXPECT_FALSE(catalogue.IsOwned(SKC_HELM, 2));
    EXPECT_FALSE(catalogue.IsOwned(SKC_WEAPON, 6));
    EXPECT_EQ((std::vector<int>{4}), catalogue.Category(SKC_ARMOR).Owned);
    EXPECT_TRUE(catalogue.HasOwnedList());
}

TEST_F(SkinCatalogue, TheFirstActiveListSelectsWithoutSwitchingPreviewsALaterOneSwitches)
{
    catalogue.Load(0);
    catalogue.Validate();
    EXPECT_EQ(1, catalogue.Category(SKC_HORSE_EFFECT).nPreview);
    // The values stand in category order, each an id or 0 for none: helm is at index 1 and horse
    // effect at index 7. The first list is only a starting point, so the helm is selected but its
    // preview stays at -1, untouched.
    catalogue.ApplyState("ACTIVE 0 2 0 0 0 0 0 0");
    EXPECT_EQ(1, catalogue.Category(SKC_HORSE_EFFECT).nPreview) << "the first list leaves it on";
    EXPECT_EQ(-1, catalogue.Category(SKC_HELM).nPreview);
    EXPECT_EQ(2, catalogue.GetSelected(SKC_HELM)->nId);
    EXPECT_EQ(2, catalogue.Category(SKC_HELM).nActiveId);
    catalogue.ApplyState("ACTIVE 0 2 0 0 0 0 0 2");
    EXPECT_EQ(1, catalogue.Category(SKC_HORSE_EFFECT).nPreview);
    EXPECT_EQ(2, catalogue.GetSelected(SKC_HORSE_EFFECT)->nId);
    EXPECT_EQ(-1, catalogue.Category(SKC_HELM).nPreview) << "unchanged";
    // The helm goes from 2 to 0, a change from the list before, so its preview is switched off
    // (0), which differs from never switched (-1).
    catalogue.ApplyState("ACTIVE 0 0 0 0 0 0 0 2");
    EXPECT_EQ(0, catalogue.Category(SKC_HELM).nPreview);
    // Malformed lines change nothing.
    for (const char* pszLine : {"ACTIVE 0 0 0 0 0 0 0", "ACTIVE 0 256 0 0 0 0 0 0", "ACTIVE 0 0 0 0 0 0 0 -1"})
    {
        // Seven values, an id above 255 and a negative id. A rejected ACTIVE line must not fall
        // through to the plain pair form either, as that would create an owned list.
        catalogue.ApplyState(pszLine);
        EXPECT_EQ(2, catalogue.Category(SKC_HORSE_EFFECT).nActiveId) << pszLine;
        EXPECT_FALSE(catalogue.HasOwnedList()) << pszLine;
    }
}

TEST_F(SkinCatalogue, StepsWrapOverHiddenEntriesAndALoadKeepsTheSelectionById)
{
    catalogue.Load(0);
    catalogue.Validate();
    EXPECT_EQ(1, catalogue.GetSelected(SKC_HELM)->nId);
    // Helm 2 can be reached only because debug mode is on after Load. The step also turns the
    // preview on.
    catalogue.Step(SKC_HELM, 1);
    EXPECT_EQ(2, catalogue.GetSelected(SKC_HELM)->nId);
    EXPECT_EQ(1, catalogue.Category(SKC_HELM).nPreview);
    catalogue.Step(SKC_HELM, 1);
    EXPECT_EQ(1, catalogue.GetSelected(SKC_HELM)->nId) << "id 3 is unlisted";
    catalogue.Step(SKC_HELM, -1);
    EXPECT_EQ(2, catalogue.GetSelected(SKC_HELM)->nId);
    EXPECT_TRUE(catalogue.SelectId(SKC_WEAPON, 5));
    EXPECT_FALSE(catalogue.SelectId(SKC_WEAPON, 3)) << "not listed";
    // Taken off sale, the kept id shows without an entry.
    Prices("weapon", "1 1 10 -1 1\r\n");
    // Load itself restores the selection by id, with no Validate in between. Helm 2 is still
    // listed and stays selected, while weapon 5 lost its price line and is remembered only as a
    // number.
    catalogue.Load(0);
    EXPECT_EQ(nullptr, catalogue.GetSelected(SKC_WEAPON));
    EXPECT_EQ(5, catalogue.Category(SKC_WEAPON).nUnlistedId);
    EXPECT_EQ(2, catalogue.GetSelected(SKC_HELM)->nId);
}
