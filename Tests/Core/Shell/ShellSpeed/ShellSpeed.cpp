// The start-up runs once per process: it is timed once, beside the best of several rounds of
// reading the settings files it opens. The frames take turns in short slices with their baseline,
// and the busy frames are then timed one by one against the time a frame may take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "EnterWorld.h"
#include "GameFolder.h"
#include "Shell/KCoreShell.h"
#include "KIniFile.h"
#include "Npc/KNpcSet.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "KTabFile.h"
#include "OutputCapture.h"
#include "SpeedSlices.h"

namespace
{
const int kRounds = 6;
const double kSlice = 0.05;
const int kNpcs = 200;
const int kTimedFrames = 2000;
const double kFrameBudget = 1.0 / 18;   // the logic runs 18 frames a second

const char* const kTables[] = {
    "\\settings\\Skills.txt", "\\settings\\Missles.txt", "\\settings\\NpcS.txt", "\\settings\\item\\MaskRes.txt",
    "\\settings\\ClientWeaponSkill.txt", "\\settings\\npcres\\NpcKinds.txt", "\\settings\\StringResource.txt",
    "\\settings\\RankSetting.txt", "\\settings\\AdjustColor.txt", "\\settings\\goods.txt", "\\settings\\buysell.txt",
};
const char* const kInis[] = {
    "\\settings\\MapTraffic.ini", "\\settings\\GameSetting.ini", "\\settings\\WorldSet.ini",
    "\\settings\\faction.ini", "\\settings\\MagicDesc.Ini",
};

void ReadSettingsFiles()
{
    for (const char* pszFile : kTables)
    {
        KTabFile table;
        table.Load(pszFile);
    }
    for (const char* pszFile : kInis)
    {
        KIniFile ini;
        ini.Load(pszFile);
    }
}

class ShellSpeed : public tq::GeneratedGameFolder {};
}

TEST_F(ShellSpeed, StartUpAndFrames)
{
    double fRead = 1e9;
    for (int round = 0; round < kRounds; ++round)
    {
        LARGE_INTEGER from, to;
        QueryPerformanceCounter(&from);
        ReadSettingsFiles();
        QueryPerformanceCounter(&to);
        fRead = std::min(fRead, tq::SecondsBetween(from, to));
    }
    LARGE_INTEGER from, to;
    OutputCapture quiet(1);
    QueryPerformanceCounter(&from);
    iCoreShell* pShell = CoreGetShell(0);
    QueryPerformanceCounter(&to);
    const double fStart = tq::SecondsBetween(from, to);

    pShell->SetScreenSize(800, 600);
    enterworld::EnterTown(*pShell);
    ASSERT_GT(Player[CLIENT_PLAYER_INDEX].m_nIndex, 0);
    for (int frame = 0; frame < 20; ++frame)
        pShell->Breathe(1);
    quiet.Text();
    printf("core start-up: %.1f ms, reading its settings files: %.2f ms\n", fStart * 1000, fRead * 1000);
    printf("ratio core start-up / reading its settings files: %.3f\n", fStart / fRead);

    // The player alone, then with 200 NPCs around it that walk about the view.
    double fAlone = 0;
    for (int round = 0; round < kRounds; ++round)
        fAlone = std::max(fAlone, tq::PassesPerSecond([&] { pShell->Breathe(1); }, kSlice));
    std::mt19937 random(7);
    int added = 0;
    for (int i = 0; i < kNpcs; ++i)
    {
        const int x = enterworld::kTownX - 300 + int(random() % 600), y = enterworld::kTownY - 400 + int(random() % 800);
        enterworld::Deliver(*pShell, enterworld::AddNpc(10000 + i, kind_normal, x, y, "Npc"));
        added += NpcSet.SearchID(10000 + i) != 0;
    }
    printf("NPCs in view: %d\n", added);
    auto busyFrame = [&] {
        for (int n = NpcSet.GetNextIdx(0); n > 0; n = NpcSet.GetNextIdx(n))
        {
            KNpc& npc = Npc[n];
            npc.m_dwLastUpdate = static_cast<std::uint32_t>(SubWorld[0].m_nFrameCounter);
            if (npc.m_nAction == NPC_ACTION_STAND && !npc.IsLocalPlayer())
                npc.SetCommand(NPC_CMD_WALK, enterworld::kTownX - 300 + int(random() % 600),
                               enterworld::kTownY - 400 + int(random() % 800), 0);
        }
        pShell->Breathe(1);
    };
    double fBusy = 0;
    for (int round = 0; round < kRounds; ++round)
        fBusy = std::max(fBusy, tq::PassesPerSecond(busyFrame, kSlice));
    printf("logic frame: %.1f us alone, %.1f us with %d NPCs\n", 1e6 / fAlone, 1e6 / fBusy, added);
    printf("ratio logic frame with 200 NPCs / frame of the player alone: %.3f\n", fAlone / fBusy);

    // Frame by frame against the time one frame may take: the rare slow frame is what the budget
    // has to hold, so the 99th percentile is the one set beside it.
    std::vector<double> frames(kTimedFrames);
    for (double& fFrame : frames)
    {
        QueryPerformanceCounter(&from);
        busyFrame();
        QueryPerformanceCounter(&to);
        fFrame = tq::SecondsBetween(from, to);
    }
    std::sort(frames.begin(), frames.end());
    const double fMedian = frames[frames.size() / 2], fP99 = frames[frames.size() * 99 / 100];
    printf("logic frame with %d NPCs: median %.2f ms, 99th percentile %.2f ms, budget %.1f ms (18 frames a second)\n",
           added, fMedian * 1000, fP99 * 1000, kFrameBudget * 1000);
    printf("ratio logic frame with 200 NPCs / frame budget: %.4f\n", fP99 / kFrameBudget);
    EXPECT_EQ(added, kNpcs);
    pShell->Release();
}
