/*
 * Runs quest code against values held in two maps. The code asks the global core shell, whose
 * answers look in tasks and items at the moment of the call, so a test changes a value by writing
 * to the map between calls. Header and Record build the bytes of a mission memory file, while Add
 * and Notes go through the live memory's functions.
 */
#pragma once

// The quest data's tests: a scratch game folder with the user "demo", a fake core whose task
// values and item counts the test sets, and the mission memory emptied afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "AppShells.h"
#include "FakeCoreShell.h"
#include "GameDataCodes.h"
#include "KUiSession.h"
#include "MessageBuilder.h"
#include "Quests/MissionMemory.h"
#include "ScratchGameFolder.h"

namespace tq
{
class QuestTest : public ScratchGameFolder
{
protected:
    // The folder name has to match the user name set in SetUp.
    static constexpr const char* kMemoryFile = "UserData\\demo\\MissionMemory.dat";

    void SetUp() override
    {
        ScratchGameFolder::SetUp();
        g_pCoreShell = &core;
        g_UiSession.SetUserName("demo");
        core.AnswerGameData(GDC_TASK_VALUE, [this](void*, intptr_t nTask, int) {
            const auto it = tasks.find(static_cast<int>(nTask));
            return it == tasks.end() ? 0 : it->second;
        });
        core.AnswerGameData(GDC_ITEM_COUNT, [this](void* pGenre, intptr_t nDetail, int) {
            // The genre travels as a number in the pointer argument, so it is cast back and not
            // dereferenced. A pair missing from the map counts as 0 held.
            const auto it = items.find({static_cast<int>(reinterpret_cast<intptr_t>(pGenre)), static_cast<int>(nDetail)});
            return it == items.end() ? 0 : it->second;
        });
    }
    void TearDown() override
    {
        g_MissionMemoryClear();
        g_UiSession.CloseAll();
        // core is a member and dies with the fixture, so the global must not keep pointing to it.
        g_pCoreShell = nullptr;
        ScratchGameFolder::TearDown();
    }

    // The file's header and one record as the file lays them out.
    static std::string Header(int nExtraSize, int nCount, int nVersion)
    {
        return MessageBuilder().U32(0x46445400).I32(nExtraSize).I32(nCount).I32(nVersion).Bytes();
    }
    static std::string Record(std::int64_t nTime, int bFirst, int nKind, int nExtra, int nId, const std::string& text)
    {
        // The 64-bit time goes out low half first. The fixed part is 32 bytes, then come the text
        // and four zeros: a 3-byte text makes 39 bytes.
        return MessageBuilder()
            .U32(static_cast<std::uint32_t>(nTime))
            .U32(static_cast<std::uint32_t>(nTime >> 32))
            .U8(unsigned(bFirst))
            .Zeros(3)
            .I32(nKind)
            .I32(nExtra)
            .I32(nId)
            .I32(static_cast<int>(text.size()))
            .Zeros(4)
            .Raw(text)
            .Zeros(4)
            .Bytes();
    }
    static bool Add(int nId, const std::string& text, std::int64_t nTime = 1000, int nKind = 1, int nExtra = 0)
    {
        // The source only points at the text's bytes, which live until the call returns.
        const KMissionSource source = {nTime, nKind, nExtra, nId, static_cast<int>(text.size()), text.data()};
        return g_MissionMemoryAdd(&source);
    }
    // The notes oldest first, as "id:text".
    static std::string Notes()
    {
        std::string notes;
        for (int i = 0; i < g_MissionMemoryGetCount(); ++i)
        {
            const KMissionRecord* pRecord = g_MissionMemoryGetRecord(i);
            // Cut by the stored length, not at a terminator; ids 5 and 7 with texts a and b give
            // "5:a 7:b".
            notes += (notes.empty() ? "" : " ") + std::to_string(pRecord->nMissionId) + ":" +
                     std::string(pRecord->szText, static_cast<size_t>(pRecord->nTextLength));
        }
        return notes;
    }

    FakeCoreShell core;
    std::map<int, int> tasks;
    std::map<std::pair<int, int>, int> items;   // (genre, detail) -> count
};
}
