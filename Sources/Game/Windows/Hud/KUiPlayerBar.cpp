/*
 * Runs the player's main bar: the quick-use and skill boxes, the buttons, and the chat input with
 * its targets. The core's data is pulled by Refresh on opening and by Tick in the game, while
 * notifications change single boxes. A typed line goes through SendInput, which works out the
 * target, applies the filters and then queues a channel message or sends a private one. Channels
 * and recent whisper partners share one index: channels first, partners after them. The static
 * functions are entries for the hooks and do nothing useful while there is no bar.
 */
#include "KUiPlayerBar.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Activity/KUiBXHTongHop.h"
#include "AppShells.h"
#include "BlackList.h"
#include "CChatFilter.h"
#include "Chat/ChatPackets.h"
#include "CoreOperations.h"
#include "EncodedText.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "HeldSkill.h"
#include "KIniFile.h"
#include "KLogin.h"
#include "KUiChatPhrase.h"
#include "Chat/KUiFaceSelector.h"
#include "KUiObject.h"
#include "KUiSceneInfo.h"
#include "KUiSession.h"
#include "PlayerSheetRecords.h"
#include "PopupMenu.h"
#include "RoleScreens.h"
#include "SysMsgHooks.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiHotKeys.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiObjectServices.h"
#include "UiScript.h"
#include "UiScriptHooks.h"
#include "UiShell.h"
#include "UiShellWindows.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiPlayerBar* KUiPlayerBar::s_pSelf = nullptr;
// While this is set, Tick makes the m_HoatDong button blink. The first click on the button clears
// it.
unsigned char g_bHoatDongBlink = 1;

namespace
{
const char kLayout[] = "UiPlayerBar-HRZN.ini";
const char kLayout800[] = "UiPlayerBar-800-HRZN.ini";
const char kPlayerSection[] = "Player";
const char kSkillSection[] = "PlayerImmediaSkill";
const int kChannelMenu = 1;
const int kPhraseMenu = 2;
const int kNearbyKind = 5;
const int kGameMasterKind = 6;
const int kGameMasterCamp = 6;
const int kUiSoundItem = 3;
const int kVetoLineSize = 1024;
const auto kSkillAlreadyPlaced = KTcvn3Text(u8"Khung phím tắt đã có kỹ năng này!");
const auto kSkillNotMovable = KTcvn3Text(u8"Không thể lấy kỹ năng này ra!");
const auto kFiltered = KTcvn3Text(u8"Xin lưu ý khi sử dụng từ ngữ trong giao tiếp!");
const auto kQueueFull = KTcvn3Text(u8"Không thể sử dụng thiên lý truyền âm liên tục, xin Bạn phải vận khí trước");
const auto kDelayed = KTcvn3Text(u8"Tin nhắn sẽ được gửi đi sau %d giây");

bool CtrlHeld()
{
    // A negative key state has its top bit set, which means the key is down.
    return g_pfnWndKeyState && g_pfnWndKeyState(VK_CONTROL) < 0;
}

void ShowChatSystemText(const char* pszText)
{
    // The length passed on counts the closing zero byte.
    if (g_SysMsgHooks.pfnShowChatSystemText)
        g_SysMsgHooks.pfnShowChatSystemText(pszText, static_cast<int>(std::strlen(pszText)) + 1);
}

void ShowSystemMessage(const char* pszText)
{
    ShowChatSystemText(pszText);
}

void CopyName(char* pszOut, const char* pszName)
{
    // pszOut must hold NAME_SIZE bytes. A longer name is cut and a null one becomes empty.
    std::snprintf(pszOut, KUiPlayerBar::NAME_SIZE, "%s", pszName ? pszName : "");
}

std::string ChannelName(int nIndex)
{
    char szName[64] = {};
    if (g_UiScriptHooks.pfnGetChannelName)
        g_UiScriptHooks.pfnGetChannelName(nIndex, szName);
    // The name is ended here whatever the hook wrote. Without a hook the result is an empty
    // string.
    szName[sizeof szName - 1] = 0;
    return szName;
}

int ChannelId(int nIndex)
{
    // -1 stands for no channel, and the senders stop on it.
    return g_UiScriptHooks.pfnGetChannelId ? g_UiScriptHooks.pfnGetChannelId(nIndex) : -1;
}

bool IsChannelKind(int nIndex, int nKind)
{
    return g_UiScriptHooks.pfnIsChannelKind && g_UiScriptHooks.pfnIsChannelKind(nIndex, nKind);
}

// False when the chat centre refuses.
bool SetChannelOpen(int nIndex, bool bOpen)
{
    return g_UiScriptHooks.pfnSetChannelOpen && g_UiScriptHooks.pfnSetChannelOpen(nIndex, bOpen ? 1 : 0);
}

// The veto line for the add-in windows: the target and the message as script string literals, so
// that no text can end the line's strings and become script of its own.
int PassesVeto(const char* pszFunction, const char* pszTarget, const char* pszText, int nLength)
{
    const std::string line = std::string(pszFunction) + "(" + g_ScriptString(pszTarget) + ", " +
                             g_ScriptString(std::string(pszText, static_cast<size_t>(nLength)).c_str()) + ")";
    const std::string cut = line.substr(0, kVetoLineSize - 1);
    // A non-zero answer lets the message through. The text is taken by its length, so the caller
    // need not end it with a zero byte.
    return g_UiSession.SendToEventWindows(cut.c_str()) != 0;
}

// The channel button shows an inline picture: its code byte and the 16-bit picture number.
void ShowPicture(KWndPureTextBtn* pButton, unsigned short wPicture)
{
    // The low byte goes first: picture 0x0102 becomes the bytes 6, 2, 1. The length of 3 is given
    // outright because a picture byte may be 0.
    const char szPicture[3] = {6, static_cast<char>(wPicture & 0xFF), static_cast<char>(wPicture >> 8)};
    pButton->SetText(szPicture, 3);
}

bool ContainsBytes(const char* pszText, const char* pszPart, int nPartLen)
{
    // An empty part counts as not found. SendInput depends on it to drop a link that has no text.
    if (nPartLen <= 0)
        return false;
    const int nLength = static_cast<int>(std::strlen(pszText));
    for (int i = 0; i + nPartLen <= nLength; ++i)
        if (std::memcmp(pszText + i, pszPart, static_cast<size_t>(nPartLen)) == 0)
            return true;
    return false;
}
}

// The player bar's window --------------------------------------------------------------------------

KUiPlayerBar::KUiPlayerBar()
    : m_uLastFullAttribute(0), m_nBlinkCount(0), m_uLastCommandTime(0), m_anExperience(), m_uNormalInputBkColor(0),
      m_uNoSpeakBkColor(0), m_nCurrentChannel(-1), m_szRecentNames(), m_nRecentCount(0), m_szOwnName(),
      m_szHistory(), m_HistoryLinks(), m_nHistoryWrite(0), m_nHistoryOffset(0), m_PendingLink()
{
}

KUiPlayerBar::~KUiPlayerBar()
{
    // Only the current bar clears the shared pointer, so the end of an older object cannot take a
    // newer one away.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiPlayerBar* KUiPlayerBar::OpenWindow()
{
    // Runs on each opening, before the bar exists, because the channel list the bar works with
    // comes from the chat hooks.
    UiOpenWindow(UIW_CHAT_CENTRE, false);
    if (!s_pSelf)
    {
        s_pSelf = new KUiPlayerBar;
        s_pSelf->Initialize();
    }
    s_pSelf->Refresh();
    s_pSelf->Show();
    // With -1 as the choice, the next PaintWindow picks channel 0. The recent partners are dropped
    // as well, so they do not carry over from one stay in the world to the next.
    s_pSelf->m_nCurrentChannel = -1;
    std::memset(s_pSelf->m_szRecentNames, 0, sizeof s_pSelf->m_szRecentNames);
    s_pSelf->m_nRecentCount = 0;
    return s_pSelf;
}

void KUiPlayerBar::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    // Typed lines and their links are forgotten on hiding as well as on destruction.
    s_pSelf->ClearHistory();
    if (bDestroy)
    {
        s_pSelf->Destroy();
        s_pSelf->Hide();
        s_pSelf = nullptr;
    }
    else
    {
        s_pSelf->Hide();
    }
}

KUiPlayerBar* KUiPlayerBar::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

// Runs once for each bar object: it adds the children, binds the boxes to their core containers
// and loads the layout. A later scheme change goes through ApplyLayout alone, so children are not
// added twice.
void KUiPlayerBar::Initialize()
{
    m_nBlinkCount = 0;
    m_uLastCommandTime = 0;
    AddChild(&m_Face);
    AddChild(&m_Options);
    AddChild(&m_Friend);
    AddChild(&m_InputBack);
    AddChild(&m_BgChat);
    AddChild(&m_DateTime);
    for (int i = 0; i < IMMEDIA_COUNT; ++i)
    {
        m_Items[i].SetObjectGenre(UOG_ITEM);
        m_Items[i].Clear();
        // The index is the column the core knows the box by, and KImmediaItem uses it for its
        // label and count.
        m_Items[i].SetIndex(i);
        AddChild(&m_Items[i]);
        m_Items[i].SetContainerId(UOC_QUICKBAR);
    }
    for (KWndObjectBox& box : m_SkillBoxes)
    {
        AddChild(&box);
        box.SetContainerId(UOC_HAND_SKILLS);
    }
    for (KWndWindow* pChild : std::initializer_list<KWndWindow*>{
             &m_ToolsMiniBar, &m_Icoin, &m_UnlockBtn, &m_SendBtn, &m_Input, &m_ChannelBtn, &m_OpenChannelBtn, &m_Market,
             &m_MarketOnline, &m_HoatDong, &m_CanLagTauClone, &m_TapTrungClone, &m_MsgPing, &m_TrieuTapDongHanh,
             &m_AutoBtn})
        AddChild(pChild);
    KIniFile ini;
    // With no layout file the skill boxes still have picking and dropping turned off, which
    // ApplyLayout would otherwise do.
    if (g_LoadSchemeFile(&ini, g_IsScreen800x600() ? kLayout800 : kLayout))
        ApplyLayout(&ini);
    else
        for (KWndObjectBox& box : m_SkillBoxes)
            box.EnablePickPut(false);
    g_AddTopWindow(this, WL_BOTTOM);
}

