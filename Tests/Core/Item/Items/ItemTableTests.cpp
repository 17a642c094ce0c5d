/*
 * Loads tab-separated item tables, singly and through the generator that owns them, and checks the
 * rows, counts and null results they give. Most tests first write small tables into a loose folder
 * with the helpers of ItemTableFiles.h, since Load reads whatever is there when it is called; the
 * last one loads the build's generated folder and checks that equipment rows lie where the
 * generator looks for them. Failure has two levels: a table that returns 0 may still hold the rows
 * read before the damage, and a generator whose Init returns 0 still serves the tables that did
 * load.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameFolder.h"
#include "Item/KBPT_Equipment.h"
#include "Item/KBPT_Event.h"
#include "Item/KBPT_Medicine.h"
#include "Item/KItemGenerator.h"
#include "ItemTableFiles.h"
#include "LooseGameFolder.h"
#include "OutputCapture.h"
#include "Random.h"

using namespace items;

namespace
{
class PropertyTables : public tq::LooseGameFolder
{
protected:
    void WriteTable(const std::string& name, const std::string& text)
    {
        WriteGameFile("\\settings\\item\\" + name, text);
    }
};

// Builds a row of 19 cells to match Header(19). The last three are empty, so the second attribute
// has no type or values.
std::string Potion(const std::string& name, const std::string& intro, const std::string& level)
{
    return Line({name, "1", "0", "0", "\\spr\\item\\p.spr", "5", "1", "1", intro, "-1", "10", level, "20", "153",
                 "100", "54", "", "", ""});
}
}

TEST_F(PropertyTables, AFileWithOnlyItsHeaderLoadsAsFailed)
{
    WriteTable("potion.txt", Header(19));
    KBPT_Medicine table;
    EXPECT_EQ(table.Load(), 0);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetRecord(0), nullptr);
    EXPECT_EQ(KBPT_Medicine().Load(), 0) << "no file";
}

TEST_F(PropertyTables, CellsAsTheRowLayoutReadsThem)
{
    // The second row has letters after its level, the third a level without digits and a name
    // longer than its field.
    WriteTable("potion.txt", Header(19) + Potion("Red", "Heals.", "3") + Potion("Blue", "Calms.", "12abc") +
                                 Potion(std::string(100, 'n'), "x", "abc"));
    KBPT_Medicine table;
    ASSERT_EQ(table.Load(), 1);
    ASSERT_EQ(table.GetCount(), 3);
    const KMedicineRow* pRow = table.GetRecord(0);
    EXPECT_STREQ(pRow->Head.szName, "Red");
    EXPECT_STREQ(pRow->Head.szIntro, "Heals.");
    EXPECT_EQ(pRow->Head.nLevel, 3);
    EXPECT_EQ(pRow->Head.nSeries, -1);
    EXPECT_EQ(pRow->aAttrib[0].nAttribType, 153);
    EXPECT_EQ(pRow->aAttrib[0].nValue[1], 54);
    EXPECT_EQ(pRow->aAttrib[1].nAttribType, -1) << "an empty integer cell reads as -1";
    EXPECT_EQ(pRow->aAttrib[1].nValue[0], -1);
    EXPECT_EQ(table.GetRecord(1)->Head.nLevel, 12) << "the leading number of the cell";
    EXPECT_EQ(table.GetRecord(2)->Head.nLevel, 0) << "no digits";
    // 100 letters are cut to 79, which leaves room for the terminating zero.
    EXPECT_EQ(std::string(table.GetRecord(2)->Head.szName), std::string(79, 'n')) << "a text keeps to its field";
    EXPECT_EQ(table.GetRecord(3), nullptr);
    EXPECT_EQ(table.GetRecord(-1), nullptr);
    // The lookup goes by the level as it was read, so "12abc" is found under 12, and a level that
    // no row has gives null.
    EXPECT_EQ(table.FindRecord(0, 12), table.GetRecord(1));
    EXPECT_EQ(table.FindRecord(0, 4), nullptr);
}

TEST_F(PropertyTables, AnEmptyTextCellEndsTheLoadAtItsRow)
{
    // The second row has an empty intro. Unlike an integer cell, which then reads as -1, an empty
    // text cell counts as damage and stops the load.
    WriteTable("potion.txt",
               Header(19) + Potion("Red", "Heals.", "1") + Potion("Broken", "", "2") + Potion("Late", "x", "3"));
    KBPT_Medicine table;
    EXPECT_EQ(table.Load(), 0);
    ASSERT_EQ(table.GetCount(), 1) << "the rows before the damaged one stay";
    EXPECT_STREQ(table.GetRecord(0)->Head.szName, "Red");
    EXPECT_EQ(table.FindRecord(0, 3), nullptr) << "rows after it are never read";
}

TEST_F(PropertyTables, AFileWithoutTheLayoutsColumnsIsRefused)
{
    // Integer cells of missing columns would all read as -1, as an empty cell does.
    std::string line = Potion("Red", "Heals.", "1");
    // Cuts from the last tab on, which drops the empty 19th cell and the line end, then puts the
    // line end back. Row and header now agree on 18 columns, one fewer than the layout needs.
    line = line.substr(0, line.rfind('\t')) + "\r\n";
    WriteTable("potion.txt", Header(18) + line);
    KBPT_Medicine table;
    EXPECT_EQ(table.Load(), 0);
    EXPECT_EQ(table.GetCount(), 0);
}

TEST_F(PropertyTables, TheGameFolderDoesNotFollowTheWorkingFolder)
{
    WriteTable("potion.txt", Header(19) + Potion("Red", "Heals.", "1"));
    char szWorking[MAX_PATH];
    GetCurrentDirectoryA(sizeof szWorking, szWorking);
    tq::ScratchDir elsewhere;
    // The new working folder has no potion.txt, so Load can succeed only by resolving the path
    // from the game folder.
    ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.Path().c_str()));
    KBPT_Medicine table;
    const int nLoaded = table.Load();
    // Restored before the check and before the scratch folder goes out of scope, since Windows
    // does not delete a folder that is a process's working folder.
    SetCurrentDirectoryA(szWorking);
    EXPECT_EQ(nLoaded, 1);
}

TEST_F(PropertyTables, EventRowsAtRandom)
{
    std::string text = Header(12);
    for (const char* name : {"a", "b", "c"})
        text += Line({name, "2", "0", "i.spr", "1", "1", "1", "intro", "s.lua", "5", "1", "9"});
    WriteTable("eventitem.txt", text);
    KBPT_Event table;
    // An index of -1 asks for a random row; with no rows there is nothing to draw from, so the
    // answer is null.
    EXPECT_EQ(table.GetRecord(-1), nullptr) << "an empty table";
    ASSERT_EQ(table.Load(), 1);
    for (unsigned seed : {1u, 77u, 4242u})
    {
        // Makes the draw itself, then seeds again so that GetRecord(-1) repeats it. This holds
        // only while GetRecord takes its row from the first draw, with the row count, here 3, as
        // the bound.
        g_RandomSeed(seed);
        const int nRow = static_cast<int>(g_Random(3));
        g_RandomSeed(seed);
        EXPECT_EQ(table.GetRecord(-1), table.GetRecord(nRow)) << seed;
    }
}

TEST_F(PropertyTables, AttributeListsBySlotFamilyDetailTypeSeriesAndLevel)
{
    // A weight of 0 keeps a row out of that detail type's lists, so this row can turn up for
    // detail type 2 alone.
    std::vector<int> onlyArmor(11, 0);
    onlyArmor[2] = 50;
    // Rows 0 and 1 are usable. Row 0 has series -1, which stands for all series, and level 3; row
    // 1 wants series 4 from level 1. Each row after them has one field out of range and must not
    // reach any list.
    WriteTable("magicattrib.txt", MagicAttribTable({
                                      {1, -1, 3, 85, 1, 2, onlyArmor},
                                      {0, 4, 1, 86, 1, 2, AllWeights(1)},
                                      {1, 1, 11, 87, 1, 2, AllWeights(1)},   // above level 10
                                      {2, 1, 1, 88, 1, 2, AllWeights(1)},    // no such family
                                      {0, 5, 1, 89, 1, 2, AllWeights(1)},    // no such series
                                      {0, 1, 0, 90, 1, 2, AllWeights(1)},    // no such level
                                  }));
    auto pGenerator = std::make_unique<KItemGenerator>();
    EXPECT_EQ(pGenerator->Init(), 0) << "the other tables are missing";
    int nLists = 0;
    for (int family = 0; family < 2; ++family)
        for (int detail = 0; detail < 11; ++detail)
            for (int series = 0; series < 5; ++series)
                for (int level = 1; level <= 10; ++level)
                {
                    // A valid combination gets a list even when no row fits; it is then empty
                    // rather than null.
                    const KMagicAttribList* pList = pGenerator->GetAttribList(family, detail, series, level);
                    ASSERT_NE(pList, nullptr);
                    bool bFirst = false;
                    for (int n = 0; n < pList->nCount; ++n)
                    {
                        EXPECT_TRUE(pList->pnRows[n] == 0 || pList->pnRows[n] == 1) << pList->pnRows[n];
                        bFirst |= pList->pnRows[n] == 0;
                    }
                    // A row's level is the lowest at which it may appear, so row 0 of level 3 is
                    // in the lists for levels 3 to 10.
                    EXPECT_EQ(bFirst, family == 1 && detail == 2 && level >= 3);
                    nLists += bFirst;
                }
    // Five series times the eight levels from 3 to 10.
    EXPECT_EQ(nLists, 40);
    EXPECT_EQ(pGenerator->GetAttribList(0, 7, 4, 1)->nCount, 1);
    EXPECT_EQ(pGenerator->GetAttribList(0, 7, 3, 1)->nCount, 0);
    // Each of these four calls has one argument just outside its range, which gives null and not
    // an empty list.
    EXPECT_EQ(pGenerator->GetAttribList(0, 11, 0, 1), nullptr);
    EXPECT_EQ(pGenerator->GetAttribList(0, 0, -1, 1), nullptr);
    EXPECT_EQ(pGenerator->GetAttribList(0, 0, 0, 11), nullptr);
    EXPECT_EQ(pGenerator->GetAttribList(2, 0, 0, 1), nullptr);
}

TEST_F(PropertyTables, AFailedTableDoesNotKeepTheOthersFromLoading)
{
    // With only a header this table fails to load, while the armour and potion files below are
    // good; further tables have no file.
    WriteTable("MeleeWeapon.txt", Header(45));
    WriteTable("Armor.txt", LeveledEquipTable(2, 1));
    WriteTable("potion.txt", Header(19) + Potion("Red", "Heals.", "1"));
    auto pGenerator = std::make_unique<KItemGenerator>();
    OutputCapture out(1);
    EXPECT_EQ(pGenerator->Init(), 0);
    const std::string printed = out.Text();
    // Only the start of the output is fixed, because messages about the failed tables may follow
    // it.
    EXPECT_EQ(printed.find("Init KItemGenerator\n"), 0u);
    // One particular type with its ten levels.
    EXPECT_EQ(pGenerator->GetEquipTable(2).GetCount(), 10);
    EXPECT_EQ(pGenerator->GetMedicineTable().GetCount(), 1);
    // A table knows its file name even though there was no such file to load.
    EXPECT_STREQ(pGenerator->GetEquipTable(16).GetFileName(), "Cloak.txt");
}

namespace
{
class GeneratedItemTables : public tq::GeneratedGameFolder
{
};
}

TEST_F(GeneratedItemTables, EveryTableLoadsAndEquipmentLiesWhereItsKindFindsIt)
{
    auto pGenerator = std::make_unique<KItemGenerator>();
    ASSERT_EQ(pGenerator->Init(), 1);
    for (int d = 0; d < EQUIP_TABLES; ++d)
    {
        const KBPT_Equipment& table = pGenerator->GetEquipTable(d);
        ASSERT_GT(table.GetCount(), 0) << table.GetFileName();
        for (int i = 0; i < table.GetCount(); ++i)
        {
            const KEquipRow* pRow = table.GetRecord(i);
            EXPECT_EQ(pRow->Head.nDetailType, d) << table.GetFileName() << " row " << i;
            // Leveled tables hold a row for each level of a particular type. The others are looked
            // up without regard to the row's own level, so 1 is passed.
            const int nLevel = d < EQUIP_LEVELED_TABLES ? pRow->Head.nLevel : 1;
            // The generator works out a row's position from its kind, so comparing pointers proves
            // that the row lies there. In the layout LeveledEquipTable writes, particular type 1
            // at level 3 is row 12; one row inserted or missing would shift those behind it.
            EXPECT_EQ(pGenerator->FindEquipRow(d, pRow->Head.nParticularType, nLevel), pRow)
                << table.GetFileName() << " row " << i;
        }
    }
    EXPECT_GT(pGenerator->GetGoldTable().GetCount(), 0);
    EXPECT_GT(pGenerator->GetPlatinaTable().GetCount(), 0);
    // Medicine rows come in full groups of MEDICINE_LEVELS, so a remainder means an incomplete
    // group.
    EXPECT_EQ(pGenerator->GetMedicineTable().GetCount() % MEDICINE_LEVELS, 0);
    EXPECT_GT(pGenerator->GetEventTable().GetCount(), 0);
    EXPECT_GT(pGenerator->GetQuestTable().GetCount(), 0);
    EXPECT_GT(pGenerator->GetTownPortalTable().GetCount(), 0);
    EXPECT_GT(pGenerator->GetMagicScriptTable().GetCount(), 0);
    EXPECT_GT(pGenerator->GetAttribList(1, 0, 0, 1)->nCount, 0);
    EXPECT_GT(pGenerator->GetAttribList(0, 0, 0, 1)->nCount, 0);
}
