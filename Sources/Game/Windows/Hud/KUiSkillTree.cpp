/*
 * Shows a pop-up grid of the skills the core lists for a mode, and keeps the table of skill
 * shortcuts. OpenWindow sets the mode, then Refresh queries the core, prunes shortcuts and lays
 * out the rows that painting and hit tests share. A click passes the choice to the core and closes
 * the grid. A shortcut call binds the skill under the cursor while the grid is visible, and
 * otherwise uses the stored one. The table is static, so it outlives the window and can be loaded
 * or saved without it.
 */
#include "KUiSkillTree.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "HeldSkill.h"
#include "KIniFile.h"
#include "KMouseOverWnd.h"
#include "KUiObject.h"
#include "KUiSession.h"
#include "LaunchGlobals.h"
#include "SchemeLayout.h"
#include "SysMsgHooks.h"
#include "Tcvn3Text.h"
#include "UiHotKeys.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

KUiSkillTree* KUiSkillTree::s_pSelf = nullptr;
// A genre of 0 marks an empty slot, whatever the other fields hold; each reader of the table tests
// it before using a slot.
KUiSkillTree::KShortcut KUiSkillTree::s_Shortcuts[SHORTCUT_COUNT] = {};

namespace
{
const char kLayoutFile[] = "UiSkillTree.ini";
const char kSection[] = "ShortSkill";
const int kDefaultCell = 36;
const int kSkillTipKind = 18;
const auto kSkillNotMovable = KTcvn3Text(u8"Không thể lấy kỹ năng này ra!");

bool IsShortcut(int n)
{
    return n >= 0 && n < KUiSkillTree::SHORTCUT_COUNT;
}

void Empty(KUiSkillTree::KShortcut& entry)
{
    entry = {};
}

// Callers that change one hand pass KEEP_HAND for the other; loading the settings passes both.
void SetHandSkills(int nLeft, int nRight)
{
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_SET_HAND_SKILLS, nLeft, nRight, 0);
}

// Query 86 fills at most the picker's room; a longer answer is cut.
int HandSkills(KUiSkillData* pItems, int nMode)
{
    const int nCount = g_pCoreShell->GetGameData(GDC_HAND_SKILLS, pItems, nMode, 0);
    // A negative answer counts as an empty list, so the result can bound a loop over the array
    // directly.
    return nCount < 0 ? 0 : nCount > KUiSkillTree::MAX_ITEMS ? KUiSkillTree::MAX_ITEMS : nCount;
}

bool Lists(const KUiSkillData* pItems, int nCount, int nGenre, int nSkillId)
{
    for (int i = 0; i < nCount; ++i)
        if (pItems[i].nGenre == nGenre && pItems[i].nSkillId == nSkillId)
            return true;
    return false;
}

// Entries of the hand whose skill the list lacks lose their genre.
void DropMissing(KUiSkillTree::KShortcut* pEntries, int nHand, const KUiSkillData* pItems, int nCount)
{
    // Clearing the genre is enough to empty a slot. With a count of 0 every shortcut of this hand
    // goes, while those of other hands stay.
    for (int n = 0; n < KUiSkillTree::SHORTCUT_COUNT; ++n)
        if (pEntries[n].nHand == nHand && pEntries[n].nGenre &&
            !Lists(pItems, nCount, pEntries[n].nGenre, pEntries[n].nSkillId))
            pEntries[n].nGenre = 0;
}

void KeyName(char* pszKey, int n)
{
    // The size is fixed here, so the caller's buffer must have at least 32 bytes.
    std::snprintf(pszKey, 32, "ShortcutSkill_%d", n);
}
}

KUiSkillTree::KUiSkillTree() : m_Items{}
{
}

KUiSkillTree::~KUiSkillTree()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiSkillTree* KUiSkillTree::OpenWindow(int nMode)
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiSkillTree;
        s_pSelf->LoadLayout();
        // The base version is called on purpose: the override would also release the mouse
        // capture, which this window does not yet hold.
        s_pSelf->KWndWindow::Hide();
        g_AddTopWindow(s_pSelf, WL_TOPMOST);
    }
    // With the capture, a click outside the grid arrives here too and can close it. Hide is the
    // counterpart that gives the capture back.
    g_SetMouseCapture(s_pSelf);
    UiPlaySoundByIndex(0);
    // The mode must be set before Refresh, because the query, the pruning of shortcuts and the
    // position depend on it.
    s_pSelf->m_nMode = nMode;
    s_pSelf->Refresh();
    s_pSelf->Show();
    s_pSelf->BringToTop();
    return s_pSelf;
}

