#pragma once

// The detailed help: an index of topics from "DetailHelper.ini" of the scheme folder; a topic
// fills the text list from its own INI file, and three buttons switch to the help picture in one
// of its kinds.
#include "KWndButton.h"
#include "KWndList.h"
#include "KWndMessageListBox.h"
#include "KWndScrollBar.h"
#include "KWndShowAnimate.h"

const int HELPER_TOPIC_COUNT = 512;
const int HELPER_TOPIC_TEXT = 128;

// One topic: the name in the index, the topic's INI file in the scheme folder and its section.
struct KHelperTopic
{
    char szName[HELPER_TOPIC_TEXT];
    char szIni[HELPER_TOPIC_TEXT];
    char szSection[HELPER_TOPIC_TEXT];
};
static_assert(sizeof(KHelperTopic) == 384, "KHelperTopic");

class KUiHelper2 : public KWndShowAnimate
{
public:
    static KUiHelper2* OpenWindow();
    static void        CloseWindow(bool bDestroy);
    static KUiHelper2* GetIfVisible();

    ~KUiHelper2() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    void ClearIndex();
    void ShowTopic(int nIndex);
    int  GetTopicCount() const { return m_nTopicCount; }
    const KHelperTopic& GetTopic(int nIndex) const { return m_Topics[nIndex]; }
    KWndList*           GetIndex() { return &m_IndexList; }
    KWndMessageListBox* GetText() { return &m_MessageList; }

private:
    KUiHelper2();
    void Initialize();
    void LoadLayout();
    void ReadTopics();
    void MoveSelection(int nStep);
    void ShowPicture(int nPicture);

    KWndButton         m_BtnClose;
    KWndButton         m_BtnPic;
    KWndButton         m_BtnKeyboard;
    KWndButton         m_BtnWuxing;
    KWndList           m_IndexList;
    KWndScrollBar      m_IndexScroll;
    KWndMessageListBox m_MessageList;
    KWndScrollBar      m_MessageScroll;
    int                m_nTopicCount;
    KHelperTopic       m_Topics[HELPER_TOPIC_COUNT];
};