void KUiPlayerBar::LoadScheme(const char* pszScheme)
{
    if (!s_pSelf || !pszScheme)
        return;
    char szPath[260];
    std::snprintf(szPath, sizeof szPath, "%s\\%s", pszScheme, g_IsScreen800x600() ? kLayout800 : kLayout);
    KIniFile ini;
    // A scheme without this file leaves the bar as it is.
    if (ini.Load(szPath))
        s_pSelf->ApplyLayout(&ini);
}

// Finds a control by its layout section and returns null for an unknown name. The quick-use boxes
// are not listed; ApplyLayout builds their section names itself.
KWndWindow* KUiPlayerBar::GetControl(const char* pszSection)
{
    struct Named
    {
        const char* pszName;
        KWndWindow* pWnd;
    };
    const Named kControls[] = {
        {"Face", &m_Face}, {"Options", &m_Options}, {"Friend", &m_Friend}, {"InputBack", &m_InputBack},
        {"BG_Chat", &m_BgChat}, {"DateTime", &m_DateTime}, {"ImediaLeftSkill", &m_SkillBoxes[0]},
        {"ImediaRightSkill", &m_SkillBoxes[1]}, {"ToolsMiniBar", &m_ToolsMiniBar}, {"Icoin", &m_Icoin},
        {"UnlockBtn", &m_UnlockBtn}, {"SendBtn", &m_SendBtn}, {"InputEdit", &m_Input}, {"ChannelBtn", &m_ChannelBtn},
        {"OpenChannelBtn", &m_OpenChannelBtn}, {"Market", &m_Market}, {"MarketOnline", &m_MarketOnline},
        {"HoatDong", &m_HoatDong}, {"CanLagTauClone", &m_CanLagTauClone}, {"TapTrungClone", &m_TapTrungClone},
        {"MsgPing", &m_MsgPing}, {"TrieuTapDongHanh", &m_TrieuTapDongHanh}, {"AutoBtn", &m_AutoBtn},
    };
    for (const Named& control : kControls)
        if (std::strcmp(control.pszName, pszSection) == 0)
            return control.pWnd;
    return nullptr;
}

void KUiPlayerBar::ApplyLayout(KIniFile* pIni)
{
    Init(pIni, "Main");
    // Each name here must also be in GetControl's table, because the result is used below without
    // a test. "InputEdit" is left out since it is loaded separately further down.
    const char* const kSections[] = {"Face", "Options", "Friend", "InputBack", "BG_Chat", "DateTime",
                                     "ImediaLeftSkill", "ImediaRightSkill", "ToolsMiniBar", "Icoin", "UnlockBtn",
                                     "SendBtn", "ChannelBtn", "OpenChannelBtn", "Market", "MarketOnline",
                                     "HoatDong", "CanLagTauClone", "TapTrungClone", "MsgPing", "TrieuTapDongHanh",
                                     "AutoBtn"};
    for (const char* pszSection : kSections)
        GetControl(pszSection)->Init(pIni, pszSection);
    for (int i = 0; i < IMMEDIA_COUNT; ++i)
    {
        char szSection[16];
        // Gives "Item_0" for the first box and so on. The settings file uses the same names as
        // keys, in a section of its own.
        std::snprintf(szSection, sizeof szSection, "Item_%d", i);
        m_Items[i].Init(pIni, szSection);
        m_Items[i].SetIndex(i);
    }
    // Has to follow the loop over the sections, since it reads the sizes and the first button's
    // position that Init has just set.
    LayOutActionButtons(pIni);
    for (KWndObjectBox& box : m_SkillBoxes)
        box.EnablePickPut(false);
    m_Input.Init(pIni, "InputEdit");
    char szColor[32];
    pIni->GetString("InputEdit", "FocusNoCanBKColor", "0,0,0", szColor, sizeof szColor);
    int nAlpha = 128;
    pIni->GetInteger("InputEdit", "FocusNoCanBKColorAlpha", 128, &nAlpha);
    // Kept for a background of an input whose channel cannot be spoken in; nothing shows it yet.
    m_uNoSpeakBkColor = g_LevelledColor(szColor, nAlpha);
}

// Arranges the five action buttons in rows and columns when the layout has an "ActionButtonGrid"
// section; without it they stay where their own sections put them. The order in the array is the
// order in the grid, filled row by row.
void KUiPlayerBar::LayOutActionButtons(KIniFile* pIni)
{
    const char kGrid[] = "ActionButtonGrid";
    if (!pIni->IsSectionExist(kGrid))
        return;
    KWndWindow* const apButtons[5] = {&m_AutoBtn, &m_CanLagTauClone, &m_TapTrungClone, &m_MsgPing, &m_TrieuTapDongHanh};
    int nRows = 5, nColumns = 1;
    pIni->GetInteger(kGrid, "Rows", 5, &nRows);
    pIni->GetInteger(kGrid, "Columns", 1, &nColumns);
    // The grid must have room for all five buttons. The product is computed in 64 bits so that
    // large numbers cannot overflow and pass or fail by accident.
    if (nRows <= 0 || nColumns <= 0 || static_cast<long long>(nRows) * nColumns < 5)
        return;
    int x0 = 0, y0 = 0;
    apButtons[0]->GetPosition(&x0, &y0);
    int nStartX = x0, nStartY = y0, nGapX = 0, nGapY = 0;
    // Without a start position the grid begins where the first button already stands.
    pIni->GetInteger(kGrid, "StartX", x0, &nStartX);
    pIni->GetInteger(kGrid, "StartY", y0, &nStartY);
    pIni->GetInteger(kGrid, "GapX", 0, &nGapX);
    pIni->GetInteger(kGrid, "GapY", 0, &nGapY);
    // Negative gaps become 0, so cells cannot overlap, and the upper limit keeps the sums below
    // small.
    auto clampGap = [](int n) { return n < 0 ? 0 : (n > 32767 ? 32767 : n); };
    nGapX = clampGap(nGapX);
    nGapY = clampGap(nGapY);
    int nCellWidth = 0, nCellHeight = 0;
    // The largest width and the largest height of the five make the cell, so buttons of different
    // sizes still line up.
    for (KWndWindow* pButton : apButtons)
    {
        int w = 0, h = 0;
        pButton->GetSize(&w, &h);
        nCellWidth = w > nCellWidth ? w : nCellWidth;
        nCellHeight = h > nCellHeight ? h : nCellHeight;
    }
    // With 2 columns, button 3 falls in column 3 % 2 = 1 and row 3 / 2 = 1. Starting at 10, 20
    // with cells of 40 by 30 and gaps of 4 and 2, it stands at 54, 52.
    for (int i = 0; i < 5; ++i)
        apButtons[i]->SetPosition(nStartX + (nCellWidth + nGapX) * (i % nColumns),
                                  nStartY + (i / nColumns) * (nCellHeight + nGapY));
}

// Data from the core -------------------------------------------------------------------------------

void KUiPlayerBar::Refresh()
{
    // Nothing below tests the core again, and neither do UpdateVitals and UpdateAttributes, so
    // their callers have to.
    if (!g_pCoreShell)
        return;
    KUiNpcBaseInfo info = {};
    g_pCoreShell->GetGameData(GDC_NPC_BASE_INFO, &info, 0, 0);
    info.szName[sizeof info.szName - 1] = 0;
    // SendInput and AddWhisper compare targets with this name to keep the player from whispering
    // to himself.
    CopyName(m_szOwnName, info.szName);
    UpdateVitals();
    KUiShortcutSet shortcuts = {};
    g_pCoreShell->GetGameData(GDC_SHORTCUTS, &shortcuts, 0, 0);
    for (int i = 0; i < IMMEDIA_COUNT; ++i)
    {
        KUiObject held = {};
        // A skill the player placed stays while the core names no item for its box.
        if (m_Items[i].GetBoxObject(&held) && held.nGenre == UOG_SKILL_HELD && !shortcuts.Cells[i].nId)
            continue;
        // The box gets the genre UOG_QUICK_ITEM whatever genre the core's cell names.
        if (shortcuts.Cells[i].nId)
            m_Items[i].SetObject(UOG_QUICK_ITEM, shortcuts.Cells[i].nId, 1, 1);
        else
            m_Items[i].Clear();
    }
    for (int i = 0; i < 2; ++i)
    {
        // The two hand skills follow each other in the same array from UI_SHORTCUT_LEFT_SKILL on:
        // left, then right. A cell needs both a genre and an id to fill its box.
        const KUiGenreId& cell = shortcuts.Cells[UI_SHORTCUT_LEFT_SKILL + i];
        if (cell.nGenre && cell.nId)
            m_SkillBoxes[i].SetObject(cell.nGenre, cell.nId, 1, 1);
        else
            m_SkillBoxes[i].Clear();
    }
    UpdateAttributes();
}

