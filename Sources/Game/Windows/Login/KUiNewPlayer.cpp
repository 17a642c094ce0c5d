/*
 * Runs the window in which a player chooses sex and series and types a name for a new role, then
 * asks the login object to create it. One instance exists at a time, and the choices gather in its
 * m_Info, which lasts while the window is merely hidden. Clicks and keys enter through WndProc and
 * change m_Info, after which ShowSeries or ShowSex redraws the previews from it. Tick animates
 * those previews. OnOk sends the role only after CheckName accepts the name, and OnCancel leads
 * back to the choice of home town.
 */
#include "KUiNewPlayer.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "CChatFilter.h"
#include "EncodedText.h"
#include "KIniFile.h"
#include "KRolePreviewButton.h"
#include "KUiSelNativePlace.h"
#include "LoginScreenHooks.h"
#include "RoleScreens.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"

namespace
{
const char kLayoutFile[] = "UiNewPlayer_NP.ini";
const char kWindowSection[] = "NewPlayer";
const char kForbidden[] = "!@#$%^&*()|?'{ },./;<>-";
// The name field holds 15 characters and its terminator.
const size_t kShortestName = 6, kLongestName = 15;
}

KUiNewPlayer* KUiNewPlayer::m_pSelf = nullptr;

KUiNewPlayer::KUiNewPlayer() : m_Info(), m_bPlayOnce(false), m_szLoginBg(), m_szPlayerImgPrefix(), m_SeriesInfo()
{
}

KUiNewPlayer::~KUiNewPlayer()
{
    if (m_pSelf == this)
        m_pSelf = nullptr;
}

KUiNewPlayer* KUiNewPlayer::OpenWindow(int nHomeTown)
{
    if (!m_pSelf)
    {
        m_pSelf = new KUiNewPlayer;
        m_pSelf->Initialize();
    }
    // The home town id travels in nLevel: it goes out with the create request, and OnOk and
    // OnCancel read it back to pass on to the next window.
    m_pSelf->m_Info.nLevel = static_cast<short>(nHomeTown);
    UiPlaySoundByIndex(1);
    // The series chosen at an earlier opening of the same instance is kept, but ShowSeries puts
    // the sex back to male.
    m_pSelf->ShowSeries();
    g_SetLoginBackground(m_pSelf->m_szLoginBg);
    m_pSelf->Show();
    return m_pSelf;
}

void KUiNewPlayer::CloseWindow(bool bDestroy)
{
    if (!m_pSelf)
        return;
    m_pSelf->Hide();
    if (!bDestroy)
        return;
    // The typed name is emptied only on the way to destruction; the plain hide above leaves the
    // text alone.
    m_pSelf->m_Name.SetText("", 0);
    m_pSelf->Destroy();
    m_pSelf = nullptr;
}

KUiNewPlayer* KUiNewPlayer::GetIfVisible()
{
    return m_pSelf && m_pSelf->IsVisible() ? m_pSelf : nullptr;
}

void KUiNewPlayer::Initialize()
{
    AddChild(&m_Container);
    AddChild(&m_Male);
    AddChild(&m_Female);
    AddChild(&m_Name);
    AddChild(&m_Ok);
    AddChild(&m_Cancel);
    AddChild(&m_PropertyShow);
    AddChild(&m_SeriesImg);
    for (KWndButton& button : m_Series)
        AddChild(&button);
    // Both loaders must come before ShowSex, which takes its sound path from the first and the
    // image prefix from the second.
    LoadSeries();
    LoadScheme();
    ShowSex();
    g_AddTopWindow(this, WL_TOPMOST);
}

void KUiNewPlayer::LoadScheme()
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(&ini, kLayoutFile, kWindowSection, 115, 180))
        return;
    Init(&ini, kWindowSection);
    ini.GetString(kWindowSection, "LoginBg", "", m_szLoginBg, sizeof m_szLoginBg);
    ini.GetString(kWindowSection, "PlayerImgPrefix", "", m_szPlayerImgPrefix, sizeof m_szPlayerImgPrefix);
    m_Male.Init(&ini, "Male");
    m_Female.Init(&ini, "Female");
    m_Name.Init(&ini, "Name");
    m_Ok.Init(&ini, "OK");
    m_Cancel.Init(&ini, "Cancel");
    m_Container.Init(&ini, "Container");
    m_PropertyShow.Init(&ini, "PropertyShow");
    m_SeriesImg.Init(&ini, "Series");
    for (int i = 0; i < 5; ++i)
        m_Series[i].Init(&ini, g_RoleSeriesSections[i]);
}

