/*
 * Moves a setting between the three places that hold it: the control on screen, its key in the
 * settings file and the core. Loading a check box sets the box and tells the core directly, while
 * loading a number only fills the edit and leaves the sending to the page's answer to the change.
 * Saving reads the controls alone, so the file gets what the screen shows.
 */
#include "KUiAutoPlayPage.h"

#include "AppShells.h"
#include "Character/TextMenu.h"
#include "KIniFile.h"
#include "KWndButton.h"
#include "KWndEdit.h"
#include "iCoreShell.h"

const char KUiAutoPlayPage::kSection[] = "AutoPlay";

void KUiAutoPlayPage::LayoutPage(KIniFile* pIni)
{
    Init(pIni, "Page");
    m_SyncBtn.Init(pIni, "btn_SyncConfig");
}

int KUiAutoPlayPage::Setting(int nId, std::intptr_t nValue, int nIndex, int nExtra)
{
    // Without a core the value is dropped and 0 comes back, which a caller can't tell from a core
    // that answered 0.
    return g_pCoreShell ? g_pCoreShell->AutoPlaySetting(nId, nValue, nIndex, nExtra) : 0;
}

void KUiAutoPlayPage::OpenMenu(KWndWindow* pAt, int nOwner, const char* const* ppszItems, int nCount)
{
    int x = 0, y = 0;
    pAt->GetAbsolutePos(&x, &y);
    g_OpenTextMenu(this, nOwner, ppszItems, nCount, x, y, 1);
}

int KUiAutoPlayPage::ReadInt(KIniFile* pFile, const char* pszKey, int nDefault)
{
    int nValue = nDefault;
    pFile->GetInteger(kSection, pszKey, nDefault, &nValue);
    return nValue;
}

void KUiAutoPlayPage::ReadText(KIniFile* pFile, const char* pszKey, const char* pszDefault, char* pszOut, int nSize)
{
    pFile->GetString(kSection, pszKey, pszDefault, pszOut, nSize);
}

int KUiAutoPlayPage::WriteInt(KIniFile* pFile, const char* pszKey, int nValue)
{
    return pFile->WriteInteger5(kSection, pszKey, nValue);
}

int KUiAutoPlayPage::WriteText(KIniFile* pFile, const char* pszKey, const char* pszText)
{
    return pFile->WriteString5(kSection, pszKey, pszText);
}

void KUiAutoPlayPage::LoadCheck(KIniFile* pFile, const CheckBox& check, KWndButton& box)
{
    // A key of 5 gives 1, a key of 0 or -1 gives 0, so box and core see the same reduced value.
    const int bOn = ReadInt(pFile, check.pszKey, check.nDefault) > 0 ? 1 : 0;
    box.CheckButton(bOn);
    if (check.nSetting != kNoSetting)
        Setting(check.nSetting, bOn);
}

int KUiAutoPlayPage::SaveCheck(KIniFile* pFile, const CheckBox& check, const KWndButton& box)
{
    return WriteInt(pFile, check.pszKey, box.IsButtonChecked());
}

void KUiAutoPlayPage::LoadNumber(KIniFile* pFile, const Number& number, KWndEdit& edit)
{
    const int nValue = ReadInt(pFile, number.pszKey, number.nDefault);
    // Only the lower bound is applied here; kNoLeast is INT_MIN, so it raises nothing. The cap
    // waits for SendNumber.
    edit.SetIntText(nValue < number.nLeast ? number.nLeast : nValue);
}

int KUiAutoPlayPage::SaveNumber(KIniFile* pFile, const Number& number, const KWndEdit& edit)
{
    return WriteInt(pFile, number.pszKey, edit.GetIntNumber());
}

int KUiAutoPlayPage::SendNumber(const Number& number, KWndEdit& edit)
{
    int nValue = edit.GetIntNumber();
    // With a cap of 100, an edit of 150 is rewritten to 100 and 100 is sent. The pass that the
    // rewrite sets off finds 100, no longer above the cap, so it doesn't rewrite again.
    if (number.nCap && nValue > number.nCap)
    {
        nValue = number.nCap;
        edit.SetIntText(nValue);
    }
    Setting(number.nSetting, nValue);
    return nValue;
}

void KUiAutoPlayPage::OpenChoiceMenu(KWndWindow& at, int nOwner, const char* const* ppszItems, int nCount, int nColumns)
{
    int x = 0, y = 0;
    at.GetAbsolutePos(&x, &y);
    g_OpenTextMenu(this, nOwner, ppszItems, nCount, x, y, nColumns);
}
