/*
 * Lets staff browse item lists kept as text files in the program's folder and ask the server to
 * grant an item to an account. Refresh reads the chosen group's file when no rows are held, then
 * puts search matches or one page of rows on the buttons. Edits do not refresh at once:
 * OnTextChanged sets a countdown that Tick runs down. Clicking an item button writes its row
 * number into the detail edit, and SendGrant joins the edits into one text command. The controls
 * are laid out only for a privileged account.
 */
#include "KUiItemAdmin.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiInformation.h"
#include "FilePath.h"
#include "KIniFile.h"
#include "KUiPlayerBaseInfo.h"
#include "LaunchGlobals.h"
#include "PopupMenu.h"
#include "PrivilegedAccount.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiItemAdmin* KUiItemAdmin::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "\\Ui\\Ui3\\UiItemAdmin.ini";
constexpr KTcvn3Text kLoadFailed(u8"Lỗi không thể load file");
constexpr KTcvn3Text kCloseLabel(u8"Đóng (ESC)");
// Handed to the popup menu and returned with the choice, so WndProc can tell its own menu from
// others.
const int kGroupMenu = 144;
// An index into kGroups: the window starts with "6 Magic Script".
const int kFirstGroup = 6;
// Typing in the search box refreshes once the keys have rested this many ticks.
const int kTypingTicks = 9;
const int kLineLimit = 8191;
const int kSecondColumn = ITEM_ADMIN_BUTTONS / 2;
// Cells of a row: 0 the name, 1 the lower-cased name the search reads, 2 the number before the
// name, 3 the button's picture.
enum ITEM_CELL
{
    IC_NAME, IC_SEARCH_NAME, IC_NUMBER, IC_PICTURE
};

struct KItemGroup
{
    const char* pszLabel;
    const char* pszFile;   // below the program's folder; null: the group has no list
};
// The index is the group number SendGrant sends, so an entry must keep its place even when it has
// no list.
const KItemGroup kGroups[ITEM_ADMIN_GROUPS] = {
    {"0 Equip", nullptr},
    {"1 Potion", "\\settings\\item\\potion.txt"},
    {"2 Event", "\\settings\\item\\EventItem.txt"},
    {"3 ???", nullptr},
    {"4 Quest Key", "\\settings\\item\\QuestKey.txt"},
    {"5 Town Portal", "\\settings\\item\\TownPortal.txt"},
    {"6 Magic Script", "\\settings\\item\\MagicScript.txt"},
};

// A run of tabs is one separator: empty cells do not count.
std::vector<std::string> SplitCells(const char* pszLine)
{
    // A line of A, two tabs and B gives two cells, A and B. A cell's index therefore counts the
    // filled cells, not the columns of the file.
    std::vector<std::string> cells;
    for (const char* p = pszLine; *p && cells.size() < size_t(ITEM_ADMIN_MAX_CELLS);)
    {
        const size_t uLength = std::strcspn(p, "\t");
        // An overlong cell is cut, but p still moves on by its full length, so the rest does not
        // turn into another cell.
        if (uLength)
            cells.emplace_back(p, uLength < size_t(ITEM_ADMIN_MAX_CELL_LENGTH) ? uLength : ITEM_ADMIN_MAX_CELL_LENGTH);
        p += uLength;
        p += std::strspn(p, "\t");
    }
    return cells;
}

// One line of at most kLineLimit characters without its line end; the rest of a longer line is
// passed over rather than read as a row of its own. False at the end of the file.
bool ReadLine(std::FILE* pFile, char (&szLine)[kLineLimit + 1])
{
    if (!std::fgets(szLine, sizeof szLine, pFile))
        return false;
    const size_t uLength = std::strcspn(szLine, "\r\n");
    // A line end in the buffer, or the end of the file, means the line was read whole; otherwise
    // the buffer ran full and the loop below skips to the line feed. This must be tested before
    // the next line overwrites that character with 0.
    const bool bWhole = szLine[uLength] != 0 || std::feof(pFile);
    szLine[uLength] = 0;
    for (int c = 0; !bWhole && c != '\n' && c != EOF;)
        c = std::fgetc(pFile);
    return true;
}

