/*
 * Runs the detailed help window: an index of topics on one side of the data flow, the text of the
 * chosen topic on the other. Initialize links the lists to their scroll bars, loads the layout and
 * reads the topic table once for each new instance. A selection change in the index reaches
 * ShowTopic, which loads the topic's text or opens the picture window KUiHelper. Arrow keys move
 * the selection, and the picture buttons hide this window and hand over to KUiHelper.
 */
#include "KUiHelper2.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "KIniFile.h"
#include "KUiHelper.h"
#include "KUiSession.h"
#include "RoleScreens.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"

namespace
{
KUiHelper2* s_pSelf = nullptr;

const char kTopicFile[] = "DetailHelper.ini";
}

KUiHelper2::KUiHelper2() : m_nTopicCount(0), m_Topics()
{
}

KUiHelper2::~KUiHelper2()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiHelper2* KUiHelper2::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiHelper2;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    UiPlaySoundByIndex(0);
    s_pSelf->BringToTop();
    s_pSelf->Show();
    return s_pSelf;
}

void KUiHelper2::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiHelper2* KUiHelper2::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiHelper2::Initialize()
{
    AddChild(&m_BtnClose);
    AddChild(&m_BtnPic);
    AddChild(&m_BtnKeyboard);
    AddChild(&m_BtnWuxing);
    AddChild(&m_IndexList);
    AddChild(&m_IndexScroll);
    // The link covers only list to bar; movement of the bar comes back as UIMSG_SCROLL_POS and is
    // passed to the list in WndProc.
    m_IndexList.SetScrollbar(&m_IndexScroll);
    AddChild(&m_MessageList);
    AddChild(&m_MessageScroll);
    m_MessageList.SetScrollbar(&m_MessageScroll);
    LoadLayout();
    ReadTopics();
    g_AddTopWindow(this, WL_NORMAL);
}

void KUiHelper2::LoadLayout()
{
    KIniFile ini;
    if (!g_LoadSchemeFile(&ini, "UiHelper2.ini"))
        return;
    Init(&ini, "Main");
    m_BtnClose.Init(&ini, "BtnClose");
    m_BtnPic.Init(&ini, "BtnPic");
    m_BtnKeyboard.Init(&ini, "BtnKeyboard");
    m_BtnWuxing.Init(&ini, "BtnWuxing");
    m_IndexList.Init(&ini, "IndexList");
    m_IndexScroll.Init(&ini, "IndexScroll");
    m_MessageScroll.Init(&ini, "MessageScroll");
    m_MessageList.Init(&ini, "MessageList");
}

// A count beyond the table reads only the table's topics.
void KUiHelper2::ReadTopics()
{
    KIniFile ini;
    // Without the file the count stays 0 from the constructor, and the window opens with an empty
    // index.
    if (!g_LoadSchemeFile(&ini, kTopicFile))
        return;
    int nCount = 0;
    ini.GetInteger("List", "Count", 0, &nCount);
    if (nCount < 0)
        nCount = 0;
    if (nCount > HELPER_TOPIC_COUNT)
        nCount = HELPER_TOPIC_COUNT;
    char szKey[32];
    // Topics are numbered from 0, so the first one is read from "0_Name", "0_Ini" and
    // "0_IniSection". A missing key leaves that field empty.
    for (int i = 0; i < nCount; ++i)
    {
        KHelperTopic& topic = m_Topics[i];
        std::snprintf(szKey, sizeof szKey, "%d_Name", i);
        ini.GetString("List", szKey, "", topic.szName, sizeof topic.szName);
        std::snprintf(szKey, sizeof szKey, "%d_Ini", i);
        ini.GetString("List", szKey, "", topic.szIni, sizeof topic.szIni);
        std::snprintf(szKey, sizeof szKey, "%d_IniSection", i);
        ini.GetString("List", szKey, "", topic.szSection, sizeof topic.szSection);
    }
    // The list is given the table with the size of one entry; szName is the first field of
    // KHelperTopic, so each entry begins with its index text.
    m_IndexList.SetContent(m_Topics, nCount, sizeof(KHelperTopic), 0);
    m_nTopicCount = nCount;
}