void KUiPlayerBar::UpdateVitals()
{
    KUiPlayerRuntimeInfo runtime = {};
    g_pCoreShell->GetGameData(GDC_PLAYER_RUNTIME, &runtime, 0, 0);
    // Kept on each call, even with the status window closed, so that GetExperience can answer
    // without asking the core.
    m_anExperience[0] = runtime.nExpNeeded;
    m_anExperience[1] = runtime.nExpNeededAgain;
    m_anExperience[2] = runtime.nExp;
    // The runtime data is passed on only while the status window is visible; the place information
    // below goes out each time.
    if (UiIsWindowVisible(UIW_STATUS) && g_UiPlayerDataHooks.pfnUpdateRuntimeData)
        g_UiPlayerDataHooks.pfnUpdateRuntimeData(&runtime);
    KUiSceneInfo place = {};
    g_pCoreShell->SceneOperation(SOP_PLACE_INFO, &place, 0);
    if (g_UiPlayerDataHooks.pfnUpdatePlaceInfo)
        g_UiPlayerDataHooks.pfnUpdatePlaceInfo(&place);
}

void KUiPlayerBar::UpdateAttributes()
{
    // One record serves both requests. The full one writes all of it for the status window, the
    // short one refreshes part of it in between.
    static KUiPlayerAttribute s_Attributes;
    const unsigned int uNow = g_GetUiTickCount();
    // The full request is made at most about once a second and only with the status window open.
    // The difference is unsigned, so it stays right when the tick count wraps.
    if (uNow - m_uLastFullAttribute > 1000 && UiIsWindowVisible(UIW_STATUS))
    {
        g_pCoreShell->GetGameData(GDC_PLAYER_ATTRIBUTE, &s_Attributes, 0, 0);
        if (g_UiPlayerDataHooks.pfnUpdateAttributes)
            g_UiPlayerDataHooks.pfnUpdateAttributes(&s_Attributes);
        m_uLastFullAttribute = uNow;
    }
    else
    {
        g_pCoreShell->GetGameData(GDC_MONEY_AND_LEVEL, &s_Attributes, 0, 0);
    }
}

bool KUiPlayerBar::GetExperience(int* pNext, int* pSpan, int* pCurrent)
{
    // Without a bar nothing is written. Any of the three pointers may be null when the caller does
    // not need that number.
    if (!s_pSelf)
        return false;
    if (pNext)
        *pNext = s_pSelf->m_anExperience[0];
    if (pSpan)
        *pSpan = s_pSelf->m_anExperience[1];
    if (pCurrent)
        *pCurrent = s_pSelf->m_anExperience[2];
    return true;
}

void KUiPlayerBar::Tick()
{
    // Outside the game the whole tick is skipped, which also holds back the queued chat messages.
    if (!g_pCoreShell || g_Login.GetStatus() != LOGIN_STATUS_IN_GAME)
        return;
    // The counter runs from 0 to 9: frame 0 is set at 0 and frame 1 at 5, so each picture stays
    // for five ticks.
    m_nBlinkCount = (m_nBlinkCount + 1) % 10;
    if (g_bHoatDongBlink)
    {
        if (m_nBlinkCount == 0)
            m_HoatDong.SetFrame(0);
        else if (m_nBlinkCount == 5)
            m_HoatDong.SetFrame(1);
    }
    UpdateVitals();
    UpdateAttributes();
    SendQueuedChannelMessages();
    // The button is set from the core each tick, so it shows the real lock state and not the last
    // click.
    m_UnlockBtn.CheckButton(g_pCoreShell->GetPlayerLockState() != 0);
}

void KUiPlayerBar::PaintWindow()
{
    KWndImage::PaintWindow();
    // A choice that is -1 after opening, or that lies beyond a list that has become shorter, falls
    // back to channel 0. With no channels and no partners Select(0) changes nothing, and the next
    // painting tries again.
    if (m_nCurrentChannel < 0 || m_nCurrentChannel >= ChannelCount() + m_nRecentCount)
        Select(0);
}

// Buttons ------------------------------------------------------------------------------------------

bool KUiPlayerBar::CommandTimeDue()
{
    // The three command buttons share this one time, so using one also holds back the other two.
    // The unsigned difference survives a wrap of the tick count.
    return g_GetUiTickCount() - m_uLastCommandTime >= COMMAND_INTERVAL_MS;
}

void KUiPlayerBar::OnButtonClick(KWndWindow* pButton)
{
    // Closes the window when it is visible and opens it otherwise. The close passes false, so the
    // window is not asked to be destroyed.
    auto toggle = [](UI_WINDOW eWindow) {
        if (UiIsWindowVisible(eWindow))
            UiCloseWindow(eWindow, false);
        else
            UiOpenWindow(eWindow, true);
    };
    if (pButton == &m_Friend)
        g_ExecuteUiScript("Open([[friend]])");
    else if (pButton == &m_Options)
    {
        // The menu opens only when UiCloseAllWindows returns 0, so the first click can serve to
        // close what is open.
        if (!UiCloseAllWindows(false))
            UiOpenWindow(UIW_ESC_DLG, true);
    }
    else if (pButton == &m_Face)
        KUiFaceSelector::OpenWindow(this, 0);
    else if (pButton == &m_UnlockBtn)
        UiOpenWindow(UIW_PLAYER_LOCK, true);
    else if (pButton == &m_MarketOnline)
    {
        if (!UiIsWindowVisible(UIW_SHOP_ONLINE))
            UiOpenWindow(UIW_SHOP_ONLINE, true);
    }
    else if (pButton == &m_Market)
        g_ExecuteUiScript("Open([[market]])");
    else if (pButton == &m_HoatDong)
    {
        // The click ends the blinking, whether it opens the window or closes it.
        g_bHoatDongBlink = 0;
        if (KUiBXHTongHop::GetIfVisible())
            KUiBXHTongHop::CloseWindow(false);
        else
            KUiBXHTongHop::OpenWindow();
    }
    else if (pButton == &m_AutoBtn)
        toggle(UIW_AUTO_PLAY);
    else if (pButton == &m_MsgPing)
        toggle(UIW_MGS_PING);
    else if (pButton == &m_TrieuTapDongHanh)
    {
        if (!CommandTimeDue())
            return;
        m_uLastCommandTime = g_GetUiTickCount();
        g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, 27, 3, 0);
    }
    else if (pButton == &m_TapTrungClone)
    {
        if (!CommandTimeDue())
            return;
        // The shared memory is written before the post, so its contents are in place when the
        // other clients receive the message.
        if (g_UiAutoPlayHooks.pfnWriteSharedMemory)
            g_UiAutoPlayHooks.pfnWriteSharedMemory();
        m_uLastCommandTime = g_GetUiTickCount();
        if (g_UiAutoPlayHooks.pfnPostToOtherClients)
            g_UiAutoPlayHooks.pfnPostToOtherClients(1, 0);
    }
    else if (pButton == &m_CanLagTauClone)
    {
        if (!CommandTimeDue())
            return;
        // The request is made for this client first, then the others are told through the post.
        g_pCoreShell->OperationRequest(COP_AUTOPLAY_USE_STATE_ITEMS, 0, 0, 0);
        m_uLastCommandTime = g_GetUiTickCount();
        if (g_UiAutoPlayHooks.pfnPostToOtherClients)
            g_UiAutoPlayHooks.pfnPostToOtherClients(10, 0);
    }
    else if (pButton == &m_SendBtn)
        SendInput(0, 0);
    else if (pButton == &m_ChannelBtn)
    {
        int x = 0, y = 0;
        // The menu is opened at the channel button's own place on the screen.
        m_ChannelBtn.GetAbsolutePos(&x, &y);
        ShowChannelMenu(x, y);
    }
}

// The quick-use boxes ------------------------------------------------------------------------------

int KUiPlayerBar::BoxIndexOf(const KWndWindow* pBox) const
{
    // Compares addresses, so null or a control that is not a quick-use box gives -1. Callers use
    // that as the test for "not ours".
    for (int i = 0; i < IMMEDIA_COUNT; ++i)
        if (pBox == &m_Items[i])
            return i;
    return -1;
}

// Keeps a skill from being placed twice: OnPickDrop asks here before it puts the held skill into a
// box.
bool KUiPlayerBar::HasSkillInBoxes(int nSkillId) const
{
    for (const KImmediaItem& item : m_Items)
    {
        KUiObject object = {};
        if (item.GetBoxObject(&object) && object.nGenre == UOG_SKILL_HELD && object.nId == nSkillId)
            return true;
    }
    return false;
}