std::string Lowered(std::string text)
{
    // The cast matters: std::tolower is undefined for negative values, which bytes above 127 have
    // where char is signed.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
}

KUiItemAdmin::KUiItemAdmin() : m_nColumns(0), m_nGroup(kFirstGroup), m_nPage(0), m_nCountdown(0), m_anButtonRows()
{
    // -1 marks a button without a row; 0 would be the first row, and a click would select it.
    for (int& nRow : m_anButtonRows)
        nRow = -1;
}

KUiItemAdmin::~KUiItemAdmin()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiItemAdmin* KUiItemAdmin::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiItemAdmin;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    s_pSelf->BringToTop();
    s_pSelf->Show();
    return s_pSelf;
}

void KUiItemAdmin::CloseWindow(bool bDestroy)
{
    // Done before the instance is looked at, so the game gets its input back even when no window
    // was made.
    g_EnableGameSpaceInput(true);
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiItemAdmin* KUiItemAdmin::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiItemAdmin::Initialize()
{
    m_nPage = 0;
    m_nCountdown = 0;
    m_Rows.clear();
    KWndWindow* const apChildren[] = {&m_Title,      &m_PageEdit,   &m_SearchText, &m_SearchEdit, &m_Close,
                                      &m_Right,      &m_Left,       &m_GroupName,  &m_AccountText, &m_AccountEdit,
                                      &m_Lock,       &m_TimeText,   &m_TimeEdit,   &m_StackText,  &m_StackEdit,
                                      &m_DetailText, &m_DetailEdit, &m_GetItem};
    // The children are attached whatever the account; LoadScheme alone decides whether they get a
    // layout.
    for (KWndWindow* pChild : apChildren)
        AddChild(pChild);
    for (KWndLabeledButton& button : m_ItemButtons)
        AddChild(&button);
    LoadScheme();
    g_AddTopWindow(this, WL_NORMAL);
    m_nGroup = kFirstGroup;
    // Set after LoadScheme, which initialises this control from the file.
    m_GroupName.SetLabel(kGroups[kFirstGroup].pszLabel);
}

// Anyone but the staff gets a window without controls.
void KUiItemAdmin::LoadScheme()
{
    KUiPlayerBaseInfo info = {};
    if (g_pCoreShell)
        g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &info, 0);
    // Ends the account text even if it fills the whole field. Without a core it stays empty, and
    // the empty text is what gets tested.
    info.szAccount[sizeof info.szAccount - 1] = 0;
    KIniFile ini;
    if (!g_IsPrivilegedAccount(info.szAccount) || !ini.Load(kLayoutFile))
        return;
    Init(&ini, "Main");
    const struct
    {
        KWndWindow* pWnd;
        const char* pszSection;
    } kControls[] = {
        {&m_Title, "Title"},           {&m_PageEdit, "PageEdit"},       {&m_SearchText, "TimKiemText"},
        {&m_SearchEdit, "TimKiemEdit"}, {&m_Close, "CloseBtn"},         {&m_Right, "RightBtn"},
        {&m_Left, "LeftBtn"},          {&m_GroupName, "GroupName"},     {&m_AccountText, "AccountText"},
        {&m_AccountEdit, "AccountEdit"}, {&m_Lock, "Lock"},             {&m_TimeText, "TimeText"},
        {&m_TimeEdit, "TimeEdit"},     {&m_StackText, "StackNumText"},  {&m_StackEdit, "StackNumEdit"},
        {&m_DetailText, "DetailText"}, {&m_DetailEdit, "DetailEdit"},   {&m_GetItem, "GetItem"},
    };
    for (const auto& control : kControls)
        control.pWnd->Init(&ini, control.pszSection);
    // Starting values of a grant: a stack of 1, a time of 0 and the player's own account.
    m_StackEdit.SetIntText(1);
    m_TimeEdit.SetIntText(0);
    m_AccountEdit.SetText(info.szAccount, -1);
    PlaceItemButtons(ini);
}

