#pragma once

// The quest notebook: a tree on the left with the activities and journal entries the character has
// mission notes for and the quest guide's groups and quests; on the right a mission's history with
// its counters and daily reset, or a quest's guide text with its rewards and status. The window
// exists only while it is open: the mission memory lives in it meanwhile and goes back to the file
// when it closes.
#include <string>

#include "KQuestGuide.h"
#include "KScrollMessageListBox.h"
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndList2.h"
#include "KWndQuestGuideText.h"
#include "KWndScrollBar.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

struct KUiTaskNoteData;

const int TASK_NOTE_MISSION_COUNT = 69;   // activity ids 0..68
const int TASK_NOTE_PAGE_BUTTONS = 4;
const int TASK_NOTE_REWARD_ICONS = 16;
const int TASK_NOTE_TABS = 12;

// The tree's rows that are not guide entries (0 and above) carry these data values; a mission's
// row carries -(id + 100).
enum TASK_NOTE_ROW
{
    TNR_NONE = -1,
    TNR_ACTIVITIES = -3,
    TNR_JOURNAL = -4,
    TNR_FIRST_MISSION = -100,
};

class KUiTaskNote : public KWndShowAnimate
{
public:
    static KUiTaskNote* OpenWindow();
    // Saves and empties the mission memory and destroys the window, whatever the flag.
    static void         CloseWindow(bool bDestroy);
    static KUiTaskNote* GetIfVisible();
    // The game server's mission note (notification 39). Ignores a key of a length outside 1..31, a
    // text outside 1..2055 bytes or exactly "-1", and an id outside 0..68. For ids 5 to 7 the
    // target tags that begin lines are dropped, and a note equal to the oldest of its id is not
    // stored again. Without a notebook the file is loaded, added to and saved.
    static void         UpdateMissionRecord(const KUiTaskNoteData* pRecord);
    // The activities' limits and reset days (notification 86), while the notebook is shown.
    static void         UpdateTaskValues(const char* pszText);

    ~KUiTaskNote() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Tick() override;

    // The page display; the page has no effect.
    void ShowPage(int nPage);
    void ShowGuideEntry(int nIndex);
    void ShowRewardSkills(const KQuestGuideEntry& entry);
    void ClearRewardSkills();
    void RebuildTree();
    void AddGuideRows(int nParent);
    void LoadQuestGuide();
    void UpdateGuideStatus();
    // The mission view.
    void ShowMission(int nId);
    void ShowMissionHistory(int nTab);
    void UpdateStatusLine();
    bool UpdateMissionNames();
    void RequestActivityData();

    int  GetSelectedMission() const { return m_nSelectedMission; }
    int  GetSelectedRow() const { return m_nSelectedRow; }
    int  GetLimitA(int nId) const { return m_anLimitA[nId]; }
    int  GetLimitB(int nId) const { return m_anLimitB[nId]; }
    const std::string& GetResetText(int nId) const { return m_ResetTexts[nId]; }
    const std::string& GetMissionName(int nId) const { return m_MissionNames[nId]; }
    bool IsMissionDone(int nId) const { return m_abDone[nId] != 0; }
    unsigned short GetHookPicture(bool bFinished) const { return bFinished ? m_uHookOkPic : m_uHookPic; }
    KQuestGuide&           GetGuide() { return m_Guide; }
    KWndList2*             GetTree() { return &m_Tree; }
    KWndQuestGuideText*    GetGuideText() { return &m_GuideText; }
    KWndMessageListBox*    GetHistory() { return m_History.GetMessageListBox(); }
    KWndText256*           GetHeading() { return &m_GuideHeading; }
    KWndText80*            GetStatus() { return &m_GuideStatus; }
    KWndText80*            GetResetStatus() { return &m_GuideResetStatus; }
    KWndButton*            GetRewardIcon(int i) { return &m_RewardIcons[i]; }

private:
    // A mission tab: its button, the picture shown while the mouse is over it, the mission's icon.
    struct KMissionTab
    {
        KWndButton Button;
        KWndImage  Hover;
        KWndImage  Icon;
        int        nMissionId;
    };

    KUiTaskNote();
    void Initialize();
    void LoadLayout();
    void ReadHistoryStyle(KIniFile& ini);
    void ResetGuideDisplay();
    void ShowNode(int nNode);
    void HandlePendingRow();
    void ShowGroupIcon(const std::string& icon);
    void ShowGuideText(bool bShow);
    void ClearGuideText();
    void AddMissionRows(int nCategory);
    void SelectTreeRow();
    void RecolourTree();
    void HoverTab(const KWndWindow* pButton);

    KWndLabeledButton     m_PageButtons[TASK_NOTE_PAGE_BUTTONS];
    KWndText80            m_GuideCaption;
    KWndText80            m_GuideCount;
    KWndText256           m_GuideHeading;
    KWndText80            m_GuideStatus;
    KWndText80            m_GuideResetStatus;
    KWndText256           m_GuideHint;
    KWndList2             m_Tree;
    KWndScrollBar         m_TreeScroll;
    KWndQuestGuideText    m_GuideText;
    KWndScrollBar         m_GuideScroll;
    KWndButton            m_RewardIcons[TASK_NOTE_REWARD_ICONS];
    KMissionTab           m_Tabs[TASK_NOTE_TABS];
    KWndImage             m_BgTitleQuest;
    KWndText32            m_TitleQuest;
    KScrollMessageListBox m_History;
    KWndImage             m_GroupIcon;
    KWndButton            m_BtnClose;

    std::string   m_MissionNames[TASK_NOTE_MISSION_COUNT];
    unsigned char m_abDone[TASK_NOTE_MISSION_COUNT];
    int           m_anLimitA[TASK_NOTE_MISSION_COUNT];   // participations; -1 until the server says
    int           m_anLimitB[TASK_NOTE_MISSION_COUNT];   // reset tokens
    std::string   m_ResetTexts[TASK_NOTE_MISSION_COUNT];
    std::string   m_Tips[TASK_NOTE_MISSION_COUNT];
    std::string   m_TabIcons[TASK_NOTE_MISSION_COUNT];
    unsigned char m_bActivitiesExpanded;
    unsigned char m_bJournalExpanded;
    int           m_nSelectedMission;   // -1 none
    int           m_nSelectedRow;       // a row's data, -1 none
    int           m_nPendingRow;        // a clicked row's data, handled by the next tick
    int           m_nPage;
    KQuestGuide   m_Guide;
    unsigned short m_uHookPic;
    unsigned short m_uHookOkPic;
    unsigned int  m_uExplainColor;
    unsigned int  m_uHookColor;
    unsigned int  m_uHookOkColor;
    unsigned int  m_uHookFnColor;
    int           m_nGuideWidth;        // the guide text's size as laid out
    int           m_nGuideHeight;
    unsigned int  m_uLastUpdate;
    unsigned int  m_uLastRequest;
};

// The note's key read as a decimal number as atoi reads it (0 when it is none).
int g_TaskNoteKeyValue(const KUiTaskNoteData& note);
