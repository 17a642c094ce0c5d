#pragma once

// The notice box: a modal box on the topmost layer that shows the core's messages one after
// another from a queue (notification 23) and single texts (notification 78). A message that waits
// for an answer answers the core's dialog with 0 when it leaves the screen, however it leaves:
// Enter, Space, a click or its auto-close time show the next one; Esc passes every message left.
// One box for the process. Main thread only.
#include <vector>

#include "CoreNotifyRecords.h"
#include "KWndMessageListBox.h"
#include "KWndPureTextBtn.h"
#include "KWndScrollBar.h"
#include "KUiTopBox.h"

class KIniFile;

class KUiInformation2 : public KUiTopBox
{
public:
    static KUiInformation2& Instance();
    static void Initialize();
    static void LoadScheme(const char* pszScheme);
    // The records not shown yet are kept and the new ones follow them; with the box hidden the
    // first is shown at once.
    static void QueueMessages(const KUiTextRecord* pRecords, int nCount);
    void ShowText(const char* pszText, int nLength, int bAnswer);
    // Off the modal stack and hidden with the queue emptied; nothing is answered.
    static void Close();

    int         WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    // Leaves the message on screen: its answer, then the next message or the box hidden.
    void        Hide() override;
    KWndWindow* TopChildFromPoint(int x, int y) override;
    void        Tick() override;

    KWndMessageListBox& GetContent() { return m_Content; }
    int  GetQueuedCount() const { return static_cast<int>(m_Queue.size()) - m_nNext; }
    // The notice box's blank lines in front of a text of that many lines.
    static int BlankLines(int nLines);

private:
    KUiInformation2();
    void AddChildren() override;
    void InitChildren(KIniFile* pIni) override;

    KWndPureTextBtn            m_CloseText;
    KWndMessageListBox         m_Content;
    KWndScrollBar              m_Scroll;
    std::vector<KUiTextRecord> m_Queue;
    int                        m_nNext;
    int                        m_bAnswer;
    unsigned int               m_uShowTime;
    int                        m_nAutoCloseMs;
};