void KUiNewPlayer::LoadSeries()
{
    KIniFile ini;
    if (!ini.Load(ROLE_SERIES_FILE))
        return;
    for (int i = 0; i < 5; ++i)
    {
        SeriesInfo& info = m_SeriesInfo[i];
        const char* pszSection = g_RoleSeriesSections[i];
        ini.GetString(pszSection, "PropText", "", info.szProp, sizeof info.szProp);
        int nPlain = 0;
        // Encoding rewrites szProp in place, so the returned length, not the one strlen gave
        // before, is what ShowSeries later hands to SetText.
        info.nPropLen = TEncodeText(reinterpret_cast<unsigned char*>(info.szProp),
                                    static_cast<int>(std::strlen(info.szProp)), &nPlain);
        ini.GetString(pszSection, "SelSound_m", "", info.szSound[0], sizeof info.szSound[0]);
        ini.GetString(pszSection, "SelSound_f", "", info.szSound[1], sizeof info.szSound[1]);
        ini.GetString(pszSection, "SelSeries", "", info.szPicture, sizeof info.szPicture);
    }
}

namespace
{
// The callers use state 1 for the sex just chosen, 2 for the other one and 0 once the chosen
// preview has run through. If no sprite name can be built, the name is emptied so that SetImage
// never reads an unfilled buffer.
void ShowPreview(KWndButton& button, const char* pszPrefix, int nSeries, int nSex, int nState)
{
    char szName[256];
    if (!KRolePreviewButton::SpriteName(szName, sizeof szName, pszPrefix, nSeries, nSex, nState))
        szName[0] = 0;
    button.SetImage(IMAGE_TYPE_SPRITE, szName, false);
    button.SetFrame(0);
}
}

void KUiNewPlayer::PlaySelSound(int nSex)
{
    // The modulo keeps the index within the five entries whatever Series holds. A series with an
    // empty sound path stays silent.
    const char* pszSound = m_SeriesInfo[m_Info.Series % 5].szSound[nSex ? 1 : 0];
    if (pszSound[0])
        UiPlaySound(pszSound);
}

// Redraws both previews after a change of sex within one series. Setting m_bPlayOnce arms Tick to
// swap the chosen preview after one full run, and the focus returns to the name box so that typing
// can go on after a click.
void KUiNewPlayer::ShowSex()
{
    const bool bMale = m_Info.Sex == 0;
    ShowPreview(m_Male, m_szPlayerImgPrefix, m_Info.Series, 0, bMale ? 1 : 2);
    ShowPreview(m_Female, m_szPlayerImgPrefix, m_Info.Series, 1, bMale ? 2 : 1);
    m_Male.CheckButton(bMale);
    m_Female.CheckButton(!bMale);
    g_SetFocusWindow(&m_Name);
    m_bPlayOnce = true;
    PlaySelSound(m_Info.Sex);
}

// A new series starts over from the male role.
void KUiNewPlayer::ShowSeries()
{
    const int nSeries = m_Info.Series % 5;
    for (int i = 0; i < 5; ++i)
        m_Series[i].CheckButton(i == nSeries);
    m_SeriesImg.SetImage(IMAGE_TYPE_SPRITE, m_SeriesInfo[nSeries].szPicture, false);
    m_Info.Sex = 0;
    m_Male.CheckButton(true);
    ShowPreview(m_Male, m_szPlayerImgPrefix, nSeries, 0, 1);
    m_Female.CheckButton(false);
    ShowPreview(m_Female, m_szPlayerImgPrefix, nSeries, 1, 2);
    m_bPlayOnce = true;
    PlaySelSound(0);
    m_Male.Enable(true);
    m_Female.Enable(true);
    m_PropertyShow.SetText(m_SeriesInfo[nSeries].szProp, m_SeriesInfo[nSeries].nPropLen);
    g_SetFocusWindow(&m_Name);
}

void KUiNewPlayer::SetSex(int nSex)
{
    m_Info.Sex = nSex ? 1 : 0;
    ShowSex();
}