// Two columns of ten from the first button's place: each button a step below the one before.
void KUiItemAdmin::PlaceItemButtons(KIniFile& ini)
{
    int sx = 0, sy = 0, px = 0, py = 0;
    ini.GetInteger2("Setting", "Start", &sx, &sy);
    ini.GetInteger2("Setting", "Padding", &px, &py);
    int x0 = 0, y0 = 0;
    for (int i = 0; i < ITEM_ADMIN_BUTTONS; ++i)
    {
        // The buttons share one section, so they start out alike; only the first keeps the
        // position it reads, and the others are moved from it.
        m_ItemButtons[i].Init(&ini, "ImageRef");
        if (i == 0)
        {
            m_ItemButtons[0].GetPosition(&x0, &y0);
            continue;
        }
        int x = 0, y = 0;
        // With the first button at (10, 20), Start (0, 5) and Padding (100, 2), button 1 lands at
        // (10, 27) and button 10 opens the second column at (110, 25). The padding's x counts only
        // between columns, its y only within one.
        if (i == kSecondColumn)
            m_ItemButtons[i].SetPosition(x0 + px + sx, y0 + sy);
        else
        {
            m_ItemButtons[i - 1].GetPosition(&x, &y);
            m_ItemButtons[i].SetPosition(x + sx, y + py + sy);
        }
    }
}

void KUiItemAdmin::LoadItemList()
{
    const char* pszFile = kGroups[m_nGroup].pszFile;
    char szRoot[260] = {}, szPath[520] = {};
    g_GetRootPath(szRoot);
    std::snprintf(szPath, sizeof szPath, "%s%s", szRoot, pszFile ? pszFile : "");
    // A group without a list takes the same way out as a file that does not open. Binary mode
    // leaves carriage returns in the text, which ReadLine cuts off.
    std::FILE* pFile = pszFile ? std::fopen(szPath, "rb") : nullptr;
    if (!pFile)
    {
        std::printf("FIND NOT FOUND: %s\n", szPath);
        return;
    }
    m_Rows.clear();
    m_nColumns = 0;
    // Static to keep 8192 bytes off the stack; the function must therefore not run on two threads
    // at once.
    static char s_szLine[kLineLimit + 1];
    bool bHeader = true;
    // The row limit is tested before reading, so a full list stops without taking another line.
    while (m_Rows.size() < size_t(ITEM_ADMIN_MAX_ROWS) && ReadLine(pFile, s_szLine))
    {
        // The first line holds the column titles and does not count as a row.
        if (bHeader)
        {
            bHeader = false;
            continue;
        }
        std::vector<std::string> cells = SplitCells(s_szLine);
        // Guarantees the name and search cells, which Refresh reads without a test. An empty line
        // still becomes a row, so row numbers stay in step with the lines of the file.
        if (cells.size() <= size_t(IC_SEARCH_NAME))
            cells.resize(size_t(IC_SEARCH_NAME) + 1);
        // Replaces whatever the file had in its second cell.
        cells[IC_SEARCH_NAME] = Lowered(cells[IC_NAME]);
        m_nColumns = std::max(m_nColumns, int(cells.size()));
        m_Rows.push_back(std::move(cells));
    }
    std::fclose(pFile);
}