void KUiPlayerBar::UseBox(int nIndex)
{
    if (nIndex < 0 || nIndex >= IMMEDIA_COUNT || !g_pCoreShell)
        return;
    KUiObject object = {};
    if (!m_Items[nIndex].GetBoxObject(&object))
        return;
    if (object.nGenre == UOG_SKILL_HELD)
    {
        // A skill is cast at the point under the cursor, also when a key triggers it.
        int x = 0, y = 0;
        g_GetCursorPos(&x, &y);
        g_pCoreShell->CastSkillAtPoint(x, y, object.nId);
        return;
    }
    // An item is used by its place: the request names the quick-use container and the box as the
    // column.
    KUiItemLocation use = {};
    use.nGenre = object.nGenre;
    use.nId = object.nId;
    use.nX = nIndex;
    g_pCoreShell->OperationRequest(COP_USE_ITEM, reinterpret_cast<intptr_t>(&use), UOC_QUICKBAR, 0);
}

void KUiPlayerBar::UseImmediaBox(int nIndex)
{
    if (s_pSelf)
        s_pSelf->UseBox(nIndex);
}

// Handles picking up from a box and dropping onto it. wParam is the place picked from and lParam
// the place dropped on; one may be null, and both are set for an exchange. Placed skills belong to
// the bar and are moved here between box and cursor. Items belong to the core, so for them a move
// is requested.
void KUiPlayerBar::OnPickDrop(std::uintptr_t wParam, std::intptr_t lParam)
{
    const KUiObjectPlace* pPick = reinterpret_cast<const KUiObjectPlace*>(wParam);
    const KUiObjectPlace* pDrop = reinterpret_cast<const KUiObjectPlace*>(lParam);
    const int nIndex = BoxIndexOf(pPick ? pPick->pControl : pDrop ? pDrop->pControl : nullptr);
    if (nIndex < 0 || !g_pCoreShell)
        return;
    KImmediaItem& box = m_Items[nIndex];
    KUiObject inBox = {}, held = {};
    box.GetBoxObject(&inBox);
    const bool bHeld = g_GetHeldObject(&held) != 0;
    KUiItemLocation source = {}, destination = {};
    // The source describes what is in the box and the destination what is on the cursor. Both name
    // the same column, since one box is involved.
    source.nGenre = inBox.nGenre;
    source.nId = inBox.nId;
    source.nX = nIndex;
    source.nWidth = inBox.nWidth;
    source.nHeight = inBox.nHeight;
    source.nContainer = UOC_QUICKBAR;
    destination.nGenre = held.nGenre;
    destination.nId = held.nId;
    destination.nX = nIndex;
    destination.nWidth = held.nWidth;
    destination.nHeight = held.nHeight;
    destination.nContainer = UOC_QUICKBAR;
    const bool bSkillHeld = bHeld && held.nGenre == UOG_SKILL_HELD;
    KUiObject skill = {};
    skill.nGenre = UOG_SKILL_HELD;
    skill.nWidth = skill.nHeight = 1;
    // Skill for skill: with 12 in the box and 34 on the cursor, the box ends with 34 and the
    // cursor with 12. A skill that is already in some box is refused first, with nothing changed.
    if (pPick && pDrop && bSkillHeld && inBox.nGenre == UOG_SKILL_HELD)
    {
        if (HasSkillInBoxes(held.nId))
        {
            ShowSystemMessage(kSkillAlreadyPlaced.c_str());
            return;
        }
        UiPlaySoundByIndex(kUiSoundItem);
        // The cursor is emptied before the box's skill is put on it. The copy in held still has
        // the old id for the box.
        g_DropHeldObject();
        skill.nId = inBox.nId;
        g_HoldObject(&skill, &g_PaintHeldObject);
        box.SetObject(UOG_SKILL_HELD, held.nId, 1, 1);
        return;
    }
    // Picking a skill up with an empty drop place moves it to the cursor and clears the box; the
    // core is not told.
    if (pPick && !pDrop && inBox.nGenre == UOG_SKILL_HELD)
    {
        UiPlaySoundByIndex(kUiSoundItem);
        skill.nId = inBox.nId;
        g_HoldObject(&skill, &g_PaintHeldObject);
        box.Clear();
        return;
    }
    // A skill dropped on an empty box or on an item. When the core then takes the item out of its
    // room, UpdateBox is called with id 0 and leaves the new skill alone.
    if (pDrop && bSkillHeld)
    {
        if (HasSkillInBoxes(held.nId))
        {
            ShowSystemMessage(kSkillAlreadyPlaced.c_str());
            return;
        }
        UiPlaySoundByIndex(kUiSoundItem);
        box.SetObject(UOG_SKILL_HELD, held.nId, 1, 1);
        g_DropHeldObject();
        // The core moves what the box held onto the cursor.
        g_pCoreShell->OperationRequest(COP_MOVE_ITEM, pPick ? reinterpret_cast<intptr_t>(&source) : 0, 0, 0);
        return;
    }
    // All that remains concerns items. The box is not changed here; it follows when the core
    // reports the move.
    g_pCoreShell->OperationRequest(COP_MOVE_ITEM, pPick ? reinterpret_cast<intptr_t>(&source) : 0,
                                   pDrop ? reinterpret_cast<intptr_t>(&destination) : 0, 0);
}

void KUiPlayerBar::OnRightClick(std::uintptr_t wParam, std::intptr_t lParam)
{
    const KWndWindow* pBox = reinterpret_cast<const KWndWindow*>(lParam);
    const KUiObject* pObject = reinterpret_cast<const KUiObject*>(wParam);
    if (pBox == &m_SkillBoxes[0] || pBox == &m_SkillBoxes[1])
    {
        // A right click on a hand skill takes it out, and the message appears only when that is
        // refused.
        if (pObject && g_TakeOutSkill(pObject->nId) == STO_REFUSED)
            ShowSystemMessage(kSkillNotMovable.c_str());
        return;
    }
    const int nIndex = BoxIndexOf(pBox);
    if (nIndex >= 0 && g_UiSession.CheckStatus(2))
        UseBox(nIndex);
}

// Applies the core's report about one quick-use box. The core knows only items, so a skill the
// player placed needs special care, and the sound plays in either case.
void KUiPlayerBar::UpdateBox(int nIndex, int nGenre, int nId)
{
    if (nIndex < 0 || nIndex >= IMMEDIA_COUNT)
        return;
    UiPlaySoundByIndex(kUiSoundItem);
    KUiObject inBox = {};
    if (m_Items[nIndex].GetBoxObject(&inBox) && inBox.nGenre == UOG_SKILL_HELD)
    {
        // The core sees such a box as empty, so a report of "nothing there" must not remove the
        // skill.
        if (!nId)
            return;
        // An item has arrived where a skill was: the skill goes to the cursor in place of whatever
        // was held, and the item takes the box.
        KUiObject skill = {};
        skill.nGenre = UOG_SKILL_HELD;
        skill.nId = inBox.nId;
        skill.nWidth = skill.nHeight = 1;
        g_DropHeldObject();
        g_HoldObject(&skill, &g_PaintHeldObject);
    }
    // The genre from the report is not used; an item in these boxes is stored as UOG_QUICK_ITEM.
    if (nId)
        m_Items[nIndex].SetObject(UOG_QUICK_ITEM, nId, 1, 1);
    else
        m_Items[nIndex].Clear();
    (void)nGenre;
}

void KUiPlayerBar::UpdateImmediaBox(int nIndex, int nGenre, int nId)
{
    if (s_pSelf && g_pCoreShell)
        s_pSelf->UpdateBox(nIndex, nGenre, nId);
}

void KUiPlayerBar::UpdateSkillBox(int nIndex, int nGenre, int nId)
{
    // There are just two skill boxes, 0 and 1; any other number is ignored.
    if (!s_pSelf || !g_pCoreShell || nIndex < 0 || nIndex > 1)
        return;
    if (nGenre && nId)
        s_pSelf->m_SkillBoxes[nIndex].SetObject(nGenre, nId, 1, 1);
    else
        s_pSelf->m_SkillBoxes[nIndex].Clear();
}

// The character's settings -------------------------------------------------------------------------

int KUiPlayerBar::LoadSettings(KIniFile* pFile)
{
    struct Switch
    {
        const char* pszKey;
        int         nOperation;
    };
    const Switch kSwitches[] = {{"ShowLife", COP_SHOW_LIFE_BARS}, {"ShowName", COP_SHOW_NPC_NAMES},
                                {"ShowObj", COP_SHOW_OBJECT_NAMES}};
    for (const Switch& sw : kSwitches)
    {
        int nValue = 0;
        // A key missing from the file sends no request, so the core keeps its own setting.
        if (pFile->GetInteger(kPlayerSection, sw.pszKey, 0, &nValue))
            g_pCoreShell->OperationRequest(sw.nOperation, 0, nValue, 0);
    }
    for (int i = 0; i < IMMEDIA_COUNT; ++i)
    {
        char szKey[16];
        std::snprintf(szKey, sizeof szKey, "Item_%d", i);
        // A pair holds the genre and then the id, in the form SaveSettings writes.
        int anPair[2] = {};
        if (!pFile->GetStruct(kSkillSection, szKey, anPair, sizeof anPair))
            continue;
        // Only skills are restored. The items come from the core through Refresh, which in turn
        // leaves these skills in place.
        if (anPair[0] == UOG_SKILL_HELD && anPair[1])
            m_Items[i].SetObject(UOG_SKILL_HELD, anPair[1], 1, 1);
    }
    return 1;
}

