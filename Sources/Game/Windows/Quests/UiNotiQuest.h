#pragma once

// The quest notice panel: the latest notice of each activity that the game server sends, a block
// each, and for new characters a block of the newcomers' NPCs; a click on a line that names a
// target takes the character there.
#include "KWndImage.h"
#include "KWndMessageListBox.h"
#include "KWndScrollBar.h"

struct KUiTaskNoteData;

const int NOTI_QUEST_ACTIVITY_COUNT = 69;
const int NOTI_QUEST_ENTRY_SIZE = 2057;   // 2056 characters and the terminator
const int NOTI_QUEST_TARGET_COUNT = 30;   // the layout's, numbered 1..30
const int NOTI_QUEST_RUNTIME_TARGETS = 64;

struct KNotiQuestTarget
{
    char szName[64];
    int  nMapId;
    int  nX;
    int  nY;
};

class UiNotiQuest : public KWndImage
{
public:
    static UiNotiQuest* OpenWindow();
    static void         CloseWindow(bool bDestroy);
    static UiNotiQuest* GetIfVisible();
    // The newcomers' block for a character of level 30 or below, once until the panel is destroyed.
    static void         ShowNewbieGuide();
    // Every quest target note: it replaces its activity's block and opens the panel.
    static void         UpdateQuestEntry(const KUiTaskNoteData* pNote);

    ~UiNotiQuest() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    void RebuildList();
    void OnTargetClick(int nLine);
    KWndMessageListBox* GetList() { return &m_List; }
    const char*         GetEntry(int nId) const { return m_szEntries[nId]; }
    int                 GetRuntimeTargetCount() const { return m_nRuntimeTargets; }

private:
    UiNotiQuest();
    void LoadLayout();
    void AddLine(const char* pszText, int nData);
    // The lines of an activity whose notes name positions: a line led by a target tag is shown
    // without it and, with a text behind the tag, leads to the tag's position.
    void AddTargetLines(const char* pszEntry);

    KWndMessageListBox m_List;
    KWndScrollBar      m_ListScroll;
    int                m_bNewcomer;
    char               m_szEntries[NOTI_QUEST_ACTIVITY_COUNT][NOTI_QUEST_ENTRY_SIZE];
    KNotiQuestTarget   m_Targets[NOTI_QUEST_TARGET_COUNT];
    KNotiQuestTarget   m_RuntimeTargets[NOTI_QUEST_RUNTIME_TARGETS];
    int                m_nRuntimeTargets;
    int                m_anTargetOf[NOTI_QUEST_ACTIVITY_COUNT];   // 1..30, -1 none
};
