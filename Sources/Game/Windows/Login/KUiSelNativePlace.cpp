/*
 * Lets the player pick a home town from a list read from a settings file and passes its id to the
 * new-role window. Each opening runs FillList, which rebuilds the m_pPlaces array, hands it to the
 * list control and selects an entry. Every change of selection then goes through ShowSelected,
 * which updates picture and description from the same array. The array belongs to this window, so
 * the list must be detached from it before it is freed. Cancelling destroys the window and returns
 * to the login window.
 */
#include "KUiSelNativePlace.h"

#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "EncodedText.h"
#include "KIniFile.h"
#include "KLogin.h"
#include "KUiNewPlayer.h"
#include "LoginScreenHooks.h"
#include "RoleScreens.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"

namespace
{
const char kLayoutFile[] = "UiSelNativePlace.ini";
const char kPlaceListFile[] = "\\Settings\\NativePlaceList.ini";
}

KUiSelNativePlace* KUiSelNativePlace::m_pSelf = nullptr;

KUiSelNativePlace::KUiSelNativePlace() : m_pPlaces(nullptr), m_nPlaceCount(0), m_szLoginBg()
{
}

KUiSelNativePlace::~KUiSelNativePlace()
{
    // The list was given a pointer into m_pPlaces, so it is emptied before the array goes away.
    // FillList keeps to the same order.
    m_List.SetContent(nullptr, 0, 0, 0);
    delete[] m_pPlaces;
    if (m_pSelf == this)
        m_pSelf = nullptr;
}

KUiSelNativePlace* KUiSelNativePlace::OpenWindow(int nHomeTown)
{
    if (!m_pSelf)
    {
        m_pSelf = new KUiSelNativePlace;
        m_pSelf->Initialize();
    }
    m_pSelf->FillList(nHomeTown);
    UiPlaySoundByIndex(1);
    g_SetLoginBackground(m_pSelf->m_szLoginBg);
    m_pSelf->Show();
    return m_pSelf;
}

void KUiSelNativePlace::CloseWindow(bool bDestroy)
{
    if (!m_pSelf)
        return;
    if (!bDestroy)
    {
        m_pSelf->Hide();
        return;
    }
    m_pSelf->Destroy();
    m_pSelf = nullptr;
}

KUiSelNativePlace* KUiSelNativePlace::GetIfVisible()
{
    return m_pSelf && m_pSelf->IsVisible() ? m_pSelf : nullptr;
}

void KUiSelNativePlace::Initialize()
{
    AddChild(&m_List);
    AddChild(&m_PlaceImg);
    AddChild(&m_Ok);
    AddChild(&m_Cancel);
    AddChild(&m_PlaceDesc);
    LoadScheme();
    g_AddTopWindow(this, WL_TOPMOST);
}

void KUiSelNativePlace::LoadScheme()
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(&ini, kLayoutFile, "Main", 180, 225))
        return;
    Init(&ini, "Main");
    ini.GetString("Main", "LoginBg", "", m_szLoginBg, sizeof m_szLoginBg);
    m_List.Init(&ini, "List");
    m_PlaceImg.Init(&ini, "PlaceImg");
    m_Ok.Init(&ini, "OK");
    m_Cancel.Init(&ini, "Cancel");
    m_PlaceDesc.Init(&ini, "PlaceDescText");
}

void KUiSelNativePlace::Refresh()
{
    ShowSelected();
}

// Returns null for an index outside the array, which covers an empty list and a selection of -1.
// The pointer is good only until the next FillList.
const KNativePlace* KUiSelNativePlace::GetPlace(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nPlaceCount ? &m_pPlaces[nIndex] : nullptr;
}