int KUiPlayerBar::SaveSettings(KIniFile* pFile)
{
    pFile->WriteInteger(kPlayerSection, "ShowLife", g_pCoreShell->GetGameData(GDC_SHOW_LIFE_BARS, nullptr, 0, 0));
    pFile->WriteInteger(kPlayerSection, "ShowName", g_pCoreShell->GetGameData(GDC_SHOW_NPC_NAMES, nullptr, 0, 0));
    pFile->WriteInteger(kPlayerSection, "ShowObj", g_pCoreShell->GetGameData(GDC_SHOW_OBJECT_NAMES, nullptr, 0, 0) & 0xFF);
    for (int i = 0; i < IMMEDIA_COUNT; ++i)
    {
        char szKey[16];
        std::snprintf(szKey, sizeof szKey, "Item_%d", i);
        KUiObject object = {};
        m_Items[i].GetBoxObject(&object);
        if (object.nGenre == UOG_NONE || object.nId == 0)
        {
            // The key of an empty box is erased; otherwise a skill removed by the player would
            // come back at the next loading.
            pFile->EraseKey(kSkillSection, szKey);
            continue;
        }
        // Items are written too, but LoadSettings passes over them. The pair is stored as raw
        // ints, so its order and size are part of the file's format.
        const int anPair[2] = {object.nGenre, object.nId};
        pFile->WriteStruct(kSkillSection, szKey, anPair, sizeof anPair);
    }
    return 1;
}

int KUiPlayerBar::LoadPlayerSettings(KIniFile* pFile)
{
    // With no bar, core or file there is nothing to load, and that still counts as success.
    return s_pSelf && g_pCoreShell && pFile ? s_pSelf->LoadSettings(pFile) : 1;
}

int KUiPlayerBar::SavePlayerSettings(KIniFile* pFile)
{
    return s_pSelf && g_pCoreShell && pFile ? s_pSelf->SaveSettings(pFile) : 1;
}

// Messages -----------------------------------------------------------------------------------------

int KUiPlayerBar::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // For many messages wParam is the sending control, but for the pick-drop and right-click
    // messages it points to a place or an object. pFrom may be used only in the cases where it is
    // a window.
    KWndWindow* pFrom = reinterpret_cast<KWndWindow*>(wParam);
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        OnButtonClick(pFrom);
        return 0;
    case UIMSG_OBJECT_PICKDROP:
        if (g_UiSession.CheckStatus(0))
            OnPickDrop(wParam, lParam);
        return 0;
    case UIMSG_OBJECT_CLICK:
    {
        const KWndWindow* pBox = reinterpret_cast<const KWndWindow*>(lParam);
        // A click on the left skill box opens the picker in mode 0 and on the right one in mode 1.
        // Clicks on quick-use boxes give -1 and do nothing here.
        const int nMode = pBox == &m_SkillBoxes[0] ? 0 : pBox == &m_SkillBoxes[1] ? 1 : -1;
        if (nMode >= 0 && g_UiScriptHooks.pfnOpenSkillTree)
            g_UiScriptHooks.pfnOpenSkillTree(nMode);
        return 0;
    }
    case UIMSG_OBJECT_RCLICK:
        OnRightClick(wParam, lParam);
        return 0;
    case UIMSG_EDIT_SPECIAL_KEY:
        if (pFrom == &m_Input)
            return OnInputKey(static_cast<int>(lParam));
        return 0;
    case UIMSG_EDIT_CHANGED:
        // After typing, the next Up key starts again from the latest line.
        if (pFrom == &m_Input)
            m_nHistoryOffset = 0;
        return 0;
    case UIMSG_EDIT_RCLICK:
        if (pFrom == &m_Input)
        {
            int x = 0, y = 0;
            g_GetCursorPos(&x, &y);
            ShowPhraseMenu(x, y, true);
        }
        return 0;
    case UIMSG_REQUEST_RESULT:
        // 0 and -1 carry no text. Anything else is taken as a pointer to a string, which is typed
        // at the caret before the input gets the focus.
        if (lParam && lParam != -1)
        {
            TypeAtCaret(reinterpret_cast<const char*>(lParam));
            g_SetFocusWindow(&m_Input);
        }
        return 0;
    case UIMSG_MENU_SELECT:
    case UIMSG_MENU_SELECT_ALT:
        // The alternate selection is told apart by a flag, because in the channel menu it opens or
        // closes a channel instead of choosing it.
        OnMenuSelect(lParam, uMsg == UIMSG_MENU_SELECT_ALT);
        return 0;
    case UIMSG_RBUTTON_NOTIFY:
    case UIMSG_BUTTON_RCLICK:
        if (pFrom == &m_ChannelBtn)
        {
            int x = 0, y = 0;
            m_ChannelBtn.GetAbsolutePos(&x, &y);
            ShowChannelMenu(x, y);
        }
        else if (pFrom == &m_OpenChannelBtn)
            g_ExecuteUiScript("Switch([[chatroom]])");
        return 0;
    default:
        return KWndImage::WndProc(uMsg, wParam, lParam);
    }
}

// The chat input -----------------------------------------------------------------------------------

int KUiPlayerBar::ChannelCount() const
{
    // Without the chat hook there are 0 channels, and the shared index then starts with the
    // whisper partners.
    return g_UiScriptHooks.pfnGetChannelCount ? g_UiScriptHooks.pfnGetChannelCount() : 0;
}

void KUiPlayerBar::TypeAtCaret(const char* pszText)
{
    if (pszText && pszText[0])
        m_Input.InsertString(pszText, static_cast<int>(std::strlen(pszText)));
}

void KUiPlayerBar::ClearHistory()
{
    m_nHistoryWrite = 0;
    m_nHistoryOffset = 0;
    // An empty slot marks the end of the history for BrowseHistory, so the slots are wiped and not
    // just the positions.
    std::memset(m_szHistory, 0, sizeof m_szHistory);
    std::memset(m_HistoryLinks, 0, sizeof m_HistoryLinks);
}

// Returns 1 for a key that was used up here and 0 for one the input should treat itself.
int KUiPlayerBar::OnInputKey(int nKey)
{
    switch (nKey)
    {
    case VK_RETURN:
        // With Ctrl held the line is sent as chat, even if it would otherwise run as a script line
        // or alias.
        SendInput(CtrlHeld() ? 1 : 0, 0);
        g_SetFocusWindow(nullptr);
        g_SetChatLinkItemId(0);
        return 1;
    case VK_ESCAPE:
        g_SetFocusWindow(nullptr);
        return 1;
    case VK_PRIOR:
    case VK_NEXT:
    {
        const int nTotal = ChannelCount() + m_nRecentCount;
        if (m_nCurrentChannel < 0 || nTotal <= 0)
            return 1;
        int nNext = m_nCurrentChannel + (nKey == VK_PRIOR ? -1 : 1);
        // Steps through channels and partners in one ring: with 6 channels and 2 partners, going
        // on from 7 leads to 0 and back from 0 to 7.
        nNext = nNext < 0 ? nTotal - 1 : (nNext >= nTotal ? 0 : nNext);
        if (nNext != m_nCurrentChannel)
            ChooseChannel(nNext, true);
        return 1;
    }
    case VK_UP:
    case VK_DOWN:
        // With Ctrl the arrows open the phrase menu at the caret instead of browsing. Down starts
        // at the first phrase and Up at the last.
        if (CtrlHeld())
        {
            int x = 0, y = 0, cx = 0;
            m_Input.GetAbsolutePos(&x, &y);
            m_Input.GetCaretPosition(&cx, nullptr);
            ShowPhraseMenu(x + cx, y, nKey == VK_DOWN);
            return 1;
        }
        BrowseHistory(nKey == VK_UP);
        return 1;
    default:
        return 0;
    }
}

void KUiPlayerBar::BrowseHistory(bool bUp)
{
    // Offset 0 is the line being typed, -1 the latest one sent, and so on backwards.
    const int nOffset = m_nHistoryOffset + (bUp ? -1 : 1);
    // Going down past the latest line gives an empty input and drops the link that belonged to the
    // recalled line.
    if (nOffset >= 0)
    {
        std::memset(&m_PendingLink, 0, sizeof m_PendingLink);
        m_Input.ClearText(false);
        m_nHistoryOffset = 0;
        return;
    }
    if (nOffset < -HISTORY_COUNT)
        return;
    // The history is a ring and the remainder of a negative number is negative in C++, hence the
    // second addition. With the write position at 0, offset -1 gives slot HISTORY_COUNT - 1.
    const int nSlot = ((m_nHistoryWrite + nOffset) % HISTORY_COUNT + HISTORY_COUNT) % HISTORY_COUNT;
    if (!m_szHistory[nSlot][0])
        return;
    m_Input.SetText(m_szHistory[nSlot], -1);
    m_PendingLink = m_HistoryLinks[nSlot];
    // Stored after SetText, so a change notice raised by the new text cannot set it back to 0.
    m_nHistoryOffset = nOffset;
}