void KUiSkillTree::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiSkillTree* KUiSkillTree::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiSkillTree::LoadLayout()
{
    KIniFile ini;
    if (g_LoadSchemeLayout(ini, kLayoutFile))
    {
        int w = kDefaultCell, h = kDefaultCell;
        ini.GetInteger2("Main", "BtnSize", &w, &h);
        // Cell sizes must stay above zero, since ItemAt divides by them; a zero or negative
        // setting falls back to the default.
        m_nCellWidth = w > 0 ? w : kDefaultCell;
        m_nCellHeight = h > 0 ? h : kDefaultCell;
        ini.GetInteger("Main", "KeyFont", 12, &m_nKeyFont);
        m_uKeyColor = g_ReadColor(&ini, "Main", "KeyColor");
    }
    // The anchor is the top left corner of the bottom right cell for modes 0 and 1. On a 1024 by
    // 768 screen it is (752, 668).
    m_nAnchorX = g_nScreenWidth / 2 + 240;
    m_nAnchorY = g_nScreenHeight - 100;
}

void KUiSkillTree::Refresh()
{
    if (!g_pCoreShell)
        return;
    std::memset(m_Items, 0, sizeof m_Items);
    m_nCount = HandSkills(m_Items, m_nMode);
    DropMissing(s_Shortcuts, m_nMode, m_Items, m_nCount);
    LayOut();
}

// Rows are the runs of items with the same row value; the widest run gives the width.
void KUiSkillTree::LayOut()
{
    m_nRows = 0;
    int nWidest = 0;
    for (int i = 0; i < m_nCount; ++i)
    {
        // Only neighbours are compared, so the core's order matters: levels 1, 1, 2 give rows of 2
        // and 1 items, but 1, 2, 1 would give three rows.
        if (i == 0 || m_Items[i].nLevel != m_Items[i - 1].nLevel)
        {
            m_RowStart[m_nRows] = i;
            m_RowLength[m_nRows++] = 0;
        }
        if (++m_RowLength[m_nRows - 1] > nWidest)
            nWidest = m_RowLength[m_nRows - 1];
    }
    SetSize(m_nCellWidth * nWidest, m_nCellHeight * m_nRows);
    // The grid grows left and up from the anchor, keeping its right edge and bottom row fixed.
    // With 36-pixel cells and a widest row of 3, x is the anchor less 72.
    int x = m_nAnchorX + m_nCellWidth - m_nCellWidth * nWidest;
    int y = m_nAnchorY - m_nCellHeight * (m_nRows - 1);
    if (m_nMode >= 2)
        x -= 60, y -= 200;
    SetPosition(x, y);
}

int KUiSkillTree::RowItem(int nRow, int k) const
{
    // An index outside the row gives -1, which callers take as "no item".
    return nRow >= 0 && nRow < m_nRows && k >= 0 && k < m_RowLength[nRow] ? m_RowStart[nRow] + k : -1;
}

int KUiSkillTree::ItemAt(int x, int y) const
{
    // This must come before the divisions: they round toward zero, so a point a few pixels left of
    // the grid would otherwise land in column 0.
    if (x < m_nAbsoluteLeft || y < m_nAbsoluteTop)
        return -1;
    const int nRow = (y - m_nAbsoluteTop) / m_nCellHeight;
    const int nColumn = (x - m_nAbsoluteLeft) / m_nCellWidth;
    // Items run from right to left, so the column is mirrored. In a grid 108 wide with 36-pixel
    // cells, an offset of 10 is column 0 and gives the row's third item; past the right edge the
    // index turns negative and is rejected.
    return RowItem(nRow, m_nWidth / m_nCellWidth - nColumn - 1);
}

int KUiSkillTree::PtInWindow(int x, int y)
{
    // Only cells that hold an item count as part of the window; the blank left end of a shorter
    // row does not.
    return ItemAt(x, y) >= 0;
}

void KUiSkillTree::PaintWindow()
{
    if (!g_pCoreShell)
        return;
    for (int r = 0; r < m_nRows; ++r)
        for (int k = 0; k < m_RowLength[r]; ++k)
        {
            const int nItem = m_RowStart[r] + k;
            // The same right-to-left placement as in ItemAt; change both together, or clicks will
            // pick a different skill from the one drawn.
            const int x = m_nAbsoluteLeft + m_nWidth - (k + 1) * m_nCellWidth;
            const int y = m_nAbsoluteTop + r * m_nCellHeight;
            g_pCoreShell->DrawGameObject(m_Items[nItem].nGenre, m_Items[nItem].nSkillId, x, y, m_nCellWidth,
                                         m_nCellHeight, 0);
            PaintKeyLabel(nItem, x + m_nCellWidth, y + m_nCellHeight);
        }
}

