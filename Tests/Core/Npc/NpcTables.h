#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Start/CoreSettings.h"
#include "Npc/KNpcTemplate.h"
#include "LooseGameFolder.h"

// NPC settings tables of a test's own in a scratch game folder; the tables and the template cache
// are emptied afterwards.
class NpcTables : public tq::LooseGameFolder
{
protected:
    void SetUp() override
    {
        tq::LooseGameFolder::SetUp();
        g_ClearNpcTemplateCache();
    }
    void TearDown() override
    {
        g_NpcSetting.Clear();
        g_NpcKindSetting.Clear();
        g_ClearNpcTemplateCache();
        tq::LooseGameFolder::TearDown();
    }

    // Rows of tab-separated cells, the header first, as a file of the game folder.
    void WriteTable(const std::string& gamePath, const std::vector<std::vector<std::string>>& rows)
    {
        std::string text;
        for (const auto& row : rows)
        {
            for (size_t i = 0; i < row.size(); ++i)
                text += (i ? "\t" : "") + row[i];
            text += "\r\n";
        }
        WriteGameFile(gamePath, text);
    }
    void LoadNpcSetting(const std::vector<std::vector<std::string>>& rows)
    {
        g_NpcSetting.Clear();
        WriteTable("\\settings\\NpcS.txt", rows);
        ASSERT_TRUE(g_NpcSetting.Load("\\settings\\NpcS.txt"));
    }
    void LoadNpcKinds(const std::vector<std::vector<std::string>>& rows)
    {
        WriteTable("\\settings\\npcres\\NpcKinds.txt", rows);
        ASSERT_TRUE(g_NpcKindSetting.Load("\\settings\\npcres\\NpcKinds.txt"));
    }
};
