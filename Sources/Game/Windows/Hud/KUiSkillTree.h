#pragma once

// The pop-up grid of skill icons from which the player picks a skill for a purpose given by the
// mode: the left-hand skill (0), the right-hand skill (1), or a slot of automatic play's pages (2
// to 12). Rows of the core's list sit one above the other, each filled from the right. It holds the
// mouse while shown, so a click anywhere ends it.
//
// It also keeps the nine skill shortcuts: while the picker is shown, the shortcut key binds the
// skill under the cursor for the picker's mode; while it is hidden, the key applies the bound skill
// to that hand, or casts it at the cursor. The bindings live in the character's settings.
#include <cstdint>

#include "KUiSkillData.h"
#include "KWndWindow.h"

class KIniFile;

class KUiSkillTree : public KWndWindow
{
public:
    static KUiSkillTree* OpenWindow(int nMode);
    static void          CloseWindow(bool bDestroy);
    static KUiSkillTree* GetInstance() { return s_pSelf; }
    static KUiSkillTree* GetIfVisible();
    static void          ShortcutSkill(int n);
    static void          DirectShortcutSkill(int n);
    static int           LoadShortcutSkills(KIniFile* pFile);
    static int           SaveShortcutSkills(KIniFile* pFile);

    ~KUiSkillTree() override;
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    int  PtInWindow(int x, int y) override;
    void PaintWindow() override;
    void Hide() override;

    // The item under a screen point, -1 for none.
    int  ItemAt(int x, int y) const;
    int  GetMode() const { return m_nMode; }

    static const int MAX_ITEMS = 65;
    static const int SHORTCUT_COUNT = 9;
    static const int KEEP_HAND = 2222;   // the hand skill that operation 11 leaves as it is

    // A skill bound to a shortcut key; the hand is the picker's mode when it was bound.
    struct KShortcut
    {
        int nGenre;                      // 0 empty
        int nSkillId;
        int nHand;
        int nReserved[3];
    };
    static const KShortcut& GetShortcut(int n) { return s_Shortcuts[n]; }

private:
    KUiSkillTree();
    void LoadLayout();
    void LayOut();
    void Bind(int n);
    void Choose(int nItem);
    void PaintKeyLabel(int nItem, int nRight, int nBottom);
    // The item of row r, k-th from the right (from 0).
    int  RowItem(int nRow, int k) const;

    KUiSkillData m_Items[MAX_ITEMS];
    int          m_nCount = 0;
    int          m_RowStart[MAX_ITEMS] = {};
    int          m_RowLength[MAX_ITEMS] = {};
    int          m_nRows = 0;
    int          m_nKeyFont = 12;
    unsigned int m_uKeyColor = 0;
    int          m_nMode = 0;
    int          m_nAnchorX = 0;
    int          m_nAnchorY = 0;
    int          m_nCellWidth = 36;
    int          m_nCellHeight = 36;

    static KUiSkillTree* s_pSelf;
    static KShortcut     s_Shortcuts[SHORTCUT_COUNT];
};
static_assert(sizeof(KUiSkillTree::KShortcut) == 24, "KShortcut");
