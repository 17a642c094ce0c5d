#pragma once

// The nearby players window: the players around the character in a list, a name to act on (picked
// from the list or typed), and up to nine actions whose captions and kinds the layout sets (private
// chat, friendship, trade, team, follow, the equipment view and the like), each carried out by the
// world view's player action.
#include <cstdint>
#include <vector>

#include "KUiNpcRef.h"
#include "KWndEdit.h"
#include "KWndLabeledButton.h"
#include "KWndList.h"
#include "KWndScrollBar.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

const int NEARBY_ACTION_COUNT = 9;

class KUiSelPlayerNearby : public KWndShowAnimate
{
public:
    // Created and laid out on first use; shown with the list reloaded.
    static KUiSelPlayerNearby* OpenWindow();
    // The list emptied, then hidden, or destroyed and forgotten.
    static void                CloseWindow(bool bDestroy);
    static KUiSelPlayerNearby* GetIfVisible();
    // The layout again, with the captions and kinds of the actions.
    static void                LoadScheme(const char* pszSchemeFolder);

    ~KUiSelPlayerNearby() override;
    // The nearby players again from the core.
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndList*          GetList() { return &m_List; }
    KWndEdit32*        GetNameEdit() { return &m_Name; }
    KWndLabeledButton* GetAction(int nAction) { return &m_Actions[nAction]; }
    KWndLabeledButton* GetRefreshButton() { return &m_Refresh; }
    KWndLabeledButton* GetCloseButton() { return &m_Close; }
    int                GetActionCount() const { return m_nActionCount; }

private:
    KUiSelPlayerNearby();
    void LoadLayout(const char* pszSchemeFolder);
    void ClearList();
    void OnAction(int nAction);

    KWndList          m_List;
    KWndScrollBar     m_Scroll;
    KWndLabeledButton m_Close;
    KWndLabeledButton m_Refresh;
    KWndEdit32        m_Name;
    KWndText32        m_Title;
    KWndLabeledButton m_Actions[NEARBY_ACTION_COUNT];
    int               m_anActionKinds[NEARBY_ACTION_COUNT];
    int               m_nActionCount;
    std::vector<KUiNpcRef> m_Players;   // the list's records

    static KUiSelPlayerNearby* s_pSelf;
};
