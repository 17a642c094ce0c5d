#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreSettings.h"
#include "FilePath.h"
#include "KNpcTemplate.h"
#include "TestSupport.h"

// NPC settings tables of a test's own in a scratch folder that is the game folder meanwhile; the
// tables and the template cache are emptied afterwards.
class NpcTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_SetRootPath(m_Dir.Path().c_str());
        g_SetFilePath("\\");
        g_ClearNpcTemplateCache();
    }
    void TearDown() override
    {
        g_NpcSetting.Clear();
        g_NpcKindSetting.Clear();
        g_ClearNpcTemplateCache();
    }

    // Rows of tab-separated cells, the header first, as the file "\<name>" of the game folder.
    void WriteTable(const std::string& name, const std::vector<std::vector<std::string>>& rows) const
    {
        std::string text;
        for (const auto& row : rows)
        {
            for (size_t i = 0; i < row.size(); ++i)
                text += (i ? "\t" : "") + row[i];
            text += "\r\n";
        }
        tq::WriteWholeFile(m_Dir.File(name), text);
    }
    void LoadNpcSetting(const std::vector<std::vector<std::string>>& rows)
    {
        g_NpcSetting.Clear();
        WriteTable("NpcS.txt", rows);
        ASSERT_TRUE(g_NpcSetting.Load("\\NpcS.txt"));
    }
    void LoadNpcKinds(const std::vector<std::vector<std::string>>& rows)
    {
        WriteTable("NpcKinds.txt", rows);
        ASSERT_TRUE(g_NpcKindSetting.Load("\\NpcKinds.txt"));
    }

    tq::KeepPaths m_Paths;
    tq::ScratchDir m_Dir;
};