void KUiNewPlayer::SetSeries(int nSeries)
{
    // An index out of range is dropped and the present choice stays, since it would otherwise be
    // cut to an unsigned char and stored.
    if (nSeries < 0 || nSeries >= 5)
        return;
    m_Info.Series = static_cast<unsigned char>(nSeries);
    ShowSeries();
}

void KUiNewPlayer::Tick()
{
    // Both previews are stepped before the test, because calling NextFrame inside the condition
    // would freeze the one not chosen. When the chosen preview wraps it goes from state 1 to state
    // 0, just once, as the flag is then cleared.
    const int bMaleWrapped = m_Male.NextFrame();
    const int bFemaleWrapped = m_Female.NextFrame();
    if (m_bPlayOnce && (m_Info.Sex ? bFemaleWrapped : bMaleWrapped))
    {
        ShowPreview(m_Info.Sex ? m_Female : m_Male, m_szPlayerImgPrefix, m_Info.Series, m_Info.Sex, 0);
        m_bPlayOnce = false;
    }
    KWndShowAnimate::Tick();
}

// The first failing check decides the answer. "ab c" gives 46 for its space although it is also
// too short, and a short name that the filter rejects gives 17 rather than 18.
int KUiNewPlayer::CheckName(const char* pszName)
{
    if (!pszName)
        return 18;
    if (std::strpbrk(pszName, kForbidden))
        return 46;
    for (const char* p = pszName; *p; ++p)
    {
        // Without the unsigned cast, bytes from 128 up would be negative where char is signed, and
        // the test against 32 would refuse letters of an eight-bit character set.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c <= 32 || c == 127 || c == 128)
            return 17;
    }
    if (!g_ChatFilter.CheckText(pszName))
        return 17;
    // The length is counted in bytes: 6 and 15 pass, 5 and 16 are refused.
    const size_t nLength = std::strlen(pszName);
    if (nLength < kShortestName || nLength > kLongestName)
        return 18;
    return 0;
}

void KUiNewPlayer::OnOk()
{
    Sleep(2);
    // A name longer than the field is read whole, so that it counts as too long.
    char szName[64] = {};
    m_Name.GetText(szName, sizeof szName, false);
    const int nHomeTown = m_Info.nLevel;
    const int nRefusal = CheckName(szName);
    if (nRefusal)
    {
        Hide();
        g_OpenConnectInfo(nRefusal, CONNECT_END_NEW_ROLE, nHomeTown);
        return;
    }
    // The field is zeroed first because the memcpy leaves out the terminator. CheckName has
    // already limited the copy to 15 bytes.
    std::memset(m_Info.Name, 0, sizeof m_Info.Name);
    std::memcpy(m_Info.Name, szName, std::strlen(szName));
    g_Login.SendCreateRole(&m_Info);
    g_OpenConnectInfo(8, LOGIN_STATUS_IN_GAME, nHomeTown);
    Hide();
}

void KUiNewPlayer::OnCancel()
{
    Hide();
    KUiSelNativePlace::OpenWindow(m_Info.nLevel);
}

// Buttons are recognised by the address in wParam, and a click counts as handled even if no button
// matches. Keys other than Enter and Esc go on to the base class.
int KUiNewPlayer::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
    {
        KWndWindow* pButton = reinterpret_cast<KWndWindow*>(wParam);
        if (pButton == &m_Male || pButton == &m_Female)
        {
            UiPlaySoundByIndex(4);
            SetSex(pButton == &m_Female);
        }
        else if (pButton == &m_Ok)
            OnOk();
        else if (pButton == &m_Cancel)
            OnCancel();
        else
            for (int i = 0; i < 5; ++i)
                if (pButton == &m_Series[i])
                {
                    m_Info.Series = static_cast<unsigned char>(i);
                    UiPlaySoundByIndex(4);
                    ShowSeries();
                }
        return 1;
    }
    case UIMSG_EDIT_SPECIAL_KEY:
    case WM_KEYDOWN:
    {
        // The name box hands on its Enter and Esc with the key in lParam.
        const std::intptr_t nKey = uMsg == WM_KEYDOWN ? static_cast<std::intptr_t>(wParam) : lParam;
        if (nKey == VK_RETURN)
            OnOk();
        else if (nKey == VK_ESCAPE)
            OnCancel();
        else
            break;
        return 1;
    }
    default:
        break;
    }
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}
