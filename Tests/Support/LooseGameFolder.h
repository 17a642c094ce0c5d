#pragma once

// An empty scratch folder as the game root, without packages: a test writes the game files its
// loader opens by their game paths and reads them through the engine as loose files. The old root
// and file path come back after the test.
//
//   class Factions : public tq::LooseGameFolder {};
//   TEST_F(Factions, ...) { WriteGameFile("\\settings\\faction.ini", "[0]\r\n..."); ... }
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

namespace tq
{
class LooseGameFolder : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The bytes as they are (TCVN3 and GBK texts are the caller's); missing folders are made.
    void WriteGameFile(const std::string& gamePath, const std::string& bytes);
    void RemoveGameFile(const std::string& gamePath);

    ScratchDir m_Root;

private:
    char m_szRoot[260];
    char m_szFile[260];
};
}