// The key of the item's shortcut in this mode, ShortcutSkill's binding before DirectShortcutSkill's.
void KUiSkillTree::PaintKeyLabel(int nItem, int nRight, int nBottom)
{
    const KUiSkillData& item = m_Items[nItem];
    for (int n = 0; n < SHORTCUT_COUNT; ++n)
    {
        const KShortcut& entry = s_Shortcuts[n];
        // The first slot that matches decides the label, and the search ends there even if no key
        // is bound to it.
        if (entry.nHand != m_nMode || !entry.nGenre || entry.nGenre != item.nGenre || entry.nSkillId != item.nSkillId)
            continue;
        char szLine[32];
        std::snprintf(szLine, sizeof szLine, "ShortcutSkill(%d)", n);
        int nKey = g_GetCommandKey(g_FindCommandByScript(szLine));
        if (!nKey)
        {
            std::snprintf(szLine, sizeof szLine, "DirectShortcutSkill(%d)", n);
            nKey = g_GetCommandKey(g_FindCommandByScript(szLine));
        }
        const char* pszName = nKey ? g_GetHotKeyName(nKey) : nullptr;
        if (pszName && pszName[0] && g_pRepresentShell)
            g_pRepresentShell->DrawText(m_nKeyFont, pszName, -1, nRight - m_nKeyFont, nBottom - m_nKeyFont - 1,
                                        m_uKeyColor, 0, TEXT_Z_SCREEN, 0);
        return;
    }
}

// The index must be valid; the caller checks it. Modes 0 and 1 set the left or right hand and save
// the user's settings at once, while other modes hand the object and the mode to the core.
void KUiSkillTree::Choose(int nItem)
{
    const KUiSkillData& item = m_Items[nItem];
    if (m_nMode == 0 || m_nMode == 1)
    {
        if (m_nMode == 0)
            SetHandSkills(item.nSkillId, KEEP_HAND);
        else
            SetHandSkills(KEEP_HAND, item.nSkillId);
        g_UiSession.SaveUserSettings();
    }
    else if (g_pCoreShell)
    {
        KUiObject object = {};
        object.nGenre = item.nGenre;
        object.nId = item.nSkillId;
        g_pCoreShell->OperationRequest(COP_PICKER_VALUE, reinterpret_cast<intptr_t>(&object), m_nMode, 0);
    }
}

int KUiSkillTree::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
        if (wParam != VK_ESCAPE)
            break;
        Hide();
        return 1;
    case WM_LBUTTONDOWN:
    {
        const int nItem = ItemAt(UiMouseX(lParam), UiMouseY(lParam));
        if (nItem >= 0)
            Choose(nItem);
        // A click that hits no item closes the picker without choosing anything.
        Hide();
        return 1;
    }
    case WM_RBUTTONDOWN:
    {
        const int nItem = ItemAt(UiMouseX(lParam), UiMouseY(lParam));
        // Unlike the left button, a right click off the items leaves the picker open.
        if (nItem < 0)
            return 1;
        if (g_TakeOutSkill(m_Items[nItem].nSkillId) == STO_REFUSED && g_SysMsgHooks.pfnShowChatSystemText)
            g_SysMsgHooks.pfnShowChatSystemText(kSkillNotMovable.c_str(),
                                                static_cast<int>(std::strlen(kSkillNotMovable.c_str())) + 1);
        Hide();
        return 1;
    }
    case WM_MOUSEMOVE:
    {
        const int x = UiMouseX(lParam), y = UiMouseY(lParam);
        const int nItem = ItemAt(x, y);
        if (nItem < 0)
            KMouseOverWnd::CancelIfOwner(this);
        else if (!KMouseOverWnd::IsOwner(this, nItem))
            KMouseOverWnd::ShowObjectTip(this, nItem, static_cast<unsigned int>(m_Items[nItem].nGenre),
                                         m_Items[nItem].nSkillId, kSkillTipKind, x, y, false);
        return 1;
    }
    default:
        break;
    }
    return KWndWindow::WndProc(uMsg, wParam, lParam);
}

// Each way of closing in WndProc comes through here, so the capture taken in OpenWindow does not
// stay behind with a hidden window.
void KUiSkillTree::Hide()
{
    g_ReleaseMouseCapture();
    KWndWindow::Hide();
}

// Within a hand a skill keeps one key: binding it again moves it.
void KUiSkillTree::Bind(int n)
{
    int x = 0, y = 0;
    g_GetCursorPos(&x, &y);
    // The skill is the one under the cursor at the time of the key press; with none there, the
    // table stays as it was.
    const int nItem = ItemAt(x, y);
    if (nItem < 0)
        return;
    const KShortcut bound = {m_Items[nItem].nGenre, m_Items[nItem].nSkillId, m_nMode, {}};
    // Old slots are emptied before the new one is written, so slot n may itself be among them. A
    // skill on slot 2 that is bound to 5 leaves 2 empty, and whatever 5 held is replaced.
    for (KShortcut& entry : s_Shortcuts)
        if (entry.nGenre == bound.nGenre && entry.nSkillId == bound.nSkillId && entry.nHand == bound.nHand)
            Empty(entry);
    s_Shortcuts[n] = bound;
}

