/*
 * Lays out the shared parts of a sheet page and refills its list. A derived page hands over its
 * labels, calls LoadLayout, finds the clicked tab with TabOf and then passes its lines to
 * RewriteLines or ReplaceLines. Both run the text through Encoded first; the former keeps the
 * reader's place, the latter starts the list afresh. Scroll bar messages end in WndProc, which
 * moves the list.
 */
#include "KUiSheetPage.h"

#include <algorithm>

#include "EncodedText.h"
#include "KIniFile.h"
#include "UiMessages.h"

namespace
{
const int kTabSpacing = 50;
const unsigned int kCurrentTabColor = 0xFFFFD94E;
const unsigned int kOtherTabColor = 0xFF737272;
}

// The label array is kept by pointer, not copied, so it must outlive the page.
KUiSheetPage::KUiSheetPage(const char* const* ppszTabLabels, int nTabs, bool bShowScroll)
    : m_ppszTabLabels(ppszTabLabels), m_nTabs(std::min(nTabs, int(MAX_TABS))), m_nCurrentTab(0),
      m_bShowScroll(bShowScroll)
{
    AddChild(&m_List);
    AddChild(&m_Scroll);
    for (int i = 0; i < m_nTabs; ++i)
        AddChild(&m_Tabs[i]);
    m_List.SetScrollbar(&m_Scroll);
}

KUiSheetPage::~KUiSheetPage()
{
    // m_Scroll is declared after m_List and so is destroyed first; the list lets go of the bar
    // while both still exist.
    m_List.SetScrollbar(nullptr);
}

void KUiSheetPage::LoadLayout(KIniFile* pIni)
{
    Init(pIni, "Page");
    m_List.Init(pIni, "ContentList");
    m_Scroll.Init(pIni, "ContentListScroll");
    if (!m_bShowScroll)
        m_Scroll.Hide();
    for (int i = 0; i < m_nTabs; ++i)
    {
        m_Tabs[i].Init(pIni, "TabBtn");
        if (i > 0)
        {
            int x = 0, y = 0;
            m_Tabs[i - 1].GetPosition(&x, &y);
            // With the first tab at x = 10 the next ones stand at 60 and 110.
            m_Tabs[i].SetPosition(x + kTabSpacing, y);
        }
        m_Tabs[i].SetLabel(m_ppszTabLabels[i]);
    }
    ColourTabLabels();
}

int KUiSheetPage::TabOf(std::uintptr_t wParam) const
{
    for (int i = 0; i < m_nTabs; ++i)
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Tabs[i]))
            return i;
    return -1;
}

void KUiSheetPage::SetCurrentTab(int nTab)
{
    m_nCurrentTab = nTab;
    ColourTabLabels();
}

void KUiSheetPage::ColourTabLabels()
{
    for (int i = 0; i < m_nTabs; ++i)
    {
        m_Tabs[i].SetLabelColor(i == m_nCurrentTab ? kCurrentTabColor : kOtherTabColor);
        m_Tabs[i].CheckButton(i == m_nCurrentTab);
    }
}

std::string KUiSheetPage::Encoded(const std::string& line)
{
    std::string text = line;
    const int nLength = TEncodeText(reinterpret_cast<unsigned char*>(&text[0]), int(text.size()), nullptr);
    // The encoding happens in place, so the string is cut to the length returned; a negative
    // result gives an empty line.
    text.resize(size_t(std::max(nLength, 0)));
    return text;
}

void KUiSheetPage::RewriteLines(const std::vector<std::string>& lines)
{
    const int nSelected = m_List.GetCurSel();
    const int nTop = m_List.GetFirstShowLine();
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string text = Encoded(lines[i]);
        m_List.SetMessage(int(i), text.c_str(), int(text.size()));
    }
    // Removing from the end leaves the indices of the lines just written unchanged.
    while (m_List.GetMessageCount() > int(lines.size()))
        m_List.RemoveMessage(m_List.GetMessageCount() - 1);
    m_List.SetCurSel(nSelected < m_List.GetMessageCount() ? nSelected : -1);
    // With 30 lines of which 12 fit, the last top line is 18, so an old top of 25 becomes 18.
    const int nLastTop = std::max(m_List.GetTotalLines() - m_List.GetLinesFit(), 0);
    const int nNewTop = std::min(nTop, nLastTop);
    m_List.SetFirstShowLine(nNewTop);
    m_Scroll.SetScrollPos(nNewTop);
}

void KUiSheetPage::ReplaceLines(const std::vector<std::string>& lines)
{
    m_List.Clear();
    for (const std::string& line : lines)
    {
        const std::string text = Encoded(line);
        m_List.AddOneMessage(text.c_str(), int(text.size()), 0, -1, nullptr);
    }
}

int KUiSheetPage::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_SCROLL_POS && wParam == reinterpret_cast<std::uintptr_t>(&m_Scroll))
    {
        m_List.SetFirstShowLine(static_cast<int>(lParam));
        return 1;
    }
    return KWndPage::WndProc(uMsg, wParam, lParam);
}
