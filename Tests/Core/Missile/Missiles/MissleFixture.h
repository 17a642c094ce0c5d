#pragma once

// The missiles in a test: the small map open, the missile set made anew, templates from a table of
// the test's own or from the generated game folder.
#include <map>
#include <string>
#include <vector>

#include "Start/CoreSettings.h"
#include "Start/CoreStartup.h"
#include "Missile/KMissle.h"
#include "Missile/KMissleSet.h"
#include "WorldTest.h"

inline void ResetMissles()
{
    for (KMissle& missle : Missle)
        missle.Release();
    MissleSet.Init();
    for (KMissle& live : g_MisslesLib)
        live.m_nIndex = -1;
    g_MisslesSetting.Clear();
    g_ResetCollisionSizePercent();
}

// One row of a missile table: cells by column name.
using MissleRow = std::map<std::string, std::string>;

// The table with template i in row i + 1 and exactly the columns the rows name.
inline std::string MissleTable(const std::vector<MissleRow>& rows)
{
    std::vector<std::string> columns;
    for (const MissleRow& row : rows)
        for (const auto& cell : row)
            if (std::find(columns.begin(), columns.end(), cell.first) == columns.end())
                columns.push_back(cell.first);
    std::string text;
    for (size_t c = 0; c < columns.size(); ++c)
        text += (c ? "\t" : "") + columns[c];
    for (const MissleRow& row : rows)
    {
        text += "\r\n";
        for (size_t c = 0; c < columns.size(); ++c)
        {
            const auto cell = row.find(columns[c]);
            text += (c ? "\t" : "") + (cell == row.end() ? std::string() : cell->second);
        }
    }
    return text + "\r\n";
}

class MissleTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ResetMissles();
        OpenSmallMap();
    }
    void TearDown() override
    {
        ResetMissles();
        WorldTest::TearDown();
    }

    void LoadTemplates(const std::vector<MissleRow>& rows)
    {
        WriteGameFile("\\settings\\Missles.txt", MissleTable(rows));
        ASSERT_EQ(g_MisslesSetting.Load("\\settings\\Missles.txt"), 1);
        ASSERT_EQ(g_LoadMissleSettings(), static_cast<int>(rows.size()));
    }

    static KRegion& Centre() { return SubWorld[0].m_Region[SubWorld[0].m_nFocusRegion]; }

    // The sum of grid 1 over every region of the window.
    static int GridCounts()
    {
        int nSum = 0;
        for (const KRegion& region : SubWorld[0].m_Region)
            for (int y = 0; y < region.m_nHeight; ++y)
                for (int x = 0; x < region.m_nWidth; ++x)
                    nSum += region.GetRef(x, y, 1);
        return nSum;
    }

    static int Listed()
    {
        int nCount = 0;
        for (KRegion& region : SubWorld[0].m_Region)
            for (KNode* pNode = region.m_MissleList.GetHead(); pNode; pNode = pNode->GetNext())
                ++nCount;
        return nCount;
    }

    static bool Live(int nIndex) { return Missle[nIndex].m_nIndex == nIndex; }

    static constexpr int kLeft = 11 * 512;    // the centre region's corner
    static constexpr int kTop = 21 * 1024;
    static constexpr int kCentreX = kLeft + 256;
    static constexpr int kCentreY = kTop + 512;
};
