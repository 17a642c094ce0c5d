#pragma once

#include <gtest/gtest.h>

#include <string>

#include "KPakList.h"

// A file the build made in the tests' game folder (see Tools/Fixtures/MakeSpriteFixtures.py).
std::string FixtureFile(const std::string& name);

// Each test has the fixture folder as its game folder, disk-first reading and the package list of
// "\package.ini" open; all is put back afterwards.
class SpriteLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Another game folder for the rest of the test (a scratch folder of crafted files).
    void UseGameFolder(const std::string& folder);

    KPakList m_List;

private:
    char m_szRoot[260];
    char m_szFile[260];
};