void KUiItemAdmin::ShowRow(int nButton, int nRow)
{
    KWndLabeledButton& button = m_ItemButtons[nButton];
    m_anButtonRows[nButton] = nRow;
    // Clears the picture and the label; the -1 stored above makes WndProc ignore clicks on the
    // button.
    if (nRow < 0)
    {
        button.ClearImage();
        button.SetLabel("");
        return;
    }
    const std::vector<std::string>& cells = m_Rows[size_t(nRow)];
    // Rows differ in length, so a cell the row does not have reads as an empty text.
    const auto Cell = [&cells](int nCell) { return size_t(nCell) < cells.size() ? cells[size_t(nCell)].c_str() : ""; };
    button.SetImage(IMAGE_TYPE_SPRITE, Cell(IC_PICTURE), false);
    char szLabel[WNDLBTN_LABEL_SIZE];
    // Number 12 and name Sword give "12.Sword"; a longer label is cut to the buffer.
    std::snprintf(szLabel, sizeof szLabel, "%s.%s", Cell(IC_NUMBER), Cell(IC_NAME));
    button.SetLabel(szLabel);
}

void KUiItemAdmin::Refresh()
{
    // A list is read once and kept until the group changes. After a failed read the rows are still
    // empty, so the next refresh tries again.
    if (m_Rows.empty())
        LoadItemList();
    if (m_Rows.empty())
    {
        g_ShowMessageBox(kLoadFailed.c_str(), this, kCloseLabel.c_str(), nullptr, 0, 0);
        return;
    }
    char szSearch[32] = {}, szPage[32] = {};
    m_SearchEdit.GetText(szSearch, sizeof szSearch, true);
    const std::string search = Lowered(szSearch);
    int nButton = 0;
    if (!search.empty())
    {
        // A search goes over the whole list and ignores the page; it stops when the buttons are
        // full, so later matches are not shown.
        for (size_t r = 0; r < m_Rows.size() && nButton < ITEM_ADMIN_BUTTONS; ++r)
            if (m_Rows[r][IC_SEARCH_NAME].find(search) != std::string::npos)
                ShowRow(nButton++, int(r));
    }
    else if (m_PageEdit.GetText(szPage, sizeof szPage, true) > 0)
        for (; nButton < ITEM_ADMIN_BUTTONS; ++nButton)
        {
            // Pages count from 0: with twenty buttons, page 2 and button 3 give row 43. The
            // product is taken in 64 bits, so a huge typed page cannot overflow; it fails the
            // range test below, as a negative page does.
            const long long nRow = (long long)m_nPage * ITEM_ADMIN_BUTTONS + nButton;
            if (nRow < 0 || nRow >= (long long)m_Rows.size())
                break;
            ShowRow(nButton, int(nRow));
        }
    // Empties the buttons left over, so that none keeps a row from the previous view.
    for (; nButton < ITEM_ADMIN_BUTTONS; ++nButton)
        ShowRow(nButton, -1);
}

void KUiItemAdmin::Tick()
{
    // 0 means that nothing is waiting; the refresh runs once, on the tick that brings the count
    // down to 0.
    if (m_nCountdown > 0 && --m_nCountdown == 0)
        Refresh();
}

void KUiItemAdmin::OnTextChanged()
{
    // WndProc sends the changes of all edits here. A new page number refreshes on the next tick,
    // while anything else waits nine ticks, and each further key starts the wait again.
    const int nPage = m_PageEdit.GetIntNumber();
    if (nPage != m_nPage)
    {
        m_nPage = nPage;
        m_nCountdown = 1;
    }
    else
        m_nCountdown = kTypingTicks;
}

void KUiItemAdmin::TurnPage(int nStep)
{
    int nPage = m_nPage + nStep;
    // Paging goes round: past the last page comes page 0, and before page 0 the last one.
    if (nPage > LastPage())
        nPage = 0;
    else if (nPage < 0)
        nPage = LastPage();
    // Stored before the edit is written, so OnTextChanged finds no new page and takes the longer
    // wait; quick presses then end in one refresh.
    m_nPage = nPage;
    m_PageEdit.SetIntText(m_nPage);
}

