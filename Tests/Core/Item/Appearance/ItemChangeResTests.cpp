/*
 * Checks how KItemChangeRes turns an item's kind, level or gold row into an appearance number by
 * looking it up in the item settings tables. The Appearance fixture writes small tables whose
 * cells reveal the row that was read, and a test calls Init before its lookups, since Init is what
 * loads the files. A lookup in a table answers the stored number minus 2, and a missing row falls
 * back to a default that depends on the table. A second fixture at the end runs the lookups
 * against a generated game folder.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "GameFolder.h"
#include "Item/KItemChangeRes.h"
#include "LooseGameFolder.h"
#include "OutputCapture.h"
#include "TextBytes.h"

namespace
{
const char* const kNumberedTables[] = {"MeleeRes", "RangeRes", "ArmorRes", "HelmRes",
                                       "HorseRes", "HoodsRes", "CloakRes"};

// Row r holds 1000 + r, so a lookup answers 998 + the row it read.
std::string NumberedTable(int rows)
{
    // The header is row 1, so data starts at row 2 and the count includes the header:
    // NumberedTable(80) ends with row 80 holding 1080.
    std::string text = "Name\tRes\r\n";
    for (int row = 2; row <= rows; ++row)
        text += "row " + std::to_string(row) + "\t" + std::to_string(1000 + row) + "\r\n";
    return text;
}

int RowRead(int result)
{
    return result - 998;
}

// A decoy column whose header only begins with the part-number header, and a row "30" but no
// row "3": only exact names find the cells.
std::string GoldTable()
{
    // The decoy column comes first and holds 9, so a match by prefix would answer 7 where 499 is
    // expected for gold row 0.
    const std::string header = tq::Gbk(u8"部件编号");
    std::string text = "Row\t" + header + "X\tName\t" + header + "\r\n";
    for (int row = 1; row <= 30; ++row)
        if (row != 3)
            text += std::to_string(row) + "\t9\t" + tq::Tcvn3(u8"Kim Cương kiếm") + "\t" +
                    std::to_string(500 + row) + "\r\n";
    // The test expects 12343 from this row: the lookup takes 12345, the first five digits, and
    // subtracts 2.
    return text + "31\t9\tlong\t1234567\r\n";
}

class Appearance : public tq::LooseGameFolder
{
protected:
    void SetUp() override
    {
        tq::LooseGameFolder::SetUp();
        for (const char* table : kNumberedTables)
            WriteGameFile(std::string("\\settings\\item\\") + table + ".txt", NumberedTable(80));
        WriteGameFile("\\settings\\item\\GoldEquipRes.txt", GoldTable());
    }

    KItemChangeRes m_Res;
};
}

TEST_F(Appearance, WeaponRowsByParticularTypeAndLevel)
{
    ASSERT_TRUE(m_Res.Init());
    struct Case
    {
        int kind, particular, level;
        // Kind 0 reads row particular * 10 + level + 2, so 1 and 3 give 15; kind 1 reads one row
        // earlier, 14. Level 0 goes to row 2 whatever the particular type is.
        int row;
    } cases[] = {
        {0, 1, 3, 15}, {1, 1, 3, 14}, {0, 0, 1, 3},  {1, 0, 1, 2},
        {0, 5, 10, 62}, {0, 4, 0, 2}, {1, 4, 0, 2},  {0, 7, 1, 73},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowRead(m_Res.GetWeaponRes(c.kind, c.particular, c.level, false)), c.row)
            << "kind " << c.kind << ", particular " << c.particular << ", level " << c.level;
    EXPECT_EQ(m_Res.GetWeaponRes(2, 9, 7, false), 5) << "another kind gives its level minus 2";
    // 21 - 2 is 19, which the remap turns into 45.
    EXPECT_EQ(m_Res.GetWeaponRes(2, 9, 21, true), 45) << "and is remapped with the flag";
    // 9 * 10 + 1 + 2 is row 93, past the 80 rows written.
    EXPECT_EQ(m_Res.GetWeaponRes(0, 9, 1, false), 0) << "a row beyond the table gives the default 2, minus 2";
}

TEST_F(Appearance, TheWeaponRemapAsItsPairsLeaveIt)
{
    struct Case
    {
        // RemapWeapon is static, so no table has to be loaded. 45, 46, 1 and -2 must come back
        // unchanged, while 0 and 19 both end at 45.
        int from, to;
    } cases[] = {
        {0, 45},  {3, 63},  {6, 62},  {9, 67},  {12, 66}, {15, 69}, {18, 68}, {19, 45}, {20, 74},
        {22, 73}, {24, 78}, {26, 77}, {28, 80}, {30, 79}, {45, 45}, {46, 46}, {1, 1},   {-2, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KItemChangeRes::RemapWeapon(c.from), c.to) << c.from;
}

TEST_F(Appearance, ArmourHelmHorseHoodAndCloakRows)
{
    ASSERT_TRUE(m_Res.Init());
    // Armour, helm and horse read row first * 10 + second + 2, so 2 and 4 give 26. Hood and cloak
    // have one number and read the row 2 above it.
    EXPECT_EQ(RowRead(m_Res.GetArmorRes(2, 4)), 26);
    EXPECT_EQ(RowRead(m_Res.GetArmorRes(2, 0)), 2);
    EXPECT_EQ(RowRead(m_Res.GetHelmRes(0, 10)), 12);
    EXPECT_EQ(RowRead(m_Res.GetHorseRes(1, 1)), 13);
    // A horse of level 0 answers -1 without a row, unlike armour, where level 0 reads row 2.
    EXPECT_EQ(m_Res.GetHorseRes(1, 0), -1);
    EXPECT_EQ(RowRead(m_Res.GetHoodsRes(0)), 2);
    EXPECT_EQ(RowRead(m_Res.GetCloakRes(7)), 9);
    EXPECT_EQ(m_Res.GetArmorRes(9, 9), 17) << "a missing armour row has the default 19";
    EXPECT_EQ(m_Res.GetHelmRes(9, 9), 17);
    EXPECT_EQ(m_Res.GetHorseRes(9, 9), 0);
    EXPECT_EQ(m_Res.GetHoodsRes(200), 0);
}

TEST_F(Appearance, GoldEquipmentByRowNameAndTheGbkHeader)
{
    ASSERT_TRUE(m_Res.Init());
    struct Case
    {
        // goldRow counts from 0 and the row names from 1: goldRow 29 looks for "30", and goldRow 2
        // for the absent "3", which gives the default 19 - 2 = 17.
        int detail, goldRow;
        bool remap;
        int res;
    } cases[] = {
        {2, 0, false, 499},  {2, 29, false, 528}, {0, 29, true, 528},
        {2, 2, false, 17},   {2, 40, false, 17},  {0, 2, true, 17},
        {2, 30, false, 12343},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Res.GetGoldEquipRes(c.detail, c.goldRow, c.remap), c.res) << "gold row " << c.goldRow;

    WriteGameFile("\\settings\\item\\GoldEquipRes.txt", "Row\tName\tPart\r\n1\tx\t80\r\n");
    // The rewritten file takes effect only through another Init on the same object.
    ASSERT_TRUE(m_Res.Init());
    EXPECT_EQ(m_Res.GetGoldEquipRes(2, 0, false), 17) << "no part-number column";
}

TEST_F(Appearance, GoldWeaponsAreRemappedOnlyWithTheFlag)
{
    // 21 - 2 is 19, a number the remap changes, so the flag becomes visible; 528 and 17 in the
    // test above are the same with and without it.
    WriteGameFile("\\settings\\item\\GoldEquipRes.txt", "Row\t" + tq::Gbk(u8"部件编号") + "\r\n1\t21\r\n");
    ASSERT_TRUE(m_Res.Init());
    EXPECT_EQ(m_Res.GetGoldEquipRes(0, 0, true), 45);
    EXPECT_EQ(m_Res.GetGoldEquipRes(1, 0, true), 45);
    EXPECT_EQ(m_Res.GetGoldEquipRes(2, 0, true), 19) << "armour is never remapped";
    EXPECT_EQ(m_Res.GetGoldEquipRes(0, 0, false), 19);
}

TEST_F(Appearance, TheFirstMissingTableStopsTheLoading)
{
    RemoveGameFile("\\settings\\item\\ArmorRes.txt");
    OutputCapture out(1);
    EXPECT_FALSE(m_Res.Init());
    // Printed text may still sit in the stdio buffer, so it is flushed before the capture is read.
    fflush(stdout);
    EXPECT_NE(out.Text().find("Init KItemChangeRes\n"), std::string::npos);
    EXPECT_EQ(RowRead(m_Res.GetWeaponRes(0, 1, 3, false)), 15) << "the tables before it loaded";
    EXPECT_EQ(m_Res.GetArmorRes(0, 1), 17);
    EXPECT_EQ(m_Res.GetHelmRes(0, 1), 17) << "the tables after it did not";
    EXPECT_EQ(m_Res.GetHorseRes(0, 1), 0);
    EXPECT_EQ(m_Res.GetGoldEquipRes(2, 0, false), 17);
}

TEST_F(Appearance, DamagedTablesAndHostileNumbersReadNothingBeyondTheTable)
{
    // Each \r and \n ends a row here, so rows 2 and 3 are empty and the number lands in row 4,
    // where level 2 of particular type 0 looks.
    WriteGameFile("\\settings\\item\\MeleeRes.txt", tq::Bytes("\xff\0\t\t\t\n\r\r9\t-2147483648\n\t"));
    WriteGameFile("\\settings\\item\\GoldEquipRes.txt", tq::Bytes("\x01\t\xb2\xbf\xbc"));
    ASSERT_TRUE(m_Res.Init());
    EXPECT_EQ(m_Res.GetWeaponRes(0, 0, 0, false), 0) << "row 2 is empty";
    // INT_MIN - 2 does not fit an int; the answer must stay at INT_MIN instead of wrapping to a
    // large positive number.
    EXPECT_EQ(m_Res.GetWeaponRes(0, 0, 2, false), INT_MIN) << "a stored number below the int range";
    EXPECT_EQ(m_Res.GetGoldEquipRes(2, 0, false), 17);
    struct Case
    {
        // These pairs make particular * 10 + level overflow or go negative, and such a row must
        // count as missing. The default 2 minus 2 is 0, which the remap turns into 45.
        int particular, level;
    } cases[] = {{INT_MAX, 1}, {INT_MIN, 1}, {1, INT_MAX}, {-1, -5}, {INT_MAX, INT_MAX}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_Res.GetWeaponRes(1, c.particular, c.level, true), 45)
            << "particular " << c.particular << ", level " << c.level << ": default 2, remapped";
        EXPECT_EQ(m_Res.GetArmorRes(c.particular, c.level), 17);
    }
    EXPECT_EQ(m_Res.GetWeaponRes(5, 0, INT_MIN, false), INT_MIN);
    EXPECT_EQ(m_Res.GetHoodsRes(INT_MAX), 0);
    EXPECT_EQ(m_Res.GetCloakRes(INT_MIN), 0);
    EXPECT_EQ(m_Res.GetGoldEquipRes(2, INT_MAX, false), 17);
}

namespace
{
class GeneratedAppearance : public tq::GeneratedGameFolder
{
protected:
    KItemChangeRes m_Res;
};
}

TEST_F(GeneratedAppearance, TheGameFolderHasEveryTable)
{
    ASSERT_TRUE(m_Res.Init());
    EXPECT_EQ(m_Res.GetWeaponRes(0, 1, 3, false), 3) << "MeleeRes row 15";
    EXPECT_EQ(m_Res.GetWeaponRes(0, 1, 3, true), 63);
    EXPECT_EQ(m_Res.GetWeaponRes(1, 1, 3, false), 22) << "RangeRes row 14";
    EXPECT_EQ(m_Res.GetWeaponRes(1, 2, 0, false), 0) << "level 0 looks like a bare hand";
    EXPECT_EQ(m_Res.GetArmorRes(1, 4), 5);
    EXPECT_EQ(m_Res.GetHelmRes(3, 10), 15);
    EXPECT_EQ(m_Res.GetHorseRes(2, 5), 12);
    EXPECT_EQ(m_Res.GetHorseRes(2, 0), -1);
    EXPECT_EQ(m_Res.GetGoldEquipRes(0, 0, false), 50);
    EXPECT_EQ(m_Res.GetGoldEquipRes(2, 19, false), 69);
    EXPECT_EQ(m_Res.GetGoldEquipRes(2, 20, false), 17) << "a gold row the table lacks";
    EXPECT_EQ(m_Res.GetHoodsRes(3), 33);
    EXPECT_EQ(m_Res.GetCloakRes(9), 49);
}
