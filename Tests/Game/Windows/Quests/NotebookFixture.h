#pragma once

// The quest windows' tests (WindowsTest.h): the build's packages stay open while a scratch folder of
// the test's own is the root, where the user "demo" keeps his mission memory and where a test may
// put loose game files; the quest windows are registered as the program registers them, with an
// inline-picture sink that numbers the pictures added from 512 on.
#include "WindowsTest.h"

#include <cstring>
#include <string>

#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "CoreOperations.h"
#include "FilePath.h"
#include "KClientCallback.h"
#include "KTextCursor.h"
#include "KUiPlayerBaseInfo.h"
#include "Quests/KUiMissionNote.h"
#include "Quests/KUiTaskNote.h"
#include "Quests/MissionMemory.h"
#include "Quests/QuestWindowHooks.h"
#include "Quests/UiNotiQuest.h"
#include "RecordingInlinePicSink.h"
#include "TestSupport.h"
#include "UiMessages.h"

namespace tq
{
class NotebookTest : public WindowsTest
{
protected:
    static constexpr unsigned short kFirstPicture = 512;

    NotebookTest() : WindowsTest(500000) {}

    void SetUp() override
    {
        WindowsTest::SetUp();
        g_SetRootPath(m_Dir.Path().c_str());
        CreateDirectoryA(m_Dir.File("UserData").c_str(), nullptr);
        g_UiSession.SetUserName("demo");
        pictures.NumberCustomPictures(kFirstPicture);
        m_pSavedSink = g_pInlinePicSink;
        g_pInlinePicSink = &pictures;
        m_SavedActivityHooks = g_UiActivityViewHooks;
        m_pfnSavedNewbieGuide = g_pfnUiShowNewbieGuide;
        g_RegisterQuestWindows();
    }
    void TearDown() override
    {
        KUiTaskNote::CloseWindow(true);
        KUiMissionNote::CloseWindow(true);
        UiNotiQuest::CloseWindow(true);
        g_MissionMemoryClear();
        for (unsigned uId : {CORENOTIFY_QUEST_TARGET, CORENOTIFY_TASK_NOTE, CORENOTIFY_BATTLE_PANEL})
            g_SetCoreNotifyHandler(uId, nullptr);
        g_UiActivityViewHooks = m_SavedActivityHooks;
        g_pfnUiShowNewbieGuide = m_pfnSavedNewbieGuide;
        g_pInlinePicSink = m_pSavedSink;
        g_UiSession.CloseAll();
        WindowsTest::TearDown();
    }

    // A loose game file in the root, before the packages' (TCVN3 and GBK texts are the caller's).
    void WriteGameFile(const std::string& name, const std::string& bytes) const
    {
        for (size_t cut = name.find('\\'); cut != std::string::npos; cut = name.find('\\', cut + 1))
            CreateDirectoryA(m_Dir.File(name.substr(0, cut)).c_str(), nullptr);
        WriteWholeFile(m_Dir.File(name), bytes);
    }
    static KUiTaskNoteData Note(const std::string& key, const std::string& text, int nKind = 1)
    {
        KUiTaskNoteData note = {};
        std::memcpy(note.szKey, key.data(), std::min(key.size(), sizeof note.szKey));
        note.nKeyLength = static_cast<int>(key.size());
        note.nKind = nKind;
        std::memcpy(note.szData, text.data(), std::min(text.size(), sizeof note.szData));
        note.nDataLength = static_cast<int>(text.size());
        return note;
    }
    static void Notify(unsigned uId, const KUiTaskNoteData& note)
    {
        g_DispatchCoreNotify(uId, reinterpret_cast<intptr_t>(&note), 0);
    }
    // Notes of the mission memory, as the file keeps them.
    static void StoreNotes(std::initializer_list<KMissionSource> sources)
    {
        g_MissionMemoryLoad();
        for (const KMissionSource& source : sources)
            g_MissionMemoryAdd(&source);
        g_MissionMemorySave();
        g_MissionMemoryClear();
    }
    static KMissionSource Source(int nId, const char* pszText, std::int64_t nTime, int nKind = 1)
    {
        return {nTime, nKind, 0, nId, static_cast<int>(std::strlen(pszText)), pszText};
    }
    // The travel requests (operation 105): "map x y second-parameter", as the record said then.
    void RecordTravels()
    {
        core.SetAnswer(CoreShellSlot::OperationRequest, [this](const RecordedCall& call) {
            if (call.n[0] == COP_TRAVEL_TO_POSITION && call.n[1])
            {
                const KUiPlayerBaseInfo& target = *reinterpret_cast<const KUiPlayerBaseInfo*>(call.n[1]);
                travels.push_back(std::string(target.szRoleName) + "@" + std::to_string(target.nMapId) + " " +
                                  std::to_string(target.nX) + " " + std::to_string(target.nY) + " " +
                                  std::to_string(call.n[2]));
            }
            return 1;
        });
    }
    // The operations but the sounds, as "op p1 p2 p3".
    std::vector<std::string> Operations() const
    {
        std::vector<std::string> ops;
        for (const RecordedCall& call : core.Calls(CoreShellSlot::OperationRequest))
            if (call.n[0] != COP_PLAY_UI_SOUND && call.n[0] != COP_TRAVEL_TO_POSITION)
                ops.push_back(std::to_string(call.n[0]) + " " + std::to_string(call.n[1]) + " " +
                              std::to_string(call.n[2]) + " " + std::to_string(call.n[3]));
        return ops;
    }
    // The clock moved on, and the windows ticked once.
    void Wait(unsigned uMs)
    {
        Step(uMs);
        g_TickAllWindows();
    }
    std::string File(const std::string& name) const { return m_Dir.File(name); }

    RecordingInlinePicSink pictures;
    std::vector<std::string> travels;

private:
    ScratchDir m_Dir;
    IInlinePicEngineSink* m_pSavedSink = nullptr;
    KUiActivityViewHooks m_SavedActivityHooks = {};
    void (*m_pfnSavedNewbieGuide)() = nullptr;
};
}