// Sends the input line. nNoCommand skips the step that runs script lines and aliases; a
// nForcedChannel other than 0 overrides any target in the line. Several refusals return early and
// leave the text in the input, so the player can correct it.
void KUiPlayerBar::SendInput(int nNoCommand, int nForcedChannel)
{
    char szLine[HISTORY_SIZE];
    const int nLength = m_Input.GetText(szLine, sizeof szLine, true);
    // An empty line or one over the limit is left alone and does not enter the history.
    if (nLength < 1 || nLength > INPUT_LIMIT)
        return;
    g_SetChatLinkItemId(0);
    // The link counts only while its "<name>" text is still in the line. If the player has deleted
    // or altered it, the data must not travel with the message.
    if (!ContainsBytes(szLine, m_PendingLink.szText, m_PendingLink.nTextLen))
        std::memset(&m_PendingLink, 0, sizeof m_PendingLink);
    // Stored before any check, so a line that is refused below can still be recalled. The whole
    // buffer is copied, which needs both to be HISTORY_SIZE long.
    std::memcpy(m_szHistory[m_nHistoryWrite], szLine, sizeof szLine);
    m_HistoryLinks[m_nHistoryWrite] = m_PendingLink;
    m_nHistoryWrite = (m_nHistoryWrite + 1) % HISTORY_COUNT;
    m_nHistoryOffset = 0;

    // A script line or a registered alias runs here and is not chat.
    if (!nNoCommand && g_RunChatCommand(szLine))
    {
        std::memset(&m_PendingLink, 0, sizeof m_PendingLink);
        m_Input.ClearText(false);
        return;
    }
    if (!g_pCoreShell)
        return;

    // The target: "/name text" a player, "&alias text" a channel, anything else the current one.
    char szTarget[64] = {};
    const char* pszMessage = szLine;
    bool bPrivate = false;
    int nChannel = -1;
    if (szLine[0] == '/' || szLine[0] == '&')
    {
        const char* pszBlank = std::strchr(szLine, ' ');
        // In "/abc hi" the blank is at 4, so the name has 4 - 1 = 3 letters and the message is
        // "hi". With no blank the name runs to the end and the message is empty; that sends
        // nothing but still chooses the partner.
        const int nWord = pszBlank ? static_cast<int>(pszBlank - szLine) - 1 : nLength - 1;
        pszMessage = pszBlank ? pszBlank + 1 : szLine + nLength;
        if (nWord > 0)
        {
            char szWord[HISTORY_SIZE];
            std::memcpy(szWord, szLine + 1, static_cast<size_t>(nWord));
            szWord[nWord] = 0;
            if (szLine[0] == '/')
            {
                bPrivate = true;
                // A private target is cut to NAME_SIZE, the size in which the partner names are
                // kept.
                std::snprintf(szTarget, NAME_SIZE, "%s", szWord);
            }
            else
            {
                char szKind[64] = {};
                if (g_UiScriptHooks.pfnResolveChannelAlias)
                    g_UiScriptHooks.pfnResolveChannelAlias(szKind, sizeof szKind, szWord);
                else
                    std::snprintf(szKind, sizeof szKind, "%s", szWord);
                // When the alias matches nothing this is -1, and the block below falls back to the
                // current channel.
                nChannel = FindChannelIndex(szKind);
                std::snprintf(szTarget, sizeof szTarget, "%s", szKind);
            }
        }
    }
    if (!bPrivate && nChannel < 0)
    {
        const int nCount = ChannelCount();
        // The current choice may be a whisper partner, whose index lies beyond the channels. A
        // line without a "/name" then goes to the first nearby channel and not to that partner.
        if (m_nCurrentChannel >= 0 && m_nCurrentChannel < nCount)
            nChannel = m_nCurrentChannel;
        else
            for (int i = 0; i < nCount && nChannel < 0; ++i)
                if (IsChannelKind(i, kNearbyKind))
                    nChannel = i;
        std::snprintf(szTarget, sizeof szTarget, "%s", ChannelName(nChannel).c_str());
    }
    // 0 means no forced channel, so channel 0 cannot be forced. SendItemLinkMessage uses 1.
    if (nForcedChannel)
    {
        bPrivate = false;
        nChannel = nForcedChannel;
        std::snprintf(szTarget, sizeof szTarget, "%s", ChannelName(nChannel).c_str());
    }
    const int nMessageLen = static_cast<int>(std::strlen(pszMessage));

    // A message that starts with "?gm", in either case, and has more text is held back unless it
    // goes to a game master channel. The input keeps it.
    if (!bPrivate && !IsChannelKind(nChannel, kGameMasterKind) && nMessageLen > 3 && pszMessage[0] == '?' &&
        (pszMessage[1] == 'g' || pszMessage[1] == 'G') && (pszMessage[2] == 'm' || pszMessage[2] == 'M'))
        return;
    // An empty message has nothing to filter; it occurs when the line is just a target.
    if (nMessageLen && !g_ChatFilter.CheckText(pszMessage))
    {
        ShowChatSystemText(kFiltered.c_str());
        return;
    }
    if (!PassesVeto(bPrivate ? "Say" : "Chat", szTarget, pszMessage, nMessageLen))
        return;
    // Gets the whole line with any prefix, so only a line that starts with the command itself can
    // match. A result of 0 lets the line go on as chat.
    if (ProcessGMCommand(szLine))
    {
        std::printf("[run] %s\n", szLine);
        m_Input.ClearText(false);
        return;
    }

    char szEncoded[HISTORY_SIZE];
    int nEncoded = 0;
    // The emote step works on the message without its target. The encoding that follows rewrites
    // the buffer in place and gives the final length.
    if (g_UiScriptHooks.pfnConvertEmoteText)
        nEncoded = g_UiScriptHooks.pfnConvertEmoteText(szEncoded, sizeof szEncoded, pszMessage, nMessageLen);
    else
        nEncoded = std::snprintf(szEncoded, sizeof szEncoded, "%s", pszMessage);
    nEncoded = TEncodeText(reinterpret_cast<unsigned char*>(szEncoded), nEncoded, nullptr);

    if (!bPrivate)
    {
        const int nId = ChannelId(nChannel);
        if (nId == -1)
            return;
        // The channel is opened before the message is queued. The result is ignored, so a refusal
        // does not stop the sending.
        SetChannelOpen(nChannel, true);
        if (nEncoded > 0)
            SendChannelMessage(nId, szEncoded, nEncoded);
        m_Input.ClearText(false);
        // Chooses the channel just used, so an alias such as "&name" also sets the target for the
        // next line.
        ChooseChannel(nChannel, true);
        return;
    }
    // The comparison ignores case. A message to oneself stays in the input unsent.
    if (_stricmp(szTarget, m_szOwnName) == 0)
        return;
    SendPrivate(szTarget, szEncoded, nEncoded);
    int nIndex = -1;
    // The partner is added to the recent names after sending. ChooseChannel then puts "/name "
    // back in the input, ready for the next message.
    if (szTarget[0] && std::strcmp(szTarget, m_szOwnName) != 0)
        nIndex = AddWhisper(szTarget);
    m_Input.ClearText(false);
    ChooseChannel(nIndex, true);
}

// Queues the message and tells the player when it has to wait; the sending itself is done by
// SendQueuedChannelMessages from Tick.
void KUiPlayerBar::SendChannelMessage(int nChannelId, const void* pData, int nLength)
{
    if (!s_pSelf || nChannelId == -1 || !pData || nLength <= 0 || !g_UiScriptHooks.pfnQueueChannelMessage)
        return;
    // The queue keeps what a message's length byte can carry.
    nLength = g_ChatTextFit(pData, nLength);
    // A negative result means the queue is full and the message is lost, 0 that it can go without
    // a notice, and a positive number is the wait in milliseconds.
    const int nDelay = g_UiScriptHooks.pfnQueueChannelMessage(nChannelId, static_cast<const char*>(pData), nLength);
    if (nDelay < 0)
        ShowChatSystemText(kQueueFull.c_str());
    else if (nDelay > 0)
    {
        char szText[128];
        // The wait is rounded up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2.
        std::snprintf(szText, sizeof szText, kDelayed.c_str(), (nDelay + 999) / 1000);
        ShowChatSystemText(szText);
    }
}

void KUiPlayerBar::SendQueuedChannelMessages()
{
    // Both hooks are needed: reading without removing would return the same message for ever.
    if (!g_UiScriptHooks.pfnGetDueQueuedMessage || !g_UiScriptHooks.pfnPopQueuedMessage)
        return;
    int nChannelId = 0, nLength = 0;
    unsigned char byFlag = 0;
    const char* pText = nullptr;
    while (g_UiScriptHooks.pfnGetDueQueuedMessage(&nChannelId, &byFlag, &pText, &nLength))
    {
        // The pending link goes out with the first message that is sent and is then cleared, so
        // the ones after it carry none.
        if (pText && nLength > 0 && g_SendChannelChat(nChannelId, byFlag, m_PendingLink.szData, pText, nLength))
            std::memset(&m_PendingLink, 0, sizeof m_PendingLink);
        // Removed even when sending failed or there was no text, so that the loop ends.
        g_UiScriptHooks.pfnPopQueuedMessage(nChannelId);
    }
}

void KUiPlayerBar::SendPrivate(const char* pszName, const void* pData, int nLength)
{
    if (!g_pCoreShell || !pszName || !pszName[0] || !pData || nLength <= 0)
        return;
    // A private message goes out at once and is not queued. The link is used up whatever comes of
    // it.
    g_SendPrivateChat(pszName, m_PendingLink.szData, pData, nLength);
    std::memset(&m_PendingLink, 0, sizeof m_PendingLink);
}

void KUiPlayerBar::SendPrivateMessage(const char* pszName, const void* pData, int nLength)
{
    if (s_pSelf)
        s_pSelf->SendPrivate(pszName, pData, nLength);
}

