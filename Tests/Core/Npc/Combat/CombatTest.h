#pragma once

// The combat tests' world: the small map with the local player at (5800, 21800) and an ordinary
// NPC beside it, and a skills table of the test's own when it needs one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Start/CoreSettings.h"
#include "Item/KMagicAttrib.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "Skill/KSkillManager.h"
#include "WorldTest.h"

class CombatTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        OpenSmallMap();
        m_nPlayer = PlacePlayer(5800, 21800);
        m_nOther = AddNpcAt(5900, 21800);
    }
    void TearDown() override
    {
        g_OrdinSkillsSetting.Clear();
        g_SkillManager.Init();
        WorldTest::TearDown();
    }

    KNpc& PlayerNpc() const { return Npc[m_nPlayer]; }
    KNpc& OtherNpc() const { return Npc[m_nOther]; }

    static KMagicAttrib Attrib(int nId, int v0, int v1 = 0, int v2 = 0) { return KMagicAttrib{nId, {v0, v1, v2}}; }
    static KMagicAttrib Negated(const KMagicAttrib& a)
    {
        return KMagicAttrib{a.nAttribType, {-a.nValue[0], -a.nValue[1], -a.nValue[2]}};
    }

    // Every byte of an NPC record, to see that nothing changed.
    static std::vector<unsigned char> Bytes(const KNpc& npc)
    {
        std::vector<unsigned char> bytes(sizeof(KNpc));
        std::memcpy(bytes.data(), reinterpret_cast<const unsigned char*>(&npc), sizeof(KNpc));
        return bytes;
    }

    int m_nPlayer = 0;
    int m_nOther = 0;
};