void KUiHelper2::ClearIndex()
{
    // The entries stay in m_Topics, but with a count of 0 ShowTopic and MoveSelection no longer
    // reach them.
    m_IndexList.SetContent(nullptr, 0, 0, 0);
    m_nTopicCount = 0;
}

void KUiHelper2::ShowTopic(int nIndex)
{
    // A negative index means the first topic. With an empty index that 0 still fails the next
    // check, so nothing is read.
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex >= m_nTopicCount)
        return;
    const KHelperTopic& topic = m_Topics[nIndex];
    // A topic without an INI file stands for the help picture, and the one last selected in
    // KUiHelper comes up.
    if (!topic.szIni[0])
    {
        KUiHelper::OpenWindow(true);
        return;
    }
    KIniFile ini;
    if (!g_LoadSchemeFile(&ini, topic.szIni))
        return;
    m_MessageList.SetFirstShowLine(0);
    m_MessageScroll.SetScrollPos(0);
    m_MessageList.LoadFromIni(&ini, topic.szSection);
}

// Up from the first topic goes to the last, Down from the last to the first.
void KUiHelper2::MoveSelection(int nStep)
{
    if (m_nTopicCount <= 0)
        return;
    // With 10 topics, Up from 0 gives -1 and becomes 9, and Down from 9 gives 10 and becomes 0.
    int nNext = m_IndexList.GetCurSel() + nStep;
    if (nStep < 0 && nNext < 0)
        nNext = m_nTopicCount - 1;
    else if (nStep > 0 && nNext >= m_nTopicCount)
        nNext = 0;
    m_IndexList.SetCurSel(nNext);
    // The new selection may have scrolled the list, so the bar is set from the list's actual top
    // item.
    m_IndexScroll.SetScrollPos(m_IndexList.GetTopItemIndex());
}

void KUiHelper2::ShowPicture(int nPicture)
{
    Hide();
    // The picture is selected before the window opens, so that a newly made KUiHelper loads the
    // right image at once.
    if (nPicture == HELPER_KEYBOARD)
        KUiHelper::SelectKeyboard();
    else if (nPicture == HELPER_WUXING)
        KUiHelper::SelectWuxing();
    else
        KUiHelper::SelectGeneral();
    KUiHelper::OpenWindow(true);
}

int KUiHelper2::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // For control messages wParam is the sender's address; for WM_KEYDOWN it is a key code. The
    // pointer is therefore only compared, and must not be dereferenced.
    const KWndWindow* pFrom = reinterpret_cast<const KWndWindow*>(wParam);
    switch (uMsg)
    {
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN)
        {
            MoveSelection(wParam == VK_UP ? -1 : 1);
            return 1;
        }
        break;
    case UIMSG_LIST_SEL_CHANGE:
        if (pFrom == &m_IndexList)
        {
            ShowTopic(static_cast<int>(lParam));
            return 1;
        }
        break;
    case UIMSG_SCROLL_POS:
        if (pFrom == &m_IndexScroll)
            m_IndexList.SetTopItemIndex(static_cast<int>(lParam));
        else if (pFrom == &m_MessageScroll)
            m_MessageList.SetFirstShowLine(static_cast<int>(lParam));
        return 1;
    case UIMSG_BUTTON_CLICK:
        if (pFrom == &m_BtnClose)
            Hide();
        else if (pFrom == &m_BtnPic)
            ShowPicture(HELPER_GENERAL);
        else if (pFrom == &m_BtnKeyboard)
            ShowPicture(HELPER_KEYBOARD);
        else if (pFrom == &m_BtnWuxing)
            ShowPicture(HELPER_WUXING);
        return 1;
    default:
        break;
    }
    return KWndWindow::WndProc(uMsg, wParam, lParam);
}