int KUiPlayerBar::FilterOutgoingChat(const char* pszText, int nLength, const char* pszTarget, int nChannelId)
{
    // 1 lets the message pass and 0 stops it. Without a bar nothing is checked and the message
    // passes.
    if (!s_pSelf)
        return 1;
    if (pszText && nLength > 0 && !g_ChatFilter.CheckText(std::string(pszText, static_cast<size_t>(nLength)).c_str()))
        return 0;
    // A negative channel id marks a private message, which the event windows see as "Say"; the
    // rest are "Chat". A null target or text is passed as an empty string.
    return PassesVeto(nChannelId < 0 ? "Say" : "Chat", pszTarget ? pszTarget : "", pszText ? pszText : "",
                      pszText && nLength > 0 ? nLength : 0)
               ? 1
               : 0;
}

// Targets ------------------------------------------------------------------------------------------

int KUiPlayerBar::FindChannelIndex(const char* pszName) const
{
    const int nCount = ChannelCount();
    if (g_UiScriptHooks.pfnGetChannelIndexByName)
    {
        const int nIndex = g_UiScriptHooks.pfnGetChannelIndexByName(pszName);
        // A channel is preferred to a partner of the same name. A result outside the current list
        // is not trusted, and the search goes on with the partners.
        if (nIndex >= 0 && nIndex < nCount)
            return nIndex;
    }
    for (int i = 0; i < m_nRecentCount; ++i)
        if (std::strcmp(m_szRecentNames[i], pszName) == 0)
            return nCount + i;
    return -1;
}

// Returns the shared index of a partner and adds the name if it is new. An empty name or the
// player's own gives -1, which ChooseChannel ignores.
int KUiPlayerBar::AddWhisper(const char* pszName)
{
    if (!pszName || !pszName[0] || std::strcmp(pszName, m_szOwnName) == 0)
        return -1;
    const int nKnown = FindChannelIndex(pszName);
    if (nKnown >= 0)
        return nKnown;
    if (m_nRecentCount < RECENT_COUNT)
    {
        CopyName(m_szRecentNames[m_nRecentCount], pszName);
        return ChannelCount() + m_nRecentCount++;
    }
    // The list is full, so the oldest name at the front is dropped and the new one goes to the
    // end.
    std::memmove(m_szRecentNames[0], m_szRecentNames[1], sizeof m_szRecentNames[0] * (RECENT_COUNT - 1));
    CopyName(m_szRecentNames[RECENT_COUNT - 1], pszName);
    // The partner chosen before now stands one place earlier.
    if (m_nCurrentChannel > ChannelCount())
        --m_nCurrentChannel;
    return ChannelCount() + RECENT_COUNT - 1;
}

int KUiPlayerBar::AddWhisperChannel(const char* pszName)
{
    return s_pSelf ? s_pSelf->AddWhisper(pszName) : -1;
}

// Rewrites the target at the front of the input and keeps the message behind it. With bRemove a
// "/name" is taken off; otherwise pszName replaces it, so "/old hello" becomes "/new hello".
void KUiPlayerBar::Whisper(bool bRemove, const char* pszName, bool bFocus)
{
    // The input does not take the focus from another window that has it.
    if (bFocus && !g_GetFocusWindow())
        g_SetFocusWindow(&m_Input);
    // An empty name stops both ways, the removal too.
    if (!pszName || !pszName[0])
        return;
    char szText[HISTORY_SIZE];
    if (m_Input.GetText(szText, sizeof szText, false) < 0)
        szText[0] = 0;
    const char* pszRest = szText;
    char szWord[HISTORY_SIZE] = {};
    if (szText[0] == '/')
    {
        const char* pszBlank = std::strchr(szText, ' ');
        // The slash is not counted: in "/abc hi" the word is 3 long. Without a blank the word is
        // the whole rest and the message is empty.
        const size_t uWord = pszBlank ? static_cast<size_t>(pszBlank - szText) - 1 : std::strlen(szText) - 1;
        std::memcpy(szWord, szText + 1, uWord);
        szWord[uWord] = 0;
        pszRest = pszBlank ? pszBlank + 1 : szText + std::strlen(szText);
    }
    if (bRemove)
    {
        const std::string rest = pszRest;
        m_Input.SetText(rest.c_str(), -1);
        return;
    }
    // The word after the slash is a command and not a name, so it stays and the chosen name is
    // added at the caret as its argument.
    if (szWord[0] && g_IsCommandAlias(szWord))
    {
        TypeAtCaret((std::string(" ") + pszName).c_str());
        return;
    }
    const std::string text = std::string("/") + pszName + " " + pszRest;
    m_Input.SetText(text.c_str(), -1);
}

void KUiPlayerBar::SetWhisperTarget(bool bRemove, const char* pszName, bool bFocus)
{
    if (s_pSelf)
        s_pSelf->Whisper(bRemove, pszName, bFocus);
}

// Changes the input and the button together: a channel removes a "/name" from the text and a
// partner puts one in. An index outside the list, such as the -1 from AddWhisper, changes nothing.
void KUiPlayerBar::ChooseChannel(int nIndex, bool bFocus)
{
    const int nCount = ChannelCount();
    if (nIndex >= 0 && nIndex < nCount)
        Whisper(true, ChannelName(nIndex).c_str(), bFocus);
    else if (nIndex >= nCount && nIndex < nCount + m_nRecentCount)
        Whisper(false, m_szRecentNames[nIndex - nCount], bFocus);
    else
        return;
    Select(nIndex);
}

// Sets the choice and the channel button's face without touching the input text. Choosing the
// current index again does nothing.
void KUiPlayerBar::Select(int nIndex)
{
    if (nIndex < 0 || nIndex == m_nCurrentChannel)
        return;
    const int nCount = ChannelCount();
    if (nIndex < nCount)
    {
        // The choice is stored before the picture is asked for, so it holds even when the hook has
        // none.
        m_nCurrentChannel = nIndex;
        unsigned short wPicture = 0, wPicture2 = 0;
        unsigned uColor = 0;
        if (g_UiScriptHooks.pfnGetChannelInfo && g_UiScriptHooks.pfnGetChannelInfo(nIndex, &wPicture, &uColor, &wPicture2))
            ShowPicture(&m_ChannelBtn, wPicture);
        return;
    }
    if (nIndex >= nCount + m_nRecentCount)
        return;
    m_nCurrentChannel = nIndex;
    const char* pszName = m_szRecentNames[nIndex - nCount];
    unsigned short wPicture = 0;
    unsigned uColor = 0;
    // A partner without a picture is shown by name on the button.
    if (g_UiScriptHooks.pfnGetSenderColorInfo && g_UiScriptHooks.pfnGetSenderColorInfo(pszName, &wPicture, &uColor))
        ShowPicture(&m_ChannelBtn, wPicture);
    else
        m_ChannelBtn.SetText(pszName, -1);
}

void KUiPlayerBar::SelectChannel(int nIndex)
{
    if (s_pSelf)
        s_pSelf->Select(nIndex);
}

void KUiPlayerBar::SwitchChannel(bool bPrevious)
{
    if (!s_pSelf)
        return;
    const int nCount = s_pSelf->ChannelCount();
    if (nCount <= 0)
        return;
    const int nCurrent = s_pSelf->m_nCurrentChannel;
    // With 5 channels, next from 4 gives 0 and previous from 0 gives 4. A choice of -1 leads to 0
    // or 4. Next from a whisper partner also goes to channel 0.
    const int nNext = bPrevious ? (nCurrent <= 0 ? nCount : nCurrent) - 1 : (nCurrent > nCount - 2 ? 0 : nCurrent + 1);
    s_pSelf->ChooseChannel(nNext, false);
}

int KUiPlayerBar::GetCurrentChannel()
{
    return s_pSelf ? s_pSelf->m_nCurrentChannel : -1;
}

// Takes the shared index, not the place in the partner list, and writes up to NAME_SIZE bytes. The
// result is empty for a channel or an unknown index.
void KUiPlayerBar::GetRecentPlayerName(int nIndex, char* pszName)
{
    if (!pszName)
        return;
    pszName[0] = 0;
    if (!s_pSelf)
        return;
    const int nRecent = nIndex - s_pSelf->ChannelCount();
    if (nRecent >= 0 && nRecent < s_pSelf->m_nRecentCount)
        CopyName(pszName, s_pSelf->m_szRecentNames[nRecent]);
}

// Item links ---------------------------------------------------------------------------------------

void KUiPlayerBar::FillLink(unsigned uItemId)
{
    KUiItemLinkData link = {};
    g_pCoreShell->GetGameData(GDC_ITEM_LINK, &link, static_cast<intptr_t>(uItemId), 0);
    link.szLink[sizeof link.szLink - 1] = 0;
    std::memcpy(m_PendingLink.szData, link.szLink, sizeof m_PendingLink.szData);
    char szName[GDC_ITEM_NAME_SIZE] = {};
    g_pCoreShell->GetGameData(GDC_ITEM_NAME, szName, static_cast<intptr_t>(uItemId), 0);
    szName[sizeof szName - 1] = 0;
    m_PendingLink.nTextLen =
        szName[0] ? std::snprintf(m_PendingLink.szText, sizeof m_PendingLink.szText, "<%s>", szName) : 0;
    // With no name the length is 0, and SendInput will drop the link because an empty text is
    // never found in a line.
    if (!szName[0])
        m_PendingLink.szText[0] = 0;
}