void KUiItemAdmin::ShowGroupMenu()
{
    auto* pMenu = static_cast<KPopupMenuData*>(std::malloc(PopupMenuDataSize(ITEM_ADMIN_GROUPS)));
    if (!pMenu)
        return;
    g_InitPopupMenuData(pMenu, ITEM_ADMIN_GROUPS);
    // The flag hands the malloc block over to the menu, so it is not freed here.
    pMenu->uFlags |= PMF_OWNS_DATA;
    int x = 0, y = 0;
    m_GroupName.GetAbsolutePos(&x, &y);
    pMenu->nX = std::int16_t(x);
    pMenu->nY = std::int16_t(y);
    for (int i = 0; i < ITEM_ADMIN_GROUPS; ++i)
    {
        KPopupMenuItem& item = pMenu->Items[i];
        std::snprintf(item.szText, sizeof item.szText, "%s", kGroups[i].pszLabel);
        // Measured on the copied text, which may be shorter than the label if it was cut.
        item.nTextLen = int(std::strlen(item.szText));
    }
    g_ShowPopupMenu(pMenu, this, kGroupMenu, 0);
}

// The new group's list is read on the next tick, through the page edit's change.
void KUiItemAdmin::ChooseGroup(int nGroup)
{
    m_GroupName.SetLabel(kGroups[nGroup].pszLabel);
    // Choosing the current group again keeps its rows and the page.
    if (nGroup == m_nGroup)
        return;
    m_nGroup = nGroup;
    // Refresh reads a file only when there are no rows, so clearing them is what makes it load the
    // new list.
    m_Rows.clear();
    m_PageEdit.SetIntText(1);
}

// The account goes between blanks of the server's command, so only an account name may stand
// there.
void KUiItemAdmin::SendGrant()
{
    char szAccount[32] = {};
    m_AccountEdit.GetText(szAccount, sizeof szAccount, true);
    if (!g_pCoreShell || !szAccount[0] || !g_IsAccountNameText(szAccount))
        return;
    char szCommand[96];
    // Group 6, detail 12, a stack of 1, account abc, unlocked and time 0 give "6 12 1 abc 0 0".
    // The longest text fits: five numbers of 11 characters, 31 for the account, 5 blanks and the
    // terminator make 92 of 96 bytes.
    std::snprintf(szCommand, sizeof szCommand, "%d %d %d %s %d %d", m_nGroup, m_DetailEdit.GetIntNumber(),
                  m_StackEdit.GetIntNumber(), szAccount, m_Lock.IsButtonChecked(), m_TimeEdit.GetIntNumber());
    g_pCoreShell->OperationRequest(COP_SEND_TEXT_129, reinterpret_cast<intptr_t>(szCommand), 0, 0);
}

void KUiItemAdmin::Close()
{
    g_EnableGameSpaceInput(true);
    // Only hides the window, so the rows and the entries are still there when it is opened again.
    Hide();
}

int KUiItemAdmin::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_EDIT_CHANGED)
    {
        OnTextChanged();
        return 1;
    }
    if (uMsg == UIMSG_MENU_SELECT && UiMenuSelectOwnerValue(lParam) == kGroupMenu)
    {
        const int nItem = UiMenuSelectItem(lParam);
        // ChooseGroup indexes kGroups unchecked, so a choice outside the table has to stop here.
        if (nItem >= 0 && nItem < ITEM_ADMIN_GROUPS)
            ChooseGroup(nItem);
        return 1;
    }
    if (uMsg != UIMSG_BUTTON_CLICK)
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    const KWndWindow* pButton = reinterpret_cast<const KWndWindow*>(wParam);
    if (pButton == &m_Close)
        Close();
    else if (pButton == &m_Right)
        TurnPage(1);
    else if (pButton == &m_Left)
        TurnPage(-1);
    else if (pButton == &m_GroupName)
        ShowGroupMenu();
    else if (pButton == &m_GetItem)
        SendGrant();
    // The row number lands in the detail edit, where SendGrant picks it up; it can still be
    // changed by hand before sending.
    for (int i = 0; i < ITEM_ADMIN_BUTTONS; ++i)
        if (pButton == &m_ItemButtons[i] && m_anButtonRows[i] >= 0)
            m_DetailEdit.SetIntText(m_anButtonRows[i]);
    return 1;
}
