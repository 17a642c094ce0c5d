#pragma once

// The system message centre: the row of up to eight message icons on the topmost layer while
// the player is in the world. Plain texts go on to the chat pad; messages that ask something of
// the player slide in from the right, land in the group of their category, show their text under
// the mouse, act on a left click and go on a right click. Information messages expire by
// themselves. Main thread only.
#include <vector>

#include "KImageDrawRecord.h"
#include "KUiSystemMessage.h"
#include "KWndButton.h"
#include "KWndText.h"

class KUiSysMsgCentre : public KWndWindow
{
public:
    static KUiSysMsgCentre* OpenWindow();
    static void             CloseWindow();
    static void             LoadScheme(const char* pszScheme);
    static KUiSysMsgCentre* GetIfOpen() { return m_pSelf; }
    // False when the centre is not open, for a null record, for data announced but missing, for
    // a category above 8 and when memory runs out; true otherwise, also for a dropped repeat.
    static bool AddSystemMessage(const KUiSystemMessage* pMsg, const void* pData);

    ~KUiSysMsgCentre() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    int  PtInWindow(int x, int y) override;
    void PaintWindow() override;
    void Tick() override;

    enum { ROW_SIZE = 8, POOL_SIZE = 10, SLIDE_STEP = 24 };

    // What the row holds, for those who show or test it.
    int  GetGroupCount() const;
    int  GetGroupSize(int nPosition) const;
    const KUiSystemMessage* GetGroupMessage(int nPosition, int nIndex) const;
    int  GetQueueSize() const { return static_cast<int>(m_Queue.size()); }
    int  GetPoolSize() const { return static_cast<int>(m_Pool.size()); }
    int  GetSlideX() const { return m_nSlideX; }
    const KWndButton& GetIcon(int nPosition) const { return m_Icons[nPosition]; }
    bool HasWaitingAnswer() const { return m_pWaiting != nullptr; }

private:
    using Group = std::vector<KUiSystemMessage*>;

    KUiSysMsgCentre();
    void Initialize();
    void LoadLayout(const char* pszScheme);
    bool Add(const KUiSystemMessage* pMsg, const void* pData);
    bool IsRepeat(const KUiSystemMessage* pMsg, const void* pData) const;
    KUiSystemMessage* TakeBuffer(int nDataLen);
    void Recycle(KUiSystemMessage* pMsg);
    void StartSlide();
    void Land();
    void RemoveMessage(int nPosition, int nIndex, bool bPerform);
    void PerformMessage(KUiSystemMessage* pMsg);
    void AskQuestion(KUiSystemMessage* pMsg, const char* pszFormat);
    void OnAnswer(int nKind, int nButton);
    void ShowHoverText(int nPosition);
    void ClearHoverText();
    int  ButtonIndex(std::uintptr_t wParam) const;
    void DrawIcon(int nCategory, bool bAnimate, int x, int y);
    void FreeAll();

    static KUiSysMsgCentre* m_pSelf;

    KWndButton m_Icons[ROW_SIZE];
    KWndText80 m_MsgText;
    bool       m_bTextBackdrop;
    // Groups by row position, each of one category, in falling priority, newest first among
    // equals; the empty ones always last.
    Group      m_Groups[ROW_SIZE];
    std::vector<KUiSystemMessage*> m_Queue;   // accepted, not landed, oldest first
    std::vector<KUiSystemMessage*> m_Pool;    // spare buffers for reuse
    KUiSystemMessage* m_pWaiting;             // a question shown, its answer not come
    int        m_nSlideX;                     // -1: no slide
    int        m_nSlideY;
    int        m_nTargetPosition;
    int        m_nTargetX;
    unsigned   m_uLastMoveTime;
    KImageDrawRecord m_IconImages[ROW_SIZE];  // by category 1..8
    int        m_nIconStartFrame[ROW_SIZE];
    unsigned   m_uMoveInterval;
    unsigned   m_uDisappearInterval;
};