void KUiPlayerBar::InsertItemLink(unsigned uItemId)
{
    // One link at a time: while an item id is set, further ones are refused. SendInput and the
    // Enter key set it back to 0.
    if (!s_pSelf || !g_pCoreShell || !uItemId || g_GetChatLinkItemId())
        return;
    g_SetChatLinkItemId(static_cast<int>(uItemId));
    s_pSelf->FillLink(uItemId);
    if (!s_pSelf->m_PendingLink.nTextLen)
        return;
    char szText[HISTORY_SIZE];
    // In a line that is just "/name" the blank is added first; otherwise the link would become
    // part of the name.
    if (s_pSelf->m_Input.GetText(szText, sizeof szText, false) > 1 && szText[0] == '/' && !std::strchr(szText, ' '))
        s_pSelf->TypeAtCaret(" ");
    s_pSelf->TypeAtCaret(s_pSelf->m_PendingLink.szText);
}

// Types the link, a blank and the text at the caret and sends the line at once. What was already
// in the input is sent with it.
void KUiPlayerBar::SendItemLinkMessage(unsigned uItemId, const char* pszText)
{
    if (!s_pSelf || !g_pCoreShell || !uItemId)
        return;
    s_pSelf->FillLink(uItemId);
    s_pSelf->TypeAtCaret(s_pSelf->m_PendingLink.szText);
    s_pSelf->TypeAtCaret(" ");
    s_pSelf->TypeAtCaret(pszText);
    // The first 1 skips commands and aliases, the second sends to channel index 1 whatever target
    // stands in the line.
    s_pSelf->SendInput(1, 1);
    g_SetFocusWindow(nullptr);
}

// Menus --------------------------------------------------------------------------------------------

void KUiPlayerBar::ShowChannelMenu(int x, int y)
{
    const int nChannels = ChannelCount();
    const int nTotal = nChannels + m_nRecentCount;
    if (nTotal <= 0)
        return;
    KPopupMenuData* pMenu = static_cast<KPopupMenuData*>(std::malloc(PopupMenuDataSize(nTotal)));
    if (!pMenu)
        return;
    g_InitPopupMenuData(pMenu, nTotal);
    pMenu->nX = static_cast<std::int16_t>(x);
    pMenu->nY = static_cast<std::int16_t>(y);
    // The flag hands the allocated block to the menu, which is why it is not freed here.
    pMenu->uFlags |= PMF_OWNS_DATA;
    pMenu->nSelItem = static_cast<std::int16_t>(m_nCurrentChannel < nTotal ? m_nCurrentChannel : -1);
    for (int i = 0; i < nTotal; ++i)
    {
        KPopupMenuItem& item = pMenu->Items[i];
        std::string text;
        unsigned short wPicture = 0, wPicture2 = 0xFFFF;
        unsigned uColor = 0;
        // The same three bytes ShowPicture writes: the code 6, then the picture's low and high
        // byte.
        auto picture = [&text](unsigned short w) {
            text += char(6);
            text += static_cast<char>(w & 0xFF);
            text += static_cast<char>(w >> 8);
        };
        // The colour is encoded text already, its control byte highest.
        auto colour = [&text](unsigned u) {
            // Writes the highest byte first: 0x02FF8000 becomes 02 FF 80 00.
            for (int b = 3; b >= 0; --b)
                text += static_cast<char>(u >> (8 * b));
        };
        if (i < nChannels)
        {
            if (g_UiScriptHooks.pfnGetChannelInfo && g_UiScriptHooks.pfnGetChannelInfo(i, &wPicture, &uColor, &wPicture2))
            {
                picture(wPicture);
                colour(uColor);
            }
            // The tab separates the name from the optional second picture. 0xFFFF means there is
            // none.
            text += ChannelName(i) + '\t';
            if (wPicture2 != 0xFFFF)
                picture(wPicture2);
        }
        else
        {
            const char* pszName = m_szRecentNames[i - nChannels];
            if (g_UiScriptHooks.pfnGetSenderColorInfo && g_UiScriptHooks.pfnGetSenderColorInfo(pszName, &wPicture, &uColor))
            {
                picture(wPicture);
                colour(uColor);
            }
            text += pszName;
        }
        // Too long a text is cut so that the closing zero fits. The length is stored as well,
        // since the picture and colour bytes may contain zeros.
        const size_t uLength = text.size() < sizeof item.szText ? text.size() : sizeof item.szText - 1;
        std::memcpy(item.szText, text.data(), uLength);
        item.szText[uLength] = 0;
        item.nTextLen = static_cast<int>(uLength);
    }
    g_ShowPopupMenu(pMenu, this, kChannelMenu, 0);
}

// Opens the menu of ready phrases with the first or the last one marked. As in the channel menu,
// the block then belongs to the menu.
void KUiPlayerBar::ShowPhraseMenu(int x, int y, bool bFirst)
{
    const int nCount = g_UiChatPhrase.GetPhraseCount();
    KPopupMenuData* pMenu = static_cast<KPopupMenuData*>(std::malloc(PopupMenuDataSize(nCount)));
    if (!pMenu)
        return;
    g_InitPopupMenuData(pMenu, nCount);
    pMenu->nX = static_cast<std::int16_t>(x);
    pMenu->nY = static_cast<std::int16_t>(y);
    pMenu->uFlags |= PMF_OWNS_DATA;
    pMenu->nSelItem = static_cast<std::int16_t>(bFirst ? 0 : nCount - 1);
    for (int i = 0; i < nCount; ++i)
    {
        char szPhrase[KUiChatPhrase::PHRASE_SIZE] = {};
        const int nLength = g_UiChatPhrase.GetPhrase(i, szPhrase);
        KPopupMenuItem& item = pMenu->Items[i];
        // Cuts a phrase to the item's size with room for the closing zero; a length of 0 or less
        // gives an empty item.
        const int nCopy = nLength < static_cast<int>(sizeof item.szText) ? nLength : static_cast<int>(sizeof item.szText) - 1;
        std::memcpy(item.szText, szPhrase, static_cast<size_t>(nCopy > 0 ? nCopy : 0));
        item.szText[nCopy > 0 ? nCopy : 0] = 0;
        item.nTextLen = nCopy > 0 ? nCopy : 0;
    }
    g_ShowPopupMenu(pMenu, this, kPhraseMenu, 0);
}

void KUiPlayerBar::OnMenuSelect(std::intptr_t lParam, bool bAlternate)
{
    // The owner value is the number given when the menu was shown, and it tells the channel menu
    // from the phrase menu.
    const int nOwner = UiMenuSelectOwnerValue(lParam);
    const int nItem = UiMenuSelectItem(lParam);
    if (nOwner == kChannelMenu)
    {
        // An alternate click on a channel switches it open or closed and does not choose it.
        // Partners have no such state and fall through to the normal choice.
        if (bAlternate && nItem != UI_MENU_NO_ITEM && nItem < ChannelCount())
        {
            // The position is read while the old menu is still there, so the new one with the
            // changed state appears in the same spot.
            const KPopupMenuData* pOpen = g_GetPopupMenu();
            const int x = pOpen ? pOpen->nX : 0, y = pOpen ? pOpen->nY : 0;
            const bool bOpen = g_UiScriptHooks.pfnIsChannelOpen && g_UiScriptHooks.pfnIsChannelOpen(nItem);
            // When the chat centre refuses the change, the menu is closed instead of being shown
            // again.
            if (SetChannelOpen(nItem, !bOpen))
                ShowChannelMenu(x, y);
            else
                g_ClosePopupMenu();
            return;
        }
        // The menu closes even when no item was hit; only a real item changes the target.
        g_ClosePopupMenu();
        if (nItem != UI_MENU_NO_ITEM)
            ChooseChannel(nItem, true);
    }
    else if (nOwner == kPhraseMenu && nItem != UI_MENU_NO_ITEM)
    {
        char szPhrase[KUiChatPhrase::PHRASE_SIZE] = {};
        // Adds the phrase at the caret and does not send it.
        if (g_UiChatPhrase.GetPhrase(nItem, szPhrase))
            TypeAtCaret(szPhrase);
    }
}

// Local commands -----------------------------------------------------------------------------------

int ProcessGMCommand(const char* pszLine)
{
    if (!pszLine)
        return 0;
    std::printf("ProcessGMCommand: %s\n", pszLine);
    // The prefix must be in small letters, while the full names below are compared without regard
    // to case.
    if (std::strncmp(pszLine, "gm_", 3) != 0)
        return 0;
    char szWord[64] = {};
    // Takes the first word, at most 63 characters, which leaves room for the closing zero.
    std::sscanf(pszLine, "%63s", szWord);
    if (_stricmp(szWord, "gm_help") == 0)
    {
        std::printf("========== GM COMMAND ==========\n");
        for (const char* pszName : {"gm_help", "gm_debug", "gm_npc"})
            std::printf("%s\n", pszName);
        std::printf("================================\n");
        return 1;
    }
    if (_stricmp(szWord, "gm_debug") == 0)
    {
        // AllocConsole fails when the process already has a console; the output streams are then
        // left as they are.
        if (AllocConsole())
        {
            FILE* pFile = nullptr;
            freopen_s(&pFile, "CONOUT$", "w", stdout);
            freopen_s(&pFile, "CONOUT$", "w", stderr);
        }
        return 1;
    }
    if (_stricmp(szWord, "gm_npc") == 0)
    {
        UiOpenWindow(UIW_REVIEW_NPC, true);
        return 0;
    }
    std::printf("!NOT FOUND\n");
    return 0;
}
