/*
 * Labels the ten boxes with element names picked from a popup menu. A click on a box opens the
 * menu with the box's index as its owner value; the selection message brings that index back with
 * the chosen item, and LabelPairsFrom rewrites the labels from there. The choice is kept nowhere
 * but in the labels, and closing goes through the hub, which holds this page as a member.
 */
#include "KUiXemNguHanh.h"

#include <cstdio>

#include "KIniFile.h"
#include "KUiTinhNangVuiVe.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "TextMenu.h"
#include "UiMessages.h"

namespace
{
const char kLayoutFile[] = "UiParadeItem_5Hanh.ini";
const int kElementCount = 5;
const int kPairCount = FIVE_ELEMENT_BOXES / 2;
const int kMenuOffsetX = -10;
const int kMenuOffsetY = 15;

// The cycle: each element gives rise to the next.
const KTcvn3Text<16> kElements[kElementCount] = {u8"Kim", u8"Thổ", u8"Hỏa", u8"Mộc", u8"Thủy"};
}

KUiXemNguHanh::KUiXemNguHanh()
{
}

KUiXemNguHanh::~KUiXemNguHanh()
{
}

void KUiXemNguHanh::CloseWindow(bool bDestroy)
{
    KUiTinhNangVuiVe::CloseWindow(bDestroy);
}

KUiXemNguHanh* KUiXemNguHanh::GetIfVisible()
{
    KUiTinhNangVuiVe* pHub = KUiTinhNangVuiVe::GetIfVisible();
    // The page counts as visible only when the hub is visible and this page is too.
    return pHub && pHub->GetElementsPage().IsVisible() ? &pHub->GetElementsPage() : nullptr;
}

void KUiXemNguHanh::AddChildren()
{
    for (KWndLabeledButton& box : m_Boxes)
        AddChild(&box);
    AddChild(&m_Title);
    AddChild(&m_Close);
}

void KUiXemNguHanh::LoadScheme(const char* pszScheme)
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile, pszScheme))
        return;
    Init(&ini, "Main");
    for (int i = 0; i < FIVE_ELEMENT_BOXES; ++i)
    {
        char szSection[16];
        std::snprintf(szSection, sizeof szSection, "ItemBox_%d", i);
        m_Boxes[i].Init(&ini, szSection);
    }
    m_Close.Init(&ini, "Close");
    m_Title.Init(&ini, "Title");
}

void KUiXemNguHanh::OpenElementMenu(int nBox)
{
    const char* apszItems[kElementCount];
    for (int i = 0; i < kElementCount; ++i)
        apszItems[i] = kElements[i].c_str();
    int x = 0, y = 0;
    m_Boxes[nBox].GetAbsolutePos(&x, &y);
    g_OpenTextMenu(this, nBox, apszItems, kElementCount, x + kMenuOffsetX, y + kMenuOffsetY, 0);
}

void KUiXemNguHanh::LabelPairsFrom(int nBox, int nElement)
{
    // Box 5 with element 3 gives pair 2: boxes 4 and 5 get element 3, 6 and 7 get 4, 8 and 9 wrap
    // to 0, then boxes 0 and 1 get 1, and 2 and 3 get 2. Five pairs and five elements mean each
    // name is used once.
    int nPair = nBox / 2;
    for (int n = 0; n < kPairCount; ++n)
    {
        m_Boxes[2 * nPair].SetLabel(kElements[nElement].c_str());
        m_Boxes[2 * nPair + 1].SetLabel(kElements[nElement].c_str());
        nPair = (nPair + 1) % kPairCount;
        nElement = (nElement + 1) % kElementCount;
    }
}

int KUiXemNguHanh::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK)
    {
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Close))
        {
            // The page goes with the hub, so the handler returns at once and touches no member
            // afterwards.
            CloseWindow(true);
            return 1;
        }
        for (int i = 0; i < FIVE_ELEMENT_BOXES; ++i)
            if (wParam == reinterpret_cast<std::uintptr_t>(&m_Boxes[i]))
            {
                OpenElementMenu(i);
                return 1;
            }
    }
    else if (uMsg == UIMSG_MENU_SELECT)
    {
        const int nBox = UiMenuSelectOwnerValue(lParam);
        const int nElement = UiMenuSelectItem(lParam);
        // A box or item out of range changes no label, yet the message still counts as handled.
        if (nBox >= 0 && nBox < FIVE_ELEMENT_BOXES && nElement >= 0 && nElement < kElementCount)
            LabelPairsFrom(nBox, nElement);
        return 1;
    }
    return KWndPage::WndProc(uMsg, wParam, lParam);
}