// A shortcut sets the hand of the picker it was bound in, as a click there does.
void KUiSkillTree::ShortcutSkill(int n)
{
    if (!s_pSelf || !IsShortcut(n))
        return;
    // A visible picker turns the key into a binding, so no hand changes on that press.
    if (s_pSelf->IsVisible())
    {
        s_pSelf->Bind(n);
        return;
    }
    const KShortcut& entry = s_Shortcuts[n];
    if (!entry.nGenre)
        return;
    if (entry.nHand == 1)
        SetHandSkills(KEEP_HAND, entry.nSkillId);
    else
        SetHandSkills(entry.nSkillId, KEEP_HAND);
}

void KUiSkillTree::DirectShortcutSkill(int n)
{
    if (!IsShortcut(n))
        return;
    if (s_pSelf && s_pSelf->IsVisible())
    {
        s_pSelf->Bind(n);
        return;
    }
    const KShortcut& entry = s_Shortcuts[n];
    if (!entry.nGenre || !g_pCoreShell)
        return;
    int x = 0, y = 0;
    g_GetCursorPos(&x, &y);
    // Casts at the cursor's position straight from the slot, without touching the hand skills.
    g_pCoreShell->CastSkillAtPoint(x, y, entry.nSkillId);
}

int KUiSkillTree::LoadShortcutSkills(KIniFile* pFile)
{
    // The table is emptied before the checks, so a failed load leaves no shortcuts of an earlier
    // character behind.
    for (KShortcut& entry : s_Shortcuts)
        Empty(entry);
    if (!pFile || !g_pCoreShell)
        return 0;
    bool bRead = false;
    for (int n = 0; n < SHORTCUT_COUNT; ++n)
    {
        char szKey[32];
        KeyName(szKey, n);
        KShortcut entry = {};
        if (!pFile->GetStruct(kSection, szKey, &entry, sizeof entry))
            continue;
        bRead = true;
        bool bRepeated = false;
        // Only lower slots are compared, so when a file repeats a skill for one hand the lowest
        // slot keeps it. Bind does the opposite and lets the latest key win.
        for (int m = 0; m < n; ++m)
            bRepeated |= s_Shortcuts[m].nGenre == entry.nGenre && s_Shortcuts[m].nSkillId == entry.nSkillId &&
                         s_Shortcuts[m].nHand == entry.nHand;
        if (!bRepeated)
            s_Shortcuts[n] = entry;
    }
    // Only hands 0 and 1 are checked against the core here; shortcuts of other modes are checked
    // when the picker refreshes in their mode.
    if (bRead)
        for (int nHand = 0; nHand < 2; ++nHand)
        {
            KUiSkillData items[MAX_ITEMS] = {};
            DropMissing(s_Shortcuts, nHand, items, HandSkills(items, nHand));
        }
    int nLeft = 0, nRight = 0;
    pFile->GetInteger(kSection, "LeftSkill", 0, &nLeft);
    pFile->GetInteger(kSection, "RightSkill", 0, &nRight);
    SetHandSkills(nLeft, nRight);
    return 1;
}

int KUiSkillTree::SaveShortcutSkills(KIniFile* pFile)
{
    if (!pFile)
        return 0;
    for (int n = 0; n < SHORTCUT_COUNT; ++n)
    {
        char szKey[32];
        KeyName(szKey, n);
        if (s_Shortcuts[n].nGenre)
            pFile->WriteStruct(kSection, szKey, &s_Shortcuts[n], sizeof s_Shortcuts[n]);
        else
            pFile->EraseKey(kSection, szKey);
    }
    // The hand skills are read from the core, as this class keeps no copy. Without a core the
    // zeroed set makes the test below fail, and nothing is written for them.
    KUiShortcutSet set = {};
    if (g_pCoreShell)
        g_pCoreShell->GetGameData(GDC_SHORTCUTS, &set, 0, 0);
    const int nLeft = set.Cells[UI_SHORTCUT_LEFT_SKILL].nId;
    const int nRight = set.Cells[UI_SHORTCUT_RIGHT_SKILL].nId;
    // The pair is written together or not at all: with left 10 and right 0, both values already in
    // the file stay.
    if (nLeft && nRight)
    {
        pFile->WriteInteger(kSection, "LeftSkill", nLeft);
        pFile->WriteInteger(kSection, "RightSkill", nRight);
    }
    return 1;
}
