/*
 * Loads settings by game path from a folder whose files lie partly in a package and partly on
 * disk, and checks the values that each reader gives; the tests open no package themselves but
 * count on the fixture for it.
 */
#include <gtest/gtest.h>

#include <string>

#include "FilePath.h"
#include "KIniFile.h"
#include "KPakFile.h"
#include "KPakList.h"
#include "KTabFile.h"
#include "KTabFileCtrl.h"
#include "PackagedGameFolder.h"

namespace
{
using PackagedSettings = tq::PackagedGameFolder;
}

TEST_F(PackagedSettings, IniFilesAreReadFromThePackage)
{
    KPakFile probe;
    ASSERT_EQ(probe.Open("\\ui\\layout.ini"), 1);
    EXPECT_EQ(probe.IsFileInPak(), 1) << "the file lies only in the package";
    KIniFile ini;
    ASSERT_EQ(ini.Load("\\ui\\layout.ini"), 1);
    int left = 0, top = 0;
    ini.GetInteger("Main", "Left", 0, &left);
    ini.GetInteger("Main", "Top", 0, &top);
    // One number checks both keys: 10 * 100 + 20 = 1020, while a key that was not found would
    // leave 0 in its place.
    EXPECT_EQ(left * 100 + top, 1020);
}

TEST_F(PackagedSettings, LooseFileOverridesThePackagedOne)
{
    KIniFile ini;
    ASSERT_EQ(ini.Load("\\settings\\source.ini"), 1);
    char from[16];
    ini.GetString("S", "From", "", from, sizeof(from));
    EXPECT_STREQ(from, "disk");
}

TEST_F(PackagedSettings, TablesAreReadFromThePackage)
{
    KTabFile table;
    ASSERT_EQ(table.Load("\\settings\\items.txt"), 1);
    EXPECT_EQ(table.GetWidth(), 3);
    EXPECT_EQ(table.GetHeight(), 3);
    // The variable and the default are both 0, so the 5 can only come from the table.
    int level = 0;
    EXPECT_EQ(table.GetInteger("2", "Level", 0, &level), 1);
    EXPECT_EQ(level, 5);
    EXPECT_EQ(KTabFile::IsTabExist("\\settings\\items.txt"), 1);
    EXPECT_EQ(KTabFile::IsTabExist("\\settings\\none.txt"), 0);

    KTabFileCtrl editable;
    ASSERT_EQ(editable.Load("\\settings\\items.txt"), 1);
    EXPECT_EQ(editable.GetHeight(), 3);
    EXPECT_STREQ(editable.GetRowName(2), "1");
}
