#pragma once

// What the nine pages of the automatic-play window share: the page laid out from "Page" with its
// "btn_SyncConfig", and the check boxes and numbers whose keys the pages keep in the section
// "AutoPlay" of the character's settings file. Every value a page loads goes to the core at once.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "KWndLabeledButton.h"
#include "KWndPage.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"

class KIniFile;
class KWndButton;
class KWndEdit;

class KUiAutoPlayPage : public KWndPage
{
public:
    // A check box: its layout section, its key with the default, and the setting it drives
    // (kNoSetting: the box and its key are kept, the core has nothing for them).
    struct CheckBox
    {
        const char* pszSection;
        const char* pszKey;
        int         nDefault;
        int         nSetting;
    };
    // A number: the same, with the cap a changed edit is set back to before it is sent (0: none)
    // and the least value a load keeps.
    struct Number
    {
        const char* pszSection;
        const char* pszKey;
        int         nDefault;
        int         nSetting;
        int         nCap;
        int         nLeast;
    };
    static const int  kNoSetting = -1;
    static const int  kNoLeast = INT_MIN;
    static const char kSection[];
    // Set in a menu choice's item id when the menu closed without a choice.
    static const int  kMenuNoItemBit = 0x8000;

    KWndLabeledButton* GetSyncButton() { return &m_SyncBtn; }

    // The core's setting; 0 without a core.
    static int Setting(int nId, std::intptr_t nValue, int nIndex = 0, int nExtra = 0);
    // A menu of one column at the control's place, its choice coming back to this page with the
    // owner value.
    void OpenMenu(KWndWindow* pAt, int nOwner, const char* const* ppszItems, int nCount);
    template <std::size_t N, std::size_t M>
    void OpenMenu(KWndWindow* pAt, int nOwner, const KTcvn3Text<N> (&items)[M])
    {
        const char* apszItems[M];
        for (std::size_t i = 0; i < M; ++i)
            apszItems[i] = items[i].c_str();
        OpenMenu(pAt, nOwner, apszItems, static_cast<int>(M));
    }

protected:
    void AddSyncButton() { AddChild(&m_SyncBtn); }
    void LayoutPage(KIniFile* pIni);

    static int  ReadInt(KIniFile* pFile, const char* pszKey, int nDefault);
    static void ReadText(KIniFile* pFile, const char* pszKey, const char* pszDefault, char* pszOut, int nSize);
    static int  WriteInt(KIniFile* pFile, const char* pszKey, int nValue);
    static int  WriteText(KIniFile* pFile, const char* pszKey, const char* pszText);
    // A key above 0 checks the box; the setting is told 1 or 0.
    static void LoadCheck(KIniFile* pFile, const CheckBox& check, KWndButton& box);
    static int  SaveCheck(KIniFile* pFile, const CheckBox& check, const KWndButton& box);
    // Filling the edit tells the page, which sends its numbers.
    static void LoadNumber(KIniFile* pFile, const Number& number, KWndEdit& edit);
    static int  SaveNumber(KIniFile* pFile, const Number& number, const KWndEdit& edit);
    // A changed edit above its cap is set back to it first, which sends the page's numbers again.
    static int  SendNumber(const Number& number, KWndEdit& edit);

    // A menu's answer that names an item (bit 15 clear): not the menu closed without a choice.
    static bool IsMenuItem(std::intptr_t lParam) { return (UiMenuSelectItem(lParam) & 0x8000) == 0; }
    // The box of the table that was clicked sends its setting with the box's new state; false
    // when the clicked window is none of the boxes.
    template <class Box>
    static bool ClickCheck(const CheckBox* pChecks, Box* pBoxes, int nCount, std::uintptr_t wParam)
    {
        for (int i = 0; i < nCount; ++i)
        {
            if (wParam != reinterpret_cast<std::uintptr_t>(&pBoxes[i]))
                continue;
            if (pChecks[i].nSetting != kNoSetting)
                Setting(pChecks[i].nSetting, pBoxes[i].IsButtonChecked() ? 1 : 0);
            return true;
        }
        return false;
    }

    // Runs of a page's tables, first to last inclusive, in the tables' order.
    template <class Box>
    static void LoadChecks(KIniFile* pFile, const CheckBox* pChecks, Box* pBoxes, int nFirst, int nLast)
    {
        for (int i = nFirst; i <= nLast; ++i)
            LoadCheck(pFile, pChecks[i], pBoxes[i]);
    }
    // A click from one of the boxes sends its setting with the box's state; false when the button
    // is none of them.
    template <class Box>
    static bool ClickCheck(std::uintptr_t wParam, const CheckBox* pChecks, const Box* pBoxes, int nCount)
    {
        for (int i = 0; i < nCount; ++i)
        {
            if (wParam != reinterpret_cast<std::uintptr_t>(&pBoxes[i]))
                continue;
            if (pChecks[i].nSetting != kNoSetting)
                Setting(pChecks[i].nSetting, pBoxes[i].IsButtonChecked());
            return true;
        }
        return false;
    }
    template <class Box>
    static int SaveChecks(KIniFile* pFile, const CheckBox* pChecks, const Box* pBoxes, int nFirst, int nLast)
    {
        int nResult = 1;
        for (int i = nFirst; i <= nLast; ++i)
            nResult &= SaveCheck(pFile, pChecks[i], pBoxes[i]);
        return nResult;
    }

    // The menu of the choices at the control, in one column or more; the choice comes back to
    // the page as UIMSG_MENU_SELECT with the owner value.
    void OpenChoiceMenu(KWndWindow& at, int nOwner, const char* const* ppszItems, int nCount, int nColumns = 0);

    KWndLabeledButton m_SyncBtn;
};
