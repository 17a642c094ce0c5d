#pragma once

// The base of the status window's read-only pages: a message list ("ContentList") with its scroll
// bar ("ContentListScroll") on a page ("Page"), and up to five tab buttons that all read section
// "TabBtn" and stand 50 pixels apart. The current tab's label is drawn in gold, the others grey.
#include <string>
#include <vector>

#include "KWndLabeledButton.h"
#include "KWndMessageListBox.h"
#include "KWndPage.h"
#include "KWndScrollBar.h"
#include "PlayerSheetRecords.h"

class KIniFile;

class KUiSheetPage : public KWndPage
{
public:
    enum
    {
        MAX_TABS = 5,
    };

    ~KUiSheetPage() override;
    // Scroll-bar positions scroll the list.
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    // The page, its list and bar and its tabs from their sections; the bar stays shown only
    // where the page keeps it.
    void LoadLayout(KIniFile* pIni);

    KWndMessageListBox* GetList() { return &m_List; }
    KWndScrollBar*      GetScrollBar() { return &m_Scroll; }
    KWndLabeledButton*  GetTab(int nTab) { return nTab >= 0 && nTab < m_nTabs ? &m_Tabs[nTab] : nullptr; }
    int                 GetCurrentTab() const { return m_nCurrentTab; }

protected:
    // The tab labels (TCVN3, at most 31 bytes each).
    KUiSheetPage(const char* const* ppszTabLabels, int nTabs, bool bShowScroll);

    // Whether one of the fields differs between the two sheets.
    template <size_t N>
    static bool AnyChanged(const int (&anFields)[N], const KUiPlayerAttribute& sheet, const KUiPlayerAttribute& previous)
    {
        for (int nField : anFields)
            if (sheet.an[nField] != previous.an[nField])
                return true;
        return false;
    }
    // The tab the button message names, -1 for another window.
    int  TabOf(std::uintptr_t wParam) const;
    void SetCurrentTab(int nTab);
    // The lines written over the old ones by index and the surplus removed, the selection and the
    // top line kept where the new length allows.
    void RewriteLines(const std::vector<std::string>& lines);
    // The list emptied and the lines appended.
    void ReplaceLines(const std::vector<std::string>& lines);

private:
    static std::string Encoded(const std::string& line);
    void ColourTabLabels();

    KWndMessageListBox       m_List;
    KWndScrollBar            m_Scroll;
    KWndLabeledButton        m_Tabs[MAX_TABS];
    const char* const*       m_ppszTabLabels;
    int                      m_nTabs;
    int                      m_nCurrentTab;
    bool                     m_bShowScroll;
};
