#pragma once

// The staff's item-grant window: the rows of an item list file of the chosen group, searched or
// paged twenty at a time; a picked row goes to the server as a grant for an account, with a
// stack count, a lock and a time. The server opens it with the text question "AdminItem", and only
// the privileged account gets its layout. Its layout is a fixed file.
#include <string>
#include <vector>

#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndText.h"

const int ITEM_ADMIN_BUTTONS = 20;
const int ITEM_ADMIN_GROUPS = 7;
// The table's limits: rows of a list file, cells of a row, characters of a cell.
const int ITEM_ADMIN_MAX_ROWS = 5120;
const int ITEM_ADMIN_MAX_CELLS = 128;
const int ITEM_ADMIN_MAX_CELL_LENGTH = 255;

class KUiItemAdmin : public KWndImage
{
public:
    static KUiItemAdmin* OpenWindow();
    static void          CloseWindow(bool bDestroy);
    static KUiItemAdmin* GetIfVisible();

    ~KUiItemAdmin() override;
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    int  GetGroup() const { return m_nGroup; }
    int  GetPage() const { return m_nPage; }
    int  GetRowCount() const { return int(m_Rows.size()); }
    int  GetColumnCount() const { return m_nColumns; }
    const std::vector<std::string>& GetRow(int nRow) const { return m_Rows[size_t(nRow)]; }
    // The table row an item button shows, -1 for an empty one.
    int  GetButtonRow(int nButton) const { return m_anButtonRows[nButton]; }
    KWndLabeledButton& GetItemButton(int nButton) { return m_ItemButtons[nButton]; }
    KWndLabeledButton& GetGroupButton() { return m_GroupName; }
    KWndLabeledButton& GetLockButton() { return m_Lock; }
    KWndLabeledButton& GetGrantButton() { return m_GetItem; }
    KWndButton&  GetCloseButton() { return m_Close; }
    KWndButton&  GetRightButton() { return m_Right; }
    KWndButton&  GetLeftButton() { return m_Left; }
    KWndEdit32&  GetPageEdit() { return m_PageEdit; }
    KWndEdit32&  GetSearchEdit() { return m_SearchEdit; }
    KWndEdit32&  GetAccountEdit() { return m_AccountEdit; }
    KWndEdit32&  GetTimeEdit() { return m_TimeEdit; }
    KWndEdit32&  GetStackEdit() { return m_StackEdit; }
    KWndEdit32&  GetDetailEdit() { return m_DetailEdit; }

private:
    KUiItemAdmin();
    void Initialize();
    void LoadScheme();
    void PlaceItemButtons(KIniFile& ini);
    void LoadItemList();
    void ShowRow(int nButton, int nRow);
    void OnTextChanged();
    void TurnPage(int nStep);
    int  LastPage() const { return (int(m_Rows.size()) - 1) / ITEM_ADMIN_BUTTONS; }
    void ShowGroupMenu();
    void ChooseGroup(int nGroup);
    void SendGrant();
    void Close();

    KWndText32        m_Title;
    KWndEdit32        m_PageEdit;
    KWndText32        m_SearchText;
    KWndEdit32        m_SearchEdit;
    KWndButton        m_Close;
    KWndButton        m_Right;
    KWndButton        m_Left;
    KWndLabeledButton m_ItemButtons[ITEM_ADMIN_BUTTONS];
    KWndLabeledButton m_GroupName;
    KWndText32        m_AccountText;
    KWndEdit32        m_AccountEdit;
    KWndLabeledButton m_Lock;
    KWndText32        m_TimeText;
    KWndEdit32        m_TimeEdit;
    KWndText32        m_StackText;
    KWndEdit32        m_StackEdit;
    KWndText32        m_DetailText;
    KWndEdit32        m_DetailEdit;
    KWndLabeledButton m_GetItem;

    // Only the rows a file had, each cut to the table's limits.
    std::vector<std::vector<std::string>> m_Rows;
    int m_nColumns;
    int m_nGroup;
    int m_nPage;
    int m_nCountdown;
    int m_anButtonRows[ITEM_ADMIN_BUTTONS];

    static KUiItemAdmin* s_pSelf;
};