void KUiSelNativePlace::FillList(int nHomeTown)
{
    m_List.SetContent(nullptr, 0, 0, 0);
    delete[] m_pPlaces;
    m_pPlaces = nullptr;
    m_nPlaceCount = 0;

    KIniFile ini;
    int nCount = 0;
    if (ini.Load(kPlaceListFile))
        ini.GetInteger("List", "Count", 0, &nCount);
    // A missing file, a count of zero or less and a failed allocation all leave m_pPlaces null, so
    // the loop is skipped and the list stays empty.
    if (nCount > 0)
        m_pPlaces = new (std::nothrow) KNativePlace[nCount];
    for (int i = 0; m_pPlaces && i < nCount; ++i)
    {
        // Entries are packed, as the slot follows m_nPlaceCount and not i. With a Count of 3 and
        // no Img in section 1, section 2 lands in slot 1 and two places remain. The memset clears
        // what the rejected section had already written there.
        KNativePlace& place = m_pPlaces[m_nPlaceCount];
        std::memset(&place, 0, sizeof place);
        char szSection[16];
        std::snprintf(szSection, sizeof szSection, "%d", i);
        int nId = 0;
        char szId[16];
        // Id is read as a string first because the integer read further down defaults to 0, which
        // could not be told from a real id of 0.
        if (!ini.GetString(szSection, "Id", "", szId, sizeof szId) ||
            !ini.GetString(szSection, "Name", "", place.szName, sizeof place.szName) ||
            !ini.GetString(szSection, "Img", "", place.szImage, sizeof place.szImage))
            continue;
        ini.GetInteger(szSection, "Id", 0, &nId);
        place.nId = static_cast<short>(nId);
        char szDesc[320];
        ini.GetString(szSection, "Desc", "", szDesc, sizeof szDesc);
        int nPlain = 0;
        const int nLength = TEncodeText(reinterpret_cast<unsigned char*>(szDesc),
                                        static_cast<int>(std::strlen(szDesc)), &nPlain);
        // A description too long once encoded is left out whole, not cut, and nDescLen keeps the 0
        // from the memset.
        if (nLength > 0 && nLength < static_cast<int>(sizeof place.szDesc))
        {
            std::memcpy(place.szDesc, szDesc, nLength);
            place.nDescLen = static_cast<short>(nLength);
        }
        ++m_nPlaceCount;
    }
    m_List.SetContent(m_pPlaces, m_nPlaceCount, sizeof(KNativePlace), offsetof(KNativePlace, szName));
    int nSelect = 0;
    // Without a match the first entry is selected. If an id occurs twice, the later entry wins.
    for (int i = 0; i < m_nPlaceCount; ++i)
        if (m_pPlaces[i].nId == nHomeTown)
            nSelect = i;
    if (m_nPlaceCount)
        m_List.SetCurSel(nSelect);
    ShowSelected();
}

void KUiSelNativePlace::ShowSelected()
{
    const KNativePlace* pPlace = GetPlace(m_List.GetCurSel());
    if (!pPlace)
    {
        m_PlaceImg.ClearImage();
        m_PlaceDesc.Clear();
        return;
    }
    m_PlaceImg.SetImage(IMAGE_TYPE_SPRITE, pPlace->szImage, false);
    m_PlaceDesc.SetText(pPlace->szDesc, pPlace->nDescLen);
}

// The chosen home town goes with the new role.
void KUiSelNativePlace::OnOk()
{
    const KNativePlace* pPlace = GetPlace(m_List.GetCurSel());
    if (!pPlace)
        return;
    KUiNewPlayer::OpenWindow(pPlace->nId);
    Hide();
}

void KUiSelNativePlace::OnCancel()
{
    // This destroys the object, so no member may be touched from here on; the two calls below work
    // on globals.
    CloseWindow(true);
    g_Login.ReturnToIdle();
    g_OpenLoginWindow();
}

void KUiSelNativePlace::MoveSelection(int nStep)
{
    if (!m_nPlaceCount)
        return;
    const int nCurrent = m_List.GetCurSel();
    // With nothing selected, either direction goes to the first entry. The ends stop the movement
    // and do not wrap: from index 2 of 3 places, a step down gives 3 and is ignored.
    int nNext = nCurrent < 0 ? 0 : nCurrent + nStep;
    if (nNext < 0 || nNext >= m_nPlaceCount)
        return;
    m_List.SetCurSel(nNext);
    ShowSelected();
}

// Enter, a double click and m_Ok all lead to OnOk. The branches that call OnCancel must return
// without reaching the base class, because the object has been destroyed by then.
int KUiSelNativePlace::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Ok))
            OnOk();
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Cancel))
            OnCancel();
        return 1;
    case UIMSG_LIST_SEL_CHANGE:
        ShowSelected();
        return 1;
    case UIMSG_LIST_ITEM_DBLCLK:
        OnOk();
        return 1;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN)
            OnOk();
        else if (wParam == VK_ESCAPE)
            OnCancel();
        else if (wParam == VK_UP || wParam == VK_DOWN)
            MoveSelection(wParam == VK_UP ? -1 : 1);
        else
            break;
        return 1;
    default:
        break;
    }
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}
