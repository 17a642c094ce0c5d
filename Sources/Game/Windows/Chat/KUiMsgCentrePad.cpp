/*
 * Shows the chat lines and keeps the joined channels of a single pad, m_pSelf, which the static
 * entry points work on. A layout supplies the channel kinds; SubscribeAutoChannels expands their
 * format names and asks to join, and AddJoinedChannel matches each answer back to a kind, so the
 * kinds must be loaded before channels can be joined. An arriving text becomes one encoded line
 * through BuildChannelHeader and AppendText and goes to the main list and, for some kinds, a
 * second one. Outgoing text waits in its channel's queue until a caller fetches and pops it. New
 * lines and scrolling restart the clock by which Tick fades old messages.
 */
#include "KUiMsgCentrePad.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "ChatPackets.h"
#include "CoreOperations.h"
#include "EncodedText.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KIniFile.h"
#include "KTextCursor.h"
#include "KUiFaceSelector.h"
#include "KUiGameSpace.h"
#include "KUiNpcRef.h"
#include "KUiSession.h"
#include "KUiSysMsgCentre.h"
#include "LaunchGlobals.h"
#include "Tcvn3Text.h"
#include "TeamRecords.h"
#include "UiChatHooks.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiScriptHooks.h"
#include "UiShell.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

// The order is that of the TOKEN_ values. TokenValue can turn the first five into a number; the
// last two only serve to recognise a kind by its format name.
const char* const g_ChannelTokens[7] = {"Team#", "Faction#", "Tong#", "Msgr#", "ChatRoom#", "\\S", "GM"};

namespace
{
enum { TOKEN_TEAM, TOKEN_FACTION, TOKEN_TONG, TOKEN_MSGR, TOKEN_CHATROOM, TOKEN_NEARBY, TOKEN_GM };

const char kLayout1024[] = "UiMsgCentrePad.ini";
const char kLayoutOther[] = "UiMsgCentrePad-800.ini";
const int kDefaultFontSize = 12;
const int kShownX = 15;
const int kShownY = -2;
const int kAwayX = -300;
const int kTabMinX = 15;
const int kTabMinHeight = 15;
const unsigned short kNoPicture = 0xFFFF;
const unsigned char kAutoReplyMark = '\t';
const int kLineRoom = 1024;
// Header and text together are held to 928 bytes, which is the room of 1024 less this slack.
const int kLineSlack = 96;
const int kLineCut = 928;
const unsigned kShadowColor = 0x16000000;
const unsigned short kMessageKind22Picture = 115;
const int kSendInterval = 1;   // one millisecond: the queue keeps the messages in order more than it paces them
const int kNameMax = 256;

constexpr KTcvn3Text kDefaultSendName(u8"Hệ thống");
constexpr KTcvn3Text kOpenedNotice(u8" đã được mở lại");
constexpr KTcvn3Text kClosedNotice(u8" đã bị đóng lại");
constexpr KTcvn3Text kAutoReplyOn(u8"Bật chế độ tự động hồi âm");
constexpr KTcvn3Text kAutoReplyOff(u8"Hủy chế độ tự động hồi âm");
constexpr KTcvn3Text kGovernorTitle(u8"[Thái thú]");
constexpr KTcvn3Text kRoomName(u8"Phòng %s");

// Replaces the top byte with the colour code, so the number holds a complete tag that PutColor can
// write out as it stands.
unsigned int TextColor(unsigned int uColor)
{
    return (uColor & 0xFFFFFF) | static_cast<unsigned>(TEC_COLOR) << 24;
}

unsigned int BorderColor(unsigned int uColor)
{
    return (uColor & 0xFFFFFF) | static_cast<unsigned>(TEC_BORDER_COLOR) << 24;
}

unsigned int ReadTextColor(KIniFile& ini, const char* pszSection, const char* pszKey)
{
    return TextColor(g_ReadColor(&ini, pszSection, pszKey, "0,0,0"));
}

unsigned int ReadBorderColor(KIniFile& ini, const char* pszSection, const char* pszKey)
{
    return BorderColor(g_ReadColor(&ini, pszSection, pszKey, "0,0,0"));
}

// Writes the top byte first, so a value from TextColor or BorderColor comes out as its code and
// then three colour bytes. Nothing checks the room here; the caller's buffer must have it.
int PutColor(unsigned char* p, unsigned int uColor)
{
    p[0] = static_cast<unsigned char>(uColor >> 24);
    p[1] = static_cast<unsigned char>(uColor >> 16);
    p[2] = static_cast<unsigned char>(uColor >> 8);
    p[3] = static_cast<unsigned char>(uColor);
    return 4;
}

int PutPicture(unsigned char* p, unsigned short uPic)
{
    p[0] = TEC_INLINE_PIC;
    p[1] = static_cast<unsigned char>(uPic);
    p[2] = static_cast<unsigned char>(uPic >> 8);
    return 3;
}

int PutText(unsigned char* p, const char* pszText, int nRoom)
{
    // A room of zero or less copies nothing, and no terminator is written: the caller continues at
    // the returned length.
    const int n = static_cast<int>(strnlen(pszText, nRoom > 0 ? nRoom : 0));
    std::memcpy(p, pszText, n);
    return n;
}

// A name from outside shown in a line: its control bytes, which could start codes of their own,
// are left out.
int PutName(unsigned char* p, const char* pszName, int nRoom)
{
    // Bytes that are left out do not count against the room, so up to nRoom visible bytes are
    // kept.
    int n = 0;
    for (int i = 0; pszName[i] && n < nRoom; ++i)
        if (static_cast<unsigned char>(pszName[i]) >= 0x20)
            p[n++] = static_cast<unsigned char>(pszName[i]);
    return n;
}

// An inline picture registered with the sink from a file named by the key; -1 without one.
int ReadPicture(KIniFile& ini, const char* pszSection, const char* pszKey, unsigned short* pWidth = nullptr)
{
    char szFile[128] = "";
    ini.GetString(pszSection, pszKey, "", szFile, sizeof szFile);
    // Set first, so that each failure below leaves a width of 0.
    if (pWidth)
        *pWidth = 0;
    if (!szFile[0] || !g_pInlinePicSink)
        return -1;
    // Callers that store the result in an unsigned short turn -1 into 0xFFFF, which is kNoPicture.
    unsigned short uPic = kNoPicture;
    if (g_pInlinePicSink->AddCustomPic(&uPic, szFile) < 0 || uPic == kNoPicture)
        return -1;
    if (pWidth)
    {
        int w = 0, h = 0;
        if (g_pInlinePicSink->GetPicSize(uPic, &w, &h) >= 0)
            *pWidth = static_cast<unsigned short>(w);
    }
    return uPic;
}

// Text from another player keeps the colours and the emote pictures a player can type; a line
// break or any other picture could make it look like a line of the system's own, so those go.
int KeepPlayerTags(unsigned char* pText, int nLength)
{
    // Works in place. The write position cannot pass the read position because nothing grows, but
    // the two may overlap, hence memmove.
    int nOut = 0;
    for (int i = 0; i < nLength;)
    {
        const unsigned char c = pText[i];
        if (c == TEC_COLOR || c == TEC_BORDER_COLOR)
        {
            // A colour needs its code and three bytes. One cut off by the end of the text is
            // dropped with everything after it, so no reader runs past the end looking for its
            // bytes.
            if (i + 4 > nLength)
                break;
            std::memmove(pText + nOut, pText + i, 4);
            nOut += 4;
            i += 4;
        }
        else if (c == TEC_INLINE_PIC)
        {
            if (i + 3 > nLength)
                break;
            // The number is put together low byte first and narrowed to short because the emote
            // table keeps its numbers as short. A picture outside the table is skipped with all
            // three of its bytes.
            if (KUiFaceSelector::IsEmotePicture(static_cast<short>(pText[i + 1] | pText[i + 2] << 8)))
            {
                std::memmove(pText + nOut, pText + i, 3);
                nOut += 3;
            }
            i += 3;
        }
        else
        {
            // The two restore codes are named so that they pass the test for control bytes; a line
            // feed is not named and goes.
            if (c >= 0x20 || c == TEC_COLOR_RESTORE || c == TEC_BORDER_COLOR_RESTORE)
                pText[nOut++] = c;
            ++i;
        }
    }
    return nOut;
}

// The value of a token of the player's, false when it has none.
bool TokenValue(const char* pszToken, int nTokenLength, char* pszValue, int nSize)
{
    // The lengths are compared first, so only the exact token counts: "Team" without its "#" is
    // not a match.
    auto is = [&](int nToken) {
        return static_cast<int>(std::strlen(g_ChannelTokens[nToken])) == nTokenLength &&
               std::memcmp(pszToken, g_ChannelTokens[nToken], nTokenLength) == 0;
    };
    if (!g_pCoreShell)
        return false;
    if (is(TOKEN_TEAM))
    {
        // No team is reported as false, which makes ExpandFormatName fail as a whole, so no join
        // is sent for a team name without a number.
        KUiTeamSummary team = {};
        if (!g_pCoreShell->TeamOperation(TMO_SUMMARY, &team, 0) || team.nTeamId < 0)
            return false;
        std::snprintf(pszValue, nSize, "%d", team.nTeamId);
        return true;
    }
    if (!is(TOKEN_FACTION) && !is(TOKEN_MSGR) && !is(TOKEN_CHATROOM) && !is(TOKEN_TONG))
        return false;
    KUiNpcBaseInfo info = {};
    g_pCoreShell->GetGameData(GDC_NPC_BASE_INFO, &info, 0, 0);
    if (is(TOKEN_TONG))
    {
        // Here 0 means none, while the faction, messenger and chat room numbers below use a
        // negative value for that.
        if (info.uTongId == 0)
            return false;
        std::snprintf(pszValue, nSize, "%u", info.uTongId);
        return true;
    }
    const int nValue = is(TOKEN_FACTION) ? info.nFactionId : is(TOKEN_MSGR) ? info.nMessengerId : info.nChatRoomId;
    if (nValue < 0)
        return false;
    std::snprintf(pszValue, nSize, "%d", nValue);
    return true;
}

bool ContainsToken(const char* pszFormat, int nToken)
{
    // The token number can come straight from a hook's caller, so it is checked before it indexes
    // the table.
    return nToken >= 0 && nToken < 7 && std::strstr(pszFormat, g_ChannelTokens[nToken]) != nullptr;
}
}

KUiMsgCentrePad* KUiMsgCentrePad::m_pSelf = nullptr;

// The default kind and the check pictures start at -1, meaning none. System lines are therefore
// dropped until a layout names a default channel that exists.
KUiMsgCentrePad::KUiMsgCentrePad()
    : m_pSysPad(nullptr), m_Kinds(), m_nKindCount(0), m_Looks(), m_uSelfBgColor(0), m_szFriendSound(),
      m_uNameTextColor(TextColor(0)), m_uNameBorderColor(BorderColor(0)), m_nCheckOnPic(-1), m_nCheckOffPic(-1),
      m_nDefaultKind(-1), m_szDefaultSendName(), m_szAutoReply(), m_nCurrentTab(0), m_bHidden(false),
      m_bShadow(false), m_bExpanded(false), m_bResizing(false), m_nResizeDistance(0), m_bSizeUp(0), m_nTopLimit(20),
      m_nBottomLimit(500), m_nSavedLeft(0), m_nSavedTop(0), m_nSavedWidth(0), m_nSavedHeight(0), m_nLayoutWidth(0),
      m_nLayoutHeight(0), m_uFadeInterval(CHAT_FADE_INTERVAL), m_uLastActivity(0)
{
    std::snprintf(m_szDefaultSendName, sizeof m_szDefaultSendName, "%s", kDefaultSendName.c_str());
}

KUiMsgCentrePad::~KUiMsgCentrePad()
{
    // The system pad is a top window of its own and not a child of this one, so it has to be
    // destroyed here.
    if (m_pSysPad)
        m_pSysPad->Destroy();
    if (m_pSelf == this)
        m_pSelf = nullptr;
}

KUiMsgCentrePad* KUiMsgCentrePad::OpenWindow()
{
    if (!m_pSelf)
    {
        m_pSelf = new (std::nothrow) KUiMsgCentrePad;
        if (!m_pSelf)
            return nullptr;
        m_pSelf->Initialize();
        // Initialize leaves the system pad null when it cannot be allocated. The destructor then
        // clears m_pSelf, so a later call starts over instead of using half a window.
        if (!m_pSelf->m_pSysPad)
        {
            delete m_pSelf;
            return nullptr;
        }
    }
    KUiMsgCentrePad& pad = *m_pSelf;
    pad.Show();
    pad.m_pSysPad->Show();
    // Opening also unfolds a pad that the user had folded away with the hide button.
    pad.SetHidden(false);
    pad.m_HideButton.Show();
    pad.m_HideButton.CheckButton(1);
    pad.m_HideButton.BringToTop();
    return m_pSelf;
}

void KUiMsgCentrePad::Initialize()
{
    // Allocated before anything is attached, so that on failure no child or top window has been
    // registered yet.
    m_pSysPad = new (std::nothrow) KSysMsgCentrePad;
    if (!m_pSysPad)
        return;
    AddChild(&m_MoveImg);
    AddChild(&m_SizeBtn);
    AddChild(&m_ShadowBtn);
    AddChild(&m_HideButton);
    for (KWndButton& button : m_TabBtns)
        AddChild(&button);
    for (int i = 0; i < CHAT_TAB_COUNT; ++i)
        AddChild(&m_TabButtons[i]);
    m_pSysPad->Create();
    char szScheme[128];
    if (g_UiSession.GetSchemePath(szScheme, sizeof szScheme))
        LoadLayout(szScheme);
    g_AddTopWindow(this, WL_NORMAL);
    g_AddTopWindow(m_pSysPad, WL_NORMAL);
    // Puts the first list in view and the others off to the side at x -300, and only the first
    // draws link icons. LoadLayout sets the same positions, but it does not run when the session
    // has no scheme path.
    for (int i = 0; i < CHAT_TAB_COUNT; ++i)
    {
        AddChild(&m_Lists[i]);
        m_Lists[i].GetMessageListBox()->EnableLinkIcons(i == 0);
        m_Lists[i].SetPosition(i == 0 ? kShownX : kAwayX, i == 0 ? kShownY : 0);
    }
    m_TabButtons[0].CheckButton(1);
    m_uLastActivity = g_GetUiTickCount();
}

void KUiMsgCentrePad::CloseWindow(bool bDestroy)
{
    if (!m_pSelf)
        return;
    if (bDestroy)
    {
        m_pSelf->Destroy();
        m_pSelf = nullptr;
        return;
    }
    // Closing without destroying empties the lists but keeps the joined channels and their queues,
    // so chat can go on when the pad is shown again.
    ClearAllMessages();
    m_pSelf->Hide();
    m_pSelf->m_pSysPad->Hide();
}

KUiMsgCentrePad* KUiMsgCentrePad::GetIfVisible()
{
    return m_pSelf && m_pSelf->IsVisible() ? m_pSelf : nullptr;
}

void KUiMsgCentrePad::LoadScheme(const char* pszScheme)
{
    if (m_pSelf && pszScheme)
        m_pSelf->LoadLayout(pszScheme);
}

void KUiMsgCentrePad::LoadLayout(const char* pszScheme)
{
    char szPath[260];
    const int nPath = std::snprintf(szPath, sizeof szPath, "%s\\%s", pszScheme,
                                    g_IsScreen1024x768() ? kLayout1024 : kLayoutOther);
    KIniFile ini;
    // A path that was cut or a file that does not load leaves the present layout as it is, because
    // nothing has been changed up to here.
    if (nPath <= 0 || nPath >= static_cast<int>(sizeof szPath) || !ini.Load(szPath))
        return;
    // The visibility is read before Init and restored after it, so changing the scheme does not
    // open a closed pad.
    const bool bVisible = IsVisible() != 0;
    Init(&ini, "Main");
    if (!bVisible)
        Hide();
    // GetInteger2 takes no default, so the limits are set beforehand; otherwise a layout without
    // WindowRange could leave those of the one before.
    m_nTopLimit = 20;
    m_nBottomLimit = 500;
    ini.GetInteger2("Main", "WindowRange", &m_nTopLimit, &m_nBottomLimit);
    m_MoveImg.Init(&ini, "MoveImg");
    m_ShadowBtn.Init(&ini, "ShadowBtn");
    m_SizeBtn.Init(&ini, "SizeBtn");
    for (KWndPureTextBtn& tab : m_TabButtons)
        tab.Init(&ini, "TabButton");
    m_HideButton.Init(&ini, "TabButton_HideButton");
    m_HideButton.CheckButton(m_bHidden ? 0 : 1);
    LoadTabs(ini);
    ini.GetInteger("Main", "SizeUp", 0, &m_bSizeUp);
    m_nCheckOnPic = ReadPicture(ini, "Main", "CheckOnImage");
    m_nCheckOffPic = ReadPicture(ini, "Main", "CheckOffImage");

    for (KScrollMessageListBox& list : m_Lists)
        list.Init(&ini, "ChatRoom");
    // Init has just placed every list alike, so the current tab's list is put back in view and the
    // others moved away.
    for (int i = 0; i < CHAT_TAB_COUNT; ++i)
        m_Lists[i].SetPosition(i == m_nCurrentTab ? kShownX : kAwayX, i == m_nCurrentTab ? kShownY : 0);
    m_pSysPad->LoadLayout(&ini);
    static const char* const kTabBtnSections[CHAT_TAB_COUNT] = {"TabAllBtn",     "TabSecrectBtn", "TabTeamBtn",
                                                                "TabFactionBtn", "TabTongBtn",    "TabOtherBtn"};
    for (int i = 0; i < CHAT_TAB_COUNT; ++i)
        m_TabBtns[i].Init(&ini, kTabBtnSections[i]);

    LoadLooks(ini);
    m_uFadeInterval = CHAT_FADE_INTERVAL;
    m_uLastActivity = g_GetUiTickCount();
    // The kinds come before the default channel, because FindKindByName searches the table that is
    // filled here.
    LoadKinds(ini);
    char szDefault[32] = "";
    ini.GetString("Channels", "DefaultChannel", "", szDefault, sizeof szDefault);
    m_nDefaultKind = szDefault[0] ? FindKindByName(szDefault) : -1;
    ini.GetString("Channels", "DefaultChannelSendName", kDefaultSendName.c_str(), m_szDefaultSendName,
                  sizeof m_szDefaultSendName);
    m_uNameTextColor = ReadTextColor(ini, "Main", "NameTextColor");
    m_uNameBorderColor = ReadBorderColor(ini, "Main", "NameTextBorderColor");

    // RestorePosition goes back to this size. It is taken after LoadTabs, which may have widened
    // the pad to hold its tabs.
    m_nLayoutWidth = m_nWidth;
    m_nLayoutHeight = m_nHeight;
    // At other screen sizes the lower limit follows the screen: a height of 1080 gives 980, and
    // the system pad is placed at that same height.
    if (!g_IsScreen1024x768() && !g_IsScreen800x600())
    {
        int w = 0, h = 0;
        g_GetScreenSize(&w, &h);
        m_nBottomLimit = h - 100;
        m_pSysPad->SetPosition(0, h - 100);
    }
}

void KUiMsgCentrePad::LoadTabs(KIniFile& ini)
{
    for (int i = 0; i < CHAT_TAB_COUNT; ++i)
    {
        char szKey[32], szLabel[32] = "";
        std::snprintf(szKey, sizeof szKey, "ChatTabLabel_%d", i);
        ini.GetString("ChatTab", szKey, "", szLabel, sizeof szLabel);
        m_TabButtons[i].SetText(szLabel, -1);
    }
    int nOffset = 0, x = 0, y = 0;
    ini.GetInteger("TabButtons", "XOffset", 0, &nOffset);
    ini.GetInteger2("TabButtons", "Start", &x, &y);
    // The hide button sits at x 0 on the same row, so the tabs do not start left of 15.
    x = std::max(x, kTabMinX);
    int nTabWidth = 0, nTabHeight = 0;
    for (int i = 0; i < CHAT_TAB_COUNT; ++i)
    {
        m_TabButtons[i].SetPosition(x + i * nOffset, y);
        m_TabButtons[i].GetSize(&nTabWidth, &nTabHeight);
    }
    m_HideButton.SetPosition(0, y);
    if (nTabHeight < kTabMinHeight)
        nTabHeight = kTabMinHeight - 1;
    // The right edge of the last tab: a start of 15, six tabs 40 apart and a tab width of 38 give
    // 15 + 200 + 38 = 253. The pad only grows to hold the tabs; a larger layout size is kept.
    const int nRight = x + (CHAT_TAB_COUNT - 1) * nOffset + nTabWidth;
    KWndWindow::SetSize(std::max(m_nWidth, nRight), std::max(m_nHeight, y + nTabHeight));
}

void KUiMsgCentrePad::LoadLooks(KIniFile& ini)
{
    const char* const s = "MSNRoom";
    KPrivateLooks& self = m_Looks[WHO_SELF];
    KPrivateLooks& buddy = m_Looks[WHO_FRIEND];
    KPrivateLooks& stranger = m_Looks[WHO_STRANGER];
    self.uTextColor = ReadTextColor(ini, s, "TextColorSelf");
    self.uBorderColor = ReadBorderColor(ini, s, "TextBorderColorSelf");
    int nAlpha = 128;
    ini.GetInteger(s, "TextBKColorSelfAlpha", 128, &nAlpha);
    // The level runs opposite to the alpha in steps of 8: alpha 0 gives 31, 128 gives 15 and 255
    // gives 0. A negative alpha counts as 0, and 256 or more takes the separate value 22.
    const unsigned uLevel = nAlpha >= 256 ? 0x16 : 31 - (nAlpha < 0 ? 0 : nAlpha) / 8;
    m_uSelfBgColor = (g_ReadColor(&ini, s, "TextBKColorSelf", "0,0,0") & 0xFFFFFF) | uLevel << 24;
    stranger.uTextColor = ReadTextColor(ini, s, "TextColorUnknown");
    stranger.uBorderColor = ReadBorderColor(ini, s, "TextBorderColorUnknown");
    buddy.uTextColor = ReadTextColor(ini, s, "TextColorFriend");
    buddy.uBorderColor = ReadBorderColor(ini, s, "TextBorderColorFriend");
    // A missing picture comes back as -1, which the cast turns into 0xFFFF, the number for no
    // picture.
    buddy.uMenuPic = static_cast<unsigned short>(ReadPicture(ini, s, "Friend_MenuImage", &buddy.uMenuPicWidth));
    buddy.uTextPic = static_cast<unsigned short>(ReadPicture(ini, s, "Friend_TextImage"));
    buddy.uMenuBkColor = g_ReadColor(&ini, s, "Friend_MenuBkColor", "0,0,0") & 0xFFFFFF;
    ini.GetString(s, "Friend_Sound", "", m_szFriendSound, sizeof m_szFriendSound);
    stranger.uMenuPic = static_cast<unsigned short>(ReadPicture(ini, s, "Stranger_MenuImage", &stranger.uMenuPicWidth));
    stranger.uTextPic = static_cast<unsigned short>(ReadPicture(ini, s, "Stranger_TextImage"));
    self.uTextPic = static_cast<unsigned short>(ReadPicture(ini, s, "Self_TextImage"));
    stranger.uMenuBkColor = g_ReadColor(&ini, s, "Stranger_MenuBkColor", "0,0,0") & 0xFFFFFF;
}

// Channels refer to a kind by its index here, and the line building tests fixed indexes as well,
// so the order of the Channel entries in the layout carries meaning.
void KUiMsgCentrePad::LoadKinds(KIniFile& ini)
{
    m_nKindCount = 0;
    for (int i = 0; i < CHAT_KIND_MAX; ++i)
    {
        KChatChannelKind& kind = m_Kinds[i];
        // Clears what an earlier layout left in the slot before the new values are read.
        kind = KChatChannelKind();
        char szKey[16];
        std::snprintf(szKey, sizeof szKey, "Channel%d", i);
        ini.GetString("Channels", szKey, "", kind.szName, sizeof kind.szName);
        // The first missing number ends the list: with Channel0, Channel1 and Channel3 only two
        // kinds are loaded.
        if (!kind.szName[0])
            break;
        LoadKind(ini, kind);
        ++m_nKindCount;
    }
}

void KUiMsgCentrePad::LoadKind(KIniFile& ini, KChatChannelKind& kind)
{
    const char* s = kind.szName;
    kind.uTextColor = ReadTextColor(ini, s, "TextColor");
    kind.uBorderColor = ReadBorderColor(ini, s, "TextBorderColor");
    for (int n = 0; n < 9; ++n)
    {
        char szKey[16];
        std::snprintf(szKey, sizeof szKey, "ShortName%d", n);
        ini.GetString(s, szKey, "", kind.szShortNames[n], sizeof kind.szShortNames[n]);
    }
    ini.GetString(s, "FormatName", "", kind.szFormatName, sizeof kind.szFormatName);
    ini.GetString(s, "MenuText", "", kind.szMenuText, sizeof kind.szMenuText);
    // The menu text read just above is the default, so a kind without a text for its closed state
    // shows the same one in both.
    ini.GetString(s, "DeactivateMenuText", kind.szMenuText, kind.szDeactivateMenuText, sizeof kind.szDeactivateMenuText);
    kind.uMenuPic = static_cast<unsigned short>(ReadPicture(ini, s, "MenuImage", &kind.uMenuPicWidth));
    unsigned short uWidth = 0;
    const int nClosed = ReadPicture(ini, s, "DeactivateMenuImage", &uWidth);
    // The picture follows the same rule, and its width is taken from the same source so that the
    // two stay matched.
    kind.uDeactivateMenuPic = nClosed < 0 ? kind.uMenuPic : static_cast<unsigned short>(nClosed);
    kind.uDeactivateMenuPicWidth = nClosed < 0 ? kind.uMenuPicWidth : uWidth;
    kind.uTextPic = static_cast<unsigned short>(ReadPicture(ini, s, "TextImage"));
    kind.uMenuBkColor = g_ReadColor(&ini, s, "MenuBkColor", "0,0,0") & 0xFFFFFF;
    ini.GetInteger(s, "NeverClose", 0, &kind.nNeverClose);
    ini.GetString(s, "Sound", "", kind.szSound, sizeof kind.szSound);
    // The interval and the queue limit are the same for every kind and are not read from the
    // layout.
    kind.uSendInterval = kSendInterval;
    kind.nQueueLimit = CHAT_QUEUE_LIMIT;
}

// Gives null for an index outside the loaded kinds, which callers test before use. A channel may
// hold such an index after a layout with fewer kinds has been loaded.
const KChatChannelKind* KUiMsgCentrePad::GetKind(int nKind) const
{
    return nKind >= 0 && nKind < m_nKindCount ? &m_Kinds[nKind] : nullptr;
}

int KUiMsgCentrePad::FindKindByName(const char* pszName) const
{
    for (int i = 0; i < m_nKindCount; ++i)
        if (std::strcmp(m_Kinds[i].szName, pszName) == 0)
            return i;
    return -1;
}

int KUiMsgCentrePad::FirstChannelOfToken(int nToken) const
{
    // Channels are searched in the order they were joined, by whether the kind's format name
    // contains the token; a channel whose kind is gone is passed over.
    for (size_t i = 0; i < m_Channels.size(); ++i)
    {
        const KChatChannelKind* pKind = GetKind(m_Channels[i].nKind);
        if (pKind && ContainsToken(pKind->szFormatName, nToken))
            return static_cast<int>(i);
    }
    return -1;
}

// --- Channel queries -------------------------------------------------------------------------

int KUiMsgCentrePad::GetChannelCount()
{
    // The count is 0 without a pad. The queries that test an index against it therefore also avoid
    // touching a null m_pSelf.
    return m_pSelf ? static_cast<int>(m_pSelf->m_Channels.size()) : 0;
}

int KUiMsgCentrePad::GetChannelId(int nIndex)
{
    return nIndex >= 0 && nIndex < GetChannelCount() ? m_pSelf->m_Channels[nIndex].nId : -1;
}

int KUiMsgCentrePad::GetChannelIndex(int nChannelId)
{
    for (int i = 0; i < GetChannelCount(); ++i)
        if (m_pSelf->m_Channels[i].nId == nChannelId)
            return i;
    return -1;
}

int KUiMsgCentrePad::GetChannelIndexByName(const char* pszKindName)
{
    if (!pszKindName)
        return -1;
    for (int i = 0; i < GetChannelCount(); ++i)
    {
        const KChatChannelKind* pKind = m_pSelf->GetKind(m_pSelf->m_Channels[i].nKind);
        if (pKind && std::strcmp(pKind->szName, pszKindName) == 0)
            return i;
    }
    return -1;
}

const char* KUiMsgCentrePad::GetChannelName(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetChannelCount())
        return nullptr;
    const KChatChannelKind* pKind = m_pSelf->GetKind(m_pSelf->m_Channels[nIndex].nKind);
    return pKind ? pKind->szName : nullptr;
}

bool KUiMsgCentrePad::IsChannelOpen(int nIndex)
{
    return nIndex >= 0 && nIndex < GetChannelCount() && m_pSelf->m_Channels[nIndex].bOpen;
}

bool KUiMsgCentrePad::IsChannelKind(int nIndex, int nToken)
{
    // True only for the first channel of the token; a second one of the same sort answers false.
    return m_pSelf && nIndex >= 0 && m_pSelf->FirstChannelOfToken(nToken) == nIndex;
}

int KUiMsgCentrePad::GetChannelStateById(int nChannelId)
{
    const int nIndex = GetChannelIndex(nChannelId);
    // An unknown channel answers 0xFF in place of its parameter byte.
    return nIndex < 0 ? 0xFF : m_pSelf->m_Channels[nIndex].btParam;
}

// Each output may be null and is then skipped. Pictures, widths and menu text come in two sets,
// and whether the channel is open picks the set.
bool KUiMsgCentrePad::GetChannelInfo(int nIndex, unsigned short* pPic, unsigned short* pPicWidth,
                                     unsigned int* pTextColor, unsigned int* pMenuBkColor, char* pszName,
                                     int nNameSize, int* pCheckPic)
{
    if (nIndex < 0 || nIndex >= GetChannelCount())
        return false;
    const KChatChannel& channel = m_pSelf->m_Channels[nIndex];
    const KChatChannelKind* pKind = m_pSelf->GetKind(channel.nKind);
    if (!pKind)
        return false;
    const bool bOpen = channel.bOpen != 0;
    if (pPic)
        *pPic = bOpen ? pKind->uMenuPic : pKind->uDeactivateMenuPic;
    if (pPicWidth)
        *pPicWidth = bOpen ? pKind->uMenuPicWidth : pKind->uDeactivateMenuPicWidth;
    if (pTextColor)
        *pTextColor = pKind->uTextColor;
    if (pMenuBkColor)
        *pMenuBkColor = pKind->uMenuBkColor;
    // A kind that cannot be closed gets -1, no check picture, since there is nothing to switch.
    if (pCheckPic)
        *pCheckPic = pKind->nNeverClose ? -1 : bOpen ? m_pSelf->m_nCheckOnPic : m_pSelf->m_nCheckOffPic;
    // Leaving here without a name buffer saves the core queries that the battle and room names
    // need.
    if (!pszName || nNameSize <= 0)
        return true;
    const char* pszMenu = bOpen ? pKind->szMenuText : pKind->szDeactivateMenuText;
    if (channel.nKind == 7 && g_pCoreShell)
    {
        KUiBattleInfo battle = {};
        g_pCoreShell->GetGameData(GDC_BATTLE_INFO, &battle, 0, 0);
        // The core fills the record, so the text is terminated here before it is read as a string.
        battle.szEventName[sizeof battle.szEventName - 1] = 0;
        if (battle.szEventName[0])
            std::snprintf(pszName, nNameSize, "%s[%d]", battle.szEventName, battle.nReserved64);
        else
            std::snprintf(pszName, nNameSize, "%s", pszMenu);
    }
    else if (channel.nKind == 8)
    {
        KUiNpcBaseInfo info = {};
        if (g_pCoreShell)
            g_pCoreShell->GetGameData(GDC_NPC_BASE_INFO, &info, 0, 0);
        if (g_pCoreShell && info.nChatRoomId >= 0)
        {
            char szRoom[64] = "";
            g_pCoreShell->GetGameData(GDC_CHAT_ROOM_NAME, szRoom, 0, 0);
            // The core gets the buffer without its size, so the last byte is set to zero before
            // the name is formatted.
            szRoom[sizeof szRoom - 1] = 0;
            std::snprintf(pszName, nNameSize, kRoomName.c_str(), szRoom);
        }
    }
    else
    {
        std::snprintf(pszName, nNameSize, "%s", pszMenu);
    }
    return true;
}

const char* KUiMsgCentrePad::GetChannelKindColor(int nKind, unsigned int* pColor, unsigned int* pBorder)
{
    const KChatChannelKind* pKind = m_pSelf ? m_pSelf->GetKind(nKind) : nullptr;
    if (!pKind)
        return nullptr;
    if (pColor)
        *pColor = pKind->uTextColor;
    if (pBorder)
        *pBorder = pKind->uBorderColor;
    return pKind->szName;
}

// Replaces a short name with the full name of its kind, ignoring case; kinds are tried in order
// and the first match wins. Any other text is copied unchanged. The destination must not overlap
// the text, as both go through snprintf.
void KUiMsgCentrePad::ResolveChannelAlias(char* pszDest, int nSize, const char* pszText)
{
    if (!pszDest || nSize <= 0)
        return;
    if (!pszText)
        pszText = "";
    for (int k = 0; m_pSelf && k < m_pSelf->m_nKindCount; ++k)
        for (const char* pszShort : m_pSelf->m_Kinds[k].szShortNames)
            if (pszShort[0] && _stricmp(pszShort, pszText) == 0)
            {
                std::snprintf(pszDest, nSize, "%s", m_pSelf->m_Kinds[k].szName);
                return;
            }
    std::snprintf(pszDest, nSize, "%s", pszText);
}

bool KUiMsgCentrePad::GetSenderColorInfo(const char* pszName, unsigned short* pPic, unsigned short* pPicWidth,
                                         unsigned int* pColor, unsigned int* pMenuBkColor)
{
    if (!m_pSelf)
        return false;
    // With no friend hook set, or with a null name, the sender counts as a stranger.
    const bool bFriend = pszName && g_UiChatHooks.pfnIsFriend && g_UiChatHooks.pfnIsFriend(pszName);
    const KPrivateLooks& looks = m_pSelf->m_Looks[bFriend ? WHO_FRIEND : WHO_STRANGER];
    if (pPic)
        *pPic = looks.uMenuPic;
    if (pPicWidth)
        *pPicWidth = looks.uMenuPicWidth;
    if (pColor)
        *pColor = bFriend ? m_pSelf->m_Looks[WHO_SELF].uTextColor : looks.uTextColor;
    if (pMenuBkColor)
        *pMenuBkColor = looks.uMenuBkColor;
    return true;
}

void KUiMsgCentrePad::GetPlayerTextColor(int nWho, unsigned int* pColor, unsigned int* pBorder)
{
    // nWho indexes m_Looks. For a bad index or without a pad the outputs keep whatever the caller
    // put in them, so they should be initialised first.
    if (!m_pSelf || nWho < 0 || nWho > 2)
        return;
    if (pColor)
        *pColor = m_pSelf->m_Looks[nWho].uTextColor;
    if (pBorder)
        *pBorder = m_pSelf->m_Looks[nWho].uBorderColor;
}

void KUiMsgCentrePad::SetPlayerTextColor(int nWho, unsigned int uColor, unsigned int uBorder)
{
    if (!m_pSelf || nWho < 0 || nWho > 2)
        return;
    // The colour codes are put into the top byte again, so a caller may pass a plain colour. Only
    // lines built later change, because a finished line carries its colours as bytes.
    m_pSelf->m_Looks[nWho].uTextColor = TextColor(uColor);
    m_pSelf->m_Looks[nWho].uBorderColor = BorderColor(uBorder);
}

// Returns the index of the kind, or -1 when there is no pad or no kind of that name.
int KUiMsgCentrePad::SetChannelTextColor(const char* pszKindName, unsigned int uColor, unsigned int uBorder)
{
    const int nKind = m_pSelf && pszKindName ? m_pSelf->FindKindByName(pszKindName) : -1;
    if (nKind < 0)
        return -1;
    m_pSelf->m_Kinds[nKind].uTextColor = TextColor(uColor);
    m_pSelf->m_Kinds[nKind].uBorderColor = BorderColor(uBorder);
    return nKind;
}

int KUiMsgCentrePad::GetFontSize()
{
    return m_pSelf ? m_pSelf->m_Lists[m_pSelf->m_nCurrentTab].GetMessageListBox()->GetFontSize() : kDefaultFontSize;
}

void KUiMsgCentrePad::SetFontSize(int nSize)
{
    if (!m_pSelf)
        return;
    // The size goes to every tab's list, which is why GetFontSize can ask just the current one.
    for (KScrollMessageListBox& list : m_pSelf->m_Lists)
        list.GetMessageListBox()->SetFontSize(nSize);
}

void KUiMsgCentrePad::GetSavedPosition(int* px, int* py)
{
    if (!m_pSelf)
        return;
    // While the pad is expanded the position from before is returned, so a caller that stores it
    // does not keep the temporary one. GetSavedSize does the same for the size.
    if (m_pSelf->m_bExpanded)
    {
        if (px)
            *px = m_pSelf->m_nSavedLeft;
        if (py)
            *py = m_pSelf->m_nSavedTop;
        return;
    }
    m_pSelf->GetPosition(px, py);
}

void KUiMsgCentrePad::GetSavedSize(int* pw, int* ph)
{
    if (!m_pSelf)
        return;
    if (m_pSelf->m_bExpanded)
    {
        if (pw)
            *pw = m_pSelf->m_nSavedWidth;
        if (ph)
            *ph = m_pSelf->m_nSavedHeight;
        return;
    }
    m_pSelf->GetSize(pw, ph);
}

// --- Channel operations ----------------------------------------------------------------------

bool KUiMsgCentrePad::ExpandFormatName(const char* pszFormat, char* pszDest, int nSize)
{
    // Copies plain characters and replaces each "<token>" with the player's own number: "X<Team#>"
    // for team 12 gives "X12". An unclosed bracket or a token without a value fails the whole
    // name, since a partial one would stand for a different channel.
    if (!pszFormat || !pszDest || nSize <= 0)
        return false;
    std::string result;
    for (const char* p = pszFormat; *p;)
    {
        if (*p != '<')
        {
            result += *p++;
            continue;
        }
        const char* pClose = std::strchr(p + 1, '>');
        if (!pClose)
            return false;
        char szValue[16];
        if (!TokenValue(p + 1, static_cast<int>(pClose - p - 1), szValue, sizeof szValue))
            return false;
        result += szValue;
        p = pClose + 1;
    }
    // A result with "O-" as its second and third characters loses the hyphen: "aO-5" becomes
    // "aO5".
    if (result.size() >= 3 && result[1] == 'O' && result[2] == '-')
        result.erase(2, 1);
    // A name that does not fit with its terminator is refused, not cut, and the destination is
    // left untouched.
    if (result.size() >= static_cast<size_t>(nSize))
        return false;
    std::memcpy(pszDest, result.c_str(), result.size() + 1);
    return true;
}

void KUiMsgCentrePad::SubscribeAutoChannels()
{
    if (!m_pSelf)
        return;
    for (int k = 0; k < m_pSelf->m_nKindCount; ++k)
    {
        const KChatChannelKind& kind = m_pSelf->m_Kinds[k];
        // One channel per kind is enough, so a kind that has one is skipped. This function only
        // sends the request; the channel itself appears when AddJoinedChannel handles the answer.
        const bool bJoined = std::any_of(m_pSelf->m_Channels.begin(), m_pSelf->m_Channels.end(),
                                         [k](const KChatChannel& channel) { return channel.nKind == k; });
        char szName[CHAT_NAME_FIELD];
        if (!bJoined && kind.szFormatName[0] && ExpandFormatName(kind.szFormatName, szName, sizeof szName) &&
            szName[0])
            g_SendChannelJoin(szName);
    }
}

void KUiMsgCentrePad::SendReceive(KChatChannel& channel, bool bOn)
{
    g_SendChannelReceive(channel.nId, bOn);
}

void KUiMsgCentrePad::AddJoinedChannel(const char* pszName, int nChannelId, int nParam)
{
    if (!m_pSelf || !pszName || nChannelId == -1)
        return;
    int nKind = -1;
    // The answer carries a name but no kind, so each format is expanded again with the player's
    // present numbers and compared. An answer that comes after the player has left the team or
    // room matches nothing and is ignored.
    for (int k = 0; k < m_pSelf->m_nKindCount && nKind < 0; ++k)
    {
        char szName[CHAT_NAME_FIELD];
        if (ExpandFormatName(m_pSelf->m_Kinds[k].szFormatName, szName, sizeof szName) &&
            std::strcmp(szName, pszName) == 0)
            nKind = k;
    }
    if (nKind < 0)
        return;
    const int nIndex = GetChannelIndex(nChannelId);
    // A channel already in the list is not added twice; receiving is just requested again, and its
    // queue and open state stay as they are.
    if (nIndex >= 0)
    {
        m_pSelf->SendReceive(m_pSelf->m_Channels[nIndex], true);
        return;
    }
    KChatChannel channel;
    channel.nId = nChannelId;
    channel.btParam = static_cast<unsigned char>(nParam);
    channel.bOpen = 1;
    channel.nKind = nKind;
    // The last send is placed one interval in the past, so the first queued message is due at
    // once.
    channel.uLastSend = g_GetUiTickCount() - m_pSelf->m_Kinds[nKind].uSendInterval;
    channel.nQueueBytes = 0;
    m_pSelf->m_Channels.push_back(std::move(channel));
    // The element is taken from the vector after the insertion, since the local channel has been
    // moved from.
    m_pSelf->SendReceive(m_pSelf->m_Channels.back(), true);
}

void KUiMsgCentrePad::RemoveChannel(int nIndex)
{
    // Receiving is switched off only for an open channel; a closed one has already sent that.
    // Erasing shifts the later channels down by one, so indexes held from before no longer fit,
    // and messages still queued are lost.
    KChatChannel& channel = m_Channels[nIndex];
    if (channel.bOpen)
        SendReceive(channel, false);
    m_Channels.erase(m_Channels.begin() + nIndex);
}

void KUiMsgCentrePad::RemoveChannelOfKind(int nToken)
{
    // The upper bound leaves out the last token, so a channel recognised by it cannot be removed
    // this way.
    if (!m_pSelf || nToken < 0 || nToken > TOKEN_NEARBY)
        return;
    const int nIndex = m_pSelf->FirstChannelOfToken(nToken);
    if (nIndex >= 0)
        m_pSelf->RemoveChannel(nIndex);
}

int KUiMsgCentrePad::SetChannelOpen(int nIndex, bool bOpen)
{
    if (nIndex < 0 || nIndex >= GetChannelCount())
        return 0;
    KChatChannel& channel = m_pSelf->m_Channels[nIndex];
    const KChatChannelKind* pKind = m_pSelf->GetKind(channel.nKind);
    // Returns 0 when the channel cannot be switched at all, and 1 when it is in the requested
    // state on return.
    if (!pKind || pKind->nNeverClose)
        return 0;
    // An unchanged state sends no request and adds no notice.
    if ((channel.bOpen != 0) == bOpen)
        return 1;
    channel.bOpen = bOpen ? 1 : 0;
    m_pSelf->SendReceive(channel, bOpen);
    char szNotice[96];
    const int nNotice = std::snprintf(szNotice, sizeof szNotice, "%s%s", bOpen ? pKind->szMenuText : pKind->szDeactivateMenuText,
                                      bOpen ? kOpenedNotice.c_str() : kClosedNotice.c_str());
    // snprintf reports the length it wanted, so a notice that was cut is passed on as the 95 bytes
    // that are really there.
    m_pSelf->AddSystemLine(szNotice, std::min<int>(nNotice, sizeof szNotice - 1));
    m_pSelf->ShowSystemListEnd();
    return 1;
}

int KUiMsgCentrePad::ClearChannels()
{
    if (!m_pSelf)
        return 0;
    const int nCount = static_cast<int>(m_pSelf->m_Channels.size());
    // Nothing is sent for the dropped channels, and their queued messages go with them.
    // SubscribeAutoChannels can ask for all kinds again afterwards.
    m_pSelf->m_Channels.clear();
    m_pSelf->m_Channels.shrink_to_fit();
    return nCount;
}

int KUiMsgCentrePad::QueueChannelMessage(int nChannelId, const void* pData, int nLength)
{
    const int nIndex = GetChannelIndex(nChannelId);
    if (nIndex < 0 || !pData || nLength <= 0)
        return -1;
    KChatChannel& channel = m_pSelf->m_Channels[nIndex];
    const KChatChannelKind* pKind = m_pSelf->GetKind(channel.nKind);
    // Each entry is charged 8 bytes on top of its text. PopQueuedMessage takes off the same sum,
    // and the two must agree or the byte count drifts.
    const int nEntry = 8 + nLength;
    if (!pKind || static_cast<int>(channel.queue.size()) >= pKind->nQueueLimit ||
        channel.nQueueBytes + nEntry > CHAT_QUEUE_BYTES)
        return -1;
    const unsigned uNow = g_GetUiTickCount();
    // The unsigned subtraction gives the right distance even when the tick counter has wrapped
    // between the two times.
    const unsigned uSince = uNow - channel.uLastSend;
    const unsigned uWait = uSince >= pKind->uSendInterval ? 0 : pKind->uSendInterval - uSince;
    // The wait left over from the last send, plus one interval for every message ahead. With an
    // interval of 1 ms, an old last send and two messages queued, the delay is 0 + 1 * 2 = 2 ms,
    // which is also returned to the caller.
    const unsigned uDelay = uWait + pKind->uSendInterval * static_cast<unsigned>(channel.queue.size());
    const unsigned char* p = static_cast<const unsigned char*>(pData);
    channel.queue.push_back({uNow + uDelay, std::vector<unsigned char>(p, p + nLength)});
    channel.nQueueBytes += nEntry;
    return static_cast<int>(uDelay);
}

int KUiMsgCentrePad::GetDueQueuedMessage(int* pChannelId, unsigned char* pParam, const void** ppData, int* pLength)
{
    if (!m_pSelf)
        return 0;
    const unsigned uNow = g_GetUiTickCount();
    for (const KChatChannel& channel : m_pSelf->m_Channels)
    {
        // The signed difference keeps the test right across a wrap of the counter: due at
        // 0xFFFFFFFE and now at 1 gives 3, so the message is due.
        if (channel.queue.empty() || static_cast<int>(uNow - channel.queue.front().uDue) < 0)
            continue;
        if (pChannelId)
            *pChannelId = channel.nId;
        if (pParam)
            *pParam = channel.btParam;
        // The pointer leads into the queue entry, which stays in place: the caller sends the text
        // and then calls PopQueuedMessage with the channel's id. Until then the same message is
        // returned again, and other channels with due messages wait behind this one.
        if (ppData)
            *ppData = channel.queue.front().data.data();
        if (pLength)
            *pLength = static_cast<int>(channel.queue.front().data.size());
        return 1;
    }
    return 0;
}

int KUiMsgCentrePad::PopQueuedMessage(int nChannelId)
{
    if (!m_pSelf)
        return 0;
    for (KChatChannel& channel : m_pSelf->m_Channels)
    {
        if (channel.nId != nChannelId || channel.queue.empty())
            continue;
        channel.nQueueBytes -= 8 + static_cast<int>(channel.queue.front().data.size());
        channel.queue.pop_front();
        // The interval is counted from the moment the message is taken out, not from when it was
        // queued.
        channel.uLastSend = g_GetUiTickCount();
        return 1;
    }
    return 0;
}

void KUiMsgCentrePad::UpdatePlayerChannels()
{
    if (!m_pSelf || !g_pCoreShell)
        return;
    KUiNpcBaseInfo info = {};
    g_pCoreShell->GetGameData(GDC_NPC_BASE_INFO, &info, 0, 0);
    const bool bFaction = info.nFactionId >= 0, bTong = info.uTongId != 0, bMsgr = info.nMessengerId >= 0,
               bRoom = info.nChatRoomId >= 0;
    // Channels whose ground has gone are removed first, then the missing ones are requested. The
    // team channel is not looked at for removal here.
    if (!bFaction)
        RemoveChannelOfKind(TOKEN_FACTION);
    if (!bTong)
        RemoveChannelOfKind(TOKEN_TONG);
    if (!bMsgr)
        RemoveChannelOfKind(TOKEN_MSGR);
    if (!bRoom)
        RemoveChannelOfKind(TOKEN_CHATROOM);
    if (bFaction || bTong || bMsgr || bRoom)
        SubscribeAutoChannels();
}

// --- Lines -----------------------------------------------------------------------------------

int KUiMsgCentrePad::BuildChannelHeader(unsigned char* pLine, const KChatChannelKind& kind, unsigned char btKind,
                                        bool bPicture, const char* pszSender, const char* pszText, int nLength)
{
    // The index comes from the distance between pointers, so the argument must be an element of
    // m_Kinds itself and not a copy.
    const int nChannelKind = static_cast<int>(&kind - m_Kinds);
    // At most 3 bytes of picture, 12 of colours, 8 of name colours, 32 of title, 31 of name and 3
    // closing bytes are written, 89 in all. AppendText counts this length against the line's 928
    // bytes.
    int n = 0;
    if (bPicture)
        n += PutPicture(pLine + n, btKind == 22 ? kMessageKind22Picture : kind.uTextPic);
    n += PutColor(pLine + n, kind.uTextColor);
    // The kind's own colour is written first and a second one follows it, so the second applies to
    // the text. It differs only for certain pairs of message kind and channel kind; otherwise the
    // same colour is repeated.
    unsigned int uSecond = kind.uTextColor;
    if (btKind == 2 && nChannelKind == 1)
        uSecond = TextColor(0xFFFFFF);
    else if (btKind == 4 && nChannelKind == 6)
        uSecond = TextColor(220 << 16 | 117 << 8);
    else if (btKind == 22)
        uSecond = TextColor(146 << 16 | 255 << 8 | 143);
    n += PutColor(pLine + n, uSecond);
    n += PutColor(pLine + n, kind.uBorderColor);
    // Building a header also plays the kind's sound, so it must be called once per message, even
    // when the line goes into two lists.
    if (kind.szSound[0])
        UiPlaySound(kind.szSound);
    // An automatic reply shows no sender in a channel. The mark is looked for in the raw text
    // because AppendText removes it later.
    if (pszSender && !(nLength > 0 && pszText[0] == kAutoReplyMark))
    {
        n += PutColor(pLine + n, btKind == 1 ? TextColor(238 << 16 | 18 << 8 | 137) : m_uNameTextColor);
        n += PutColor(pLine + n, m_uNameBorderColor);
        if (btKind == 8 && (nChannelKind == 0 || nChannelKind == 2 || nChannelKind == 5))
            n += PutText(pLine + n, kGovernorTitle.c_str(), 32);
        n += PutName(pLine + n, pszSender, 31);
        pLine[n++] = ':';
        // These end the name's two colours, so that the message text does not take them over.
        pLine[n++] = TEC_COLOR_RESTORE;
        pLine[n++] = TEC_BORDER_COLOR_RESTORE;
    }
    return n;
}

// Copies the text behind the header, cleans and encodes it in place and returns the length of the
// whole line. With item data it also fills the link record with the place of the item's tag in the
// line.
int KUiMsgCentrePad::AppendText(unsigned char* pLine, int nHeader, const char* pszText, int nLength,
                                const char* pItemData, KWndMessageListBox* pMeasure, KUiLinkRecord* pLink,
                                bool bFromPlayer)
{
    if (nLength < 0 || !pszText)
        nLength = 0;
    // Cuts the text so that the line ends at 928 bytes: a header of 40 and a text of 1000 exceed
    // the room with the slack, so 888 bytes are kept.
    if (nHeader + nLength + kLineSlack > kLineRoom)
        nLength = std::max(0, kLineCut - nHeader);
    unsigned char* pText = pLine + nHeader;
    std::memcpy(pText, pszText, nLength);
    // The mark only tells the receiver that this is an automatic reply; it is moved out before
    // encoding so that it is not shown.
    if (nLength > 0 && pText[0] == kAutoReplyMark)
        std::memmove(pText, pText + 1, --nLength);
    // Raw colour codes already in the text are removed before the encoding step adds its own.
    for (unsigned char code : {TEC_COLOR, TEC_BORDER_COLOR, TEC_COLOR_RESTORE, TEC_BORDER_COLOR_RESTORE})
        nLength = TClearSpecialCtrlInEncodedText(pText, nLength, code);
    nLength = TEncodeText(pText, nLength, nullptr);
    // This has to follow the encoding, because it looks for finished codes and not for typed tags.
    if (bFromPlayer)
        nLength = KeepPlayerTags(pText, nLength);
    // Reset before the early returns, since PutLine takes an empty szLink to mean that the line
    // has no link.
    if (pLink)
        *pLink = KUiLinkRecord();
    if (!pItemData || !pItemData[0] || !g_pCoreShell || !pLink)
        return nHeader + nLength;

    const int nItem = g_pCoreShell->GetGameData(GDC_LINK_ITEM, reinterpret_cast<void*>(1),
                                                reinterpret_cast<std::intptr_t>(pItemData), 0);
    if (!nItem)
        return nHeader + nLength;
    char szName[GDC_ITEM_NAME_SIZE + 1] = "";
    g_pCoreShell->GetGameData(GDC_ITEM_NAME, szName, nItem, 0);
    szName[GDC_ITEM_NAME_SIZE] = 0;
    char szTag[GDC_ITEM_NAME_SIZE + 3];
    const int nTag = std::snprintf(szTag, sizeof szTag, "<%s>", szName);
    const unsigned char* pTag = reinterpret_cast<const unsigned char*>(szTag);
    const unsigned char* pEnd = pText + nLength;
    // The item is found in the text by its name in angle brackets, as in "<Sword>". An item
    // without a name, or a text without the tag, leaves the link record empty and the text as it
    // was.
    const unsigned char* pFound = szName[0] ? std::search(static_cast<const unsigned char*>(pText), pEnd, pTag, pTag + nTag) : pEnd;
    if (pFound != pEnd)
    {
        int nAt = static_cast<int>(pFound - pText);
        // Blanks out the tag and one character after it: 8 bytes for the 7 of "<Sword>", or fewer
        // when the text ends there.
        const int nBlank = std::min(nTag + 1, nLength - nAt);
        std::memset(pText + nAt, ' ', nBlank);
        int nPictures = 0, nCharacters = 0, nWidest = 0;
        const int nWrap = pMeasure ? pMeasure->GetWrapWidth() : 0;
        const int nFont = pMeasure ? pMeasure->GetFontSize() : kDefaultFontSize;
        // Measures only the part before the tag, and the resulting counts are what the link record
        // keeps as its line, column and width.
        int nLines = TGetEncodedItemChatLineCount(pLine, nHeader + nAt, nWrap, &nWidest, nFont, &nPictures,
                                                  &nCharacters, nullptr, 0, 0, 0);
        // When the tag would cross the right edge, it is moved to a new line whole: with a wrap
        // width of 40 and 36 characters before it, a tag of 7 makes 43. The inserted byte must
        // still fit the line limit.
        if (nWrap > 0 && nCharacters + nTag > nWrap && nHeader + nLength + 1 <= CHAT_LINE_MAX)
        {
            std::memmove(pText + nAt + 1, pText + nAt, nLength - nAt);
            pText[nAt] = '\n';
            ++nLength;
            ++nLines;
            // The tag now starts a fresh line, so nothing stands before it any more.
            nPictures = nCharacters = 0;
        }
        std::snprintf(pLink->szLink, sizeof pLink->szLink, "%s", pItemData);
        pLink->nLine = std::max(nLines, 1);
        pLink->nColumn = nPictures;
        pLink->nWidth = nCharacters;
    }
    // Belongs to the GDC_LINK_ITEM call above. Once an item number was obtained every path comes
    // through here, and a new early return in between would miss it.
    g_pCoreShell->GetGameData(GDC_LINK_ITEM, nullptr, nItem, 0);
    return nHeader + nLength;
}

void KUiMsgCentrePad::ScrollToEnd(KWndMessageListBox* pList)
{
    KWndScrollBar* pBar = m_Lists[m_nCurrentTab].GetScrollBar();
    // While the user holds the slider of the current tab the list does not jump to the end. The
    // bar tested is the current tab's, whichever list has received the line.
    if (pBar && pBar->GetSlideButton()->IsButtonChecked())
        return;
    const int nFirst = pList->GetTotalLines() - pList->GetLinesFit();
    pList->SetFirstShowLine(nFirst > 0 ? nFirst : 0);
}

void KUiMsgCentrePad::PutLine(KWndMessageListBox* pList, const unsigned char* pLine, int nLength,
                              unsigned int uBgColor, const KUiLinkRecord* pLink)
{
    // A record with an empty link text is passed as null, so the line carries no link.
    pList->AddOneMessage(reinterpret_cast<const char*>(pLine), nLength, uBgColor, -1,
                         pLink && pLink->szLink[0] ? pLink : nullptr);
    ScrollToEnd(pList);
}

void KUiMsgCentrePad::AddChannelLine(int nChannel, const char* pszSender, const char* pszText, int nLength,
                                     const char* pItemData, unsigned char btKind)
{
    const KChatChannelKind* pKind = GetKind(m_Channels[nChannel].nKind);
    if (!pKind)
        return;
    unsigned char line[kLineRoom + 64];
    KUiLinkRecord link;
    const int nHeader = BuildChannelHeader(line, *pKind, btKind, true, pszSender, pszText, nLength);
    // The link's place is measured with the wrap width and font of the main list, and the same
    // line and record are reused for a second list.
    const int nLine = std::min(AppendText(line, nHeader, pszText, nLength, pItemData, GetList(0), &link, true),
                               static_cast<int>(CHAT_LINE_MAX));
    PutLine(GetList(0), line, nLine, 0, &link);
    const int nKind = m_Channels[nChannel].nKind;
    // The main list gets every channel line. Kind 8 also goes to list 2, kind 6 to list 3, kind 3
    // to list 4 and kind 4 to list 5; the other kinds have no second list.
    const int nExtra = nKind == 8 ? 2 : nKind == 6 ? 3 : nKind == 3 ? 4 : nKind == 4 ? 5 : -1;
    if (nExtra >= 0)
        PutLine(GetList(nExtra), line, nLine, 0, &link);
    // A new line restarts the wait before Tick hides the next message.
    m_uLastActivity = g_GetUiTickCount();
}

void KUiMsgCentrePad::AddSystemLine(const char* pszText, int nLength)
{
    // System lines take their look from the default kind and need a joined channel of that kind.
    // Before it is joined, or without a default, the line is dropped.
    const int nChannel = m_nDefaultKind < 0 ? -1 : [this] {
        for (size_t i = 0; i < m_Channels.size(); ++i)
            if (m_Channels[i].nKind == m_nDefaultKind)
                return static_cast<int>(i);
        return -1;
    }();
    if (nChannel < 0)
        return;
    unsigned char line[kLineRoom + 64];
    const int nHeader = BuildChannelHeader(line, m_Kinds[m_nDefaultKind], 0, false, nullptr, pszText, nLength);
    // The text is not treated as a player's, so its line breaks and any pictures stay in.
    const int nLine = std::min(AppendText(line, nHeader, pszText, nLength, nullptr, nullptr, nullptr, false),
                               static_cast<int>(CHAT_LINE_MAX));
    GetSystemList()->AddOneMessage(reinterpret_cast<const char*>(line), nLine, 0, -1, nullptr);
    m_uLastActivity = g_GetUiTickCount();
}

void KUiMsgCentrePad::ShowSystemListEnd()
{
    m_pSysPad->ShowEnd();
}

int KUiMsgCentrePad::AddChannelMessage(int nChannelId, const char* pszSender, const char* pszText, int nLength,
                                       const char* pItemData, unsigned char btKind)
{
    const int nIndex = GetChannelIndex(nChannelId);
    // An unknown channel returns -1. An empty text returns the channel's index without adding a
    // line, so the result does not tell whether something was shown.
    if (nIndex < 0 || !pszText || nLength <= 0)
        return nIndex;
    m_pSelf->AddChannelLine(nIndex, pszSender ? pszSender : "", pszText, nLength, pItemData, btKind);
    return nIndex;
}

void KUiMsgCentrePad::AddPrivateLine(const char* pszName, int nWho, const char* pszText, int nLength,
                                     const char* pItemData)
{
    const KPrivateLooks& looks = m_Looks[nWho];
    unsigned char line[kLineRoom + 64];
    int n = PutPicture(line, looks.uTextPic);
    n += PutColor(line + n, looks.uTextColor);
    n += PutColor(line + n, looks.uBorderColor);
    n += PutColor(line + n, m_uNameTextColor);
    n += PutColor(line + n, m_uNameBorderColor);
    n += PutName(line + n, pszName, 31);
    // The colon directly after the name is what SenderOfLine looks for when the user clicks the
    // line, so the two have to change together.
    line[n++] = ':';
    line[n++] = TEC_COLOR_RESTORE;
    line[n++] = TEC_BORDER_COLOR_RESTORE;
    if (nWho == WHO_FRIEND && m_szFriendSound[0])
        UiPlaySound(m_szFriendSound);
    KUiLinkRecord link;
    const int nLine = std::min(AppendText(line, n, pszText, nLength, pItemData, GetList(0), &link, true),
                               static_cast<int>(CHAT_LINE_MAX));
    const unsigned uBg = nWho == WHO_SELF ? m_uSelfBgColor : 0;
    // A private line goes to the main list and to list 1, with the same background and link in
    // both.
    PutLine(GetList(0), line, nLine, uBg, &link);
    PutLine(GetList(1), line, nLine, uBg, &link);
    m_uLastActivity = g_GetUiTickCount();
}

void KUiMsgCentrePad::ShowPrivateMessage(const char* pszSender, const char* pszReceiver, const char* pszText,
                                         int nLength, const char* pItemData)
{
    if (!m_pSelf || !pszSender || !pszText || nLength <= 0)
        return;
    const char* pszOwn = g_UiScriptHooks.pfnGetOwnName ? g_UiScriptHooks.pfnGetOwnName() : nullptr;
    // The player's own message is also delivered here. It is recognised by the sender's name and
    // shown under the receiver's name, and it causes no automatic reply.
    const bool bOwn = pszOwn && pszOwn[0] && std::strcmp(pszOwn, pszSender) == 0;
    if (bOwn)
    {
        m_pSelf->AddPrivateLine(pszReceiver ? pszReceiver : "", WHO_SELF, pszText, nLength, pItemData);
        return;
    }
    const bool bFriend = g_UiChatHooks.pfnIsFriend && g_UiChatHooks.pfnIsFriend(pszSender);
    m_pSelf->AddPrivateLine(pszSender, bFriend ? WHO_FRIEND : WHO_STRANGER, pszText, nLength, pItemData);
    // A text that starts with the mark is itself an automatic reply and gets no answer, otherwise
    // two players with the reply switched on would answer each other without end.
    if (pszText[0] != kAutoReplyMark && m_pSelf->m_szAutoReply[0])
        m_pSelf->SendAutoReply(pszSender);
}

void KUiMsgCentrePad::SendAutoReply(const char* pszSender)
{
    const int nReply = static_cast<int>(std::strlen(m_szAutoReply));
    // The reply passes the same filter hook as other outgoing chat, and a refusal drops it
    // silently.
    if (g_UiScriptHooks.pfnFilterOutgoingChat &&
        !g_UiScriptHooks.pfnFilterOutgoingChat(m_szAutoReply, nReply, pszSender, -1))
        return;
    if (!g_UiScriptHooks.pfnSendPrivateMessage)
        return;
    // One byte for the mark, up to 255 for the converted text and one for the terminator. The
    // converter gets 256 bytes of it and keeps the last for its terminator.
    char szReply[CHAT_TEXT_MAX + 2];
    szReply[0] = kAutoReplyMark;
    int n = KUiFaceSelector::ConvertEmoteText(szReply + 1, sizeof szReply - 1, m_szAutoReply, nReply);
    // Encodes in place behind the mark, so the length sent is n + 1.
    n = TEncodeText(reinterpret_cast<unsigned char*>(szReply + 1), n, nullptr);
    g_UiScriptHooks.pfnSendPrivateMessage(pszSender, szReply, n + 1);
}

void KUiMsgCentrePad::ShowSomeoneMessage(const char* pszName, const char* pszText, int nLength)
{
    if (!m_pSelf || !pszName || !pszName[0] || !pszText || nLength <= 0)
        return;
    const bool bFriend = g_UiChatHooks.pfnIsFriend && g_UiChatHooks.pfnIsFriend(pszName);
    // Unlike ShowPrivateMessage this neither compares the name with the player's own nor sends an
    // automatic reply.
    m_pSelf->AddPrivateLine(pszName, bFriend ? WHO_FRIEND : WHO_STRANGER, pszText, nLength, nullptr);
}

void KUiMsgCentrePad::ShowSystemMessage(const char* pszText, int nLength)
{
    if (!m_pSelf || !pszText || nLength <= 0)
        return;
    m_pSelf->AddSystemLine(pszText, nLength);
    m_pSelf->ShowSystemListEnd();
}

void KUiMsgCentrePad::ForAllLists(void (KWndMessageListBox::*pfnDo)())
{
    // Runs one member function on each tab's list and on the system list, so that clearing, hiding
    // and showing treat them all alike.
    for (KScrollMessageListBox& list : m_Lists)
        (list.GetMessageListBox()->*pfnDo)();
    (GetSystemList()->*pfnDo)();
}

void KUiMsgCentrePad::ClearAllMessages()
{
    if (m_pSelf)
        m_pSelf->ForAllLists(&KWndMessageListBox::Clear);
}

void KUiMsgCentrePad::HideMessageHistory()
{
    if (m_pSelf)
        m_pSelf->ForAllLists(&KWndMessageListBox::HideAllLines);
}

void KUiMsgCentrePad::ShowMessageHistory()
{
    if (m_pSelf)
        m_pSelf->ForAllLists(&KWndMessageListBox::ShowAllLines);
}

void KUiMsgCentrePad::SetAutoReply(const char* pszText, int nLength)
{
    if (!m_pSelf || !pszText || nLength < 0)
        return;
    // A text that is too long is cut to leave room for the terminator. The stored text is itself
    // the switch: ShowPrivateMessage replies only while it is not empty.
    const int n = std::min(nLength, CHAT_AUTO_REPLY_MAX - 1);
    std::memcpy(m_pSelf->m_szAutoReply, pszText, n);
    m_pSelf->m_szAutoReply[n] = 0;
    KUiSystemMessage notice = {};
    std::snprintf(notice.szText, sizeof notice.szText, "%s", kAutoReplyOn.c_str());
    KUiSysMsgCentre::AddSystemMessage(&notice, nullptr);
}

void KUiMsgCentrePad::ClearAutoReply()
{
    if (!m_pSelf)
        return;
    // An empty text turns the automatic reply off, as there is no separate flag for it.
    m_pSelf->m_szAutoReply[0] = 0;
    KUiSystemMessage notice = {};
    std::snprintf(notice.szText, sizeof notice.szText, "%s", kAutoReplyOff.c_str());
    KUiSysMsgCentre::AddSystemMessage(&notice, nullptr);
}

const char* KUiMsgCentrePad::GetAutoReply()
{
    return m_pSelf ? m_pSelf->m_szAutoReply : nullptr;
}

// --- The window ------------------------------------------------------------------------------

void KUiMsgCentrePad::SelectTab(int nTab)
{
    if (nTab < 0 || nTab >= CHAT_TAB_COUNT)
        return;
    m_nCurrentTab = nTab;
    // The lists are not hidden but moved: the chosen one to its place, the others to x -300. Link
    // icons are switched along with them, so that only the chosen list draws any.
    for (int i = 0; i < CHAT_TAB_COUNT; ++i)
    {
        const bool bCurrent = i == nTab;
        m_TabButtons[i].CheckButton(bCurrent ? 1 : 0);
        m_Lists[i].GetMessageListBox()->EnableLinkIcons(bCurrent);
        m_Lists[i].SetPosition(bCurrent ? kShownX : kAwayX, bCurrent ? kShownY : 0);
    }
}

void KUiMsgCentrePad::SetHidden(bool bHidden)
{
    m_bHidden = bHidden;
    KWndWindow* const parts[] = {&m_MoveImg, &m_SizeBtn, &m_ShadowBtn};
    for (KWndWindow* pPart : parts)
        bHidden ? pPart->Hide() : pPart->Show();
    for (int i = 0; i < CHAT_TAB_COUNT; ++i)
    {
        bHidden ? m_TabButtons[i].Hide() : m_TabButtons[i].Show();
        bHidden ? m_Lists[i].Hide() : m_Lists[i].Show();
    }
    // The hide button stays in view when all else is folded away, because it is the only way back.
    // It is checked while the pad is open.
    m_HideButton.Show();
    m_HideButton.CheckButton(bHidden ? 0 : 1);
    m_HideButton.BringToTop();
}

void KUiMsgCentrePad::ToggleExpand()
{
    if (!m_pSelf)
        return;
    KUiMsgCentrePad& pad = *m_pSelf;
    if (pad.m_bExpanded)
    {
        // The flag is cleared and the saved place and size are put back; any move or resize made
        // while expanded is lost.
        pad.m_bExpanded = false;
        pad.SetPosition(pad.m_nSavedLeft, pad.m_nSavedTop);
        pad.SetSize(pad.m_nSavedWidth, pad.m_nSavedHeight);
        return;
    }
    // Saved before the flag is set, because GetSavedPosition and GetSavedSize return these values
    // as soon as the pad counts as expanded.
    pad.GetPosition(&pad.m_nSavedLeft, &pad.m_nSavedTop);
    pad.GetSize(&pad.m_nSavedWidth, &pad.m_nSavedHeight);
    pad.m_bExpanded = true;
    pad.SetPosition(pad.m_nSavedLeft, pad.m_nTopLimit);
    // Fills the whole permitted range: limits of 20 and 500 give a top of 20 and a height of 480.
    pad.SetSize(pad.m_nSavedWidth, pad.m_nBottomLimit - pad.m_nTopLimit);
}

void KUiMsgCentrePad::RestorePosition(const char* pszScheme)
{
    if (!m_pSelf || !pszScheme)
        return;
    char szPath[260];
    const int nPath = std::snprintf(szPath, sizeof szPath, "%s\\%s", pszScheme,
                                    g_IsScreen1024x768() ? kLayout1024 : kLayoutOther);
    KIniFile ini;
    if (nPath <= 0 || nPath >= static_cast<int>(sizeof szPath) || !ini.Load(szPath))
        return;
    int x = 0, y = 0;
    ini.GetInteger("Main", "Left", 0, &x);
    ini.GetInteger("Main", "Top", 0, &y);
    m_pSelf->SetPosition(x, y);
    // The position is read from the layout file again, while the size is the one LoadLayout
    // remembered, including any widening for the tabs.
    m_pSelf->SetSize(m_pSelf->m_nLayoutWidth, m_pSelf->m_nLayoutHeight);
}

void KUiMsgCentrePad::OnMoveDrag(std::intptr_t lParam)
{
    const int dx = UiDragStepX(lParam), dy = UiDragStepY(lParam);
    int x = 0, y = 0;
    // The drag has moved the handle inside the pad. It is put back by the same step and the pad is
    // moved instead, so the handle keeps its place in it.
    m_MoveImg.GetPosition(&x, &y);
    m_MoveImg.SetPosition(x - dx, y - dy);
    GetPosition(&x, &y);
    // Only the height follows the mouse; x stays. With limits of 20 and 500 and a pad 200 high,
    // the top lies between 20 and 300. A pad taller than the range ends up at the upper limit.
    const int nTop = std::max(m_nTopLimit, std::min(y + dy, m_nBottomLimit - m_nHeight));
    SetPosition(x, nTop);
}

void KUiMsgCentrePad::OnSizeDrag(std::intptr_t lParam)
{
    const int dy = UiDragStepY(lParam);
    int x = 0, y = 0;
    m_SizeBtn.GetPosition(&x, &y);
    m_SizeBtn.SetPosition(x - UiDragStepX(lParam), y - dy);
    // A zero parameter marks the end of the drag, and the distance not yet used is dropped.
    if (lParam == 0)
    {
        m_bResizing = false;
        m_nResizeDistance = 0;
        return;
    }
    m_bResizing = true;
    // The distance is added up over many small steps until it is enough for a line. In a layout
    // that grows upward, dragging up counts as growth, hence the sign.
    m_nResizeDistance += m_bSizeUp ? -dy : dy;
    // The height changes only by the steps AlignToLine returns. If it gives 16 for a distance of
    // 20, the pad changes by 16 and the other 4 stay for the next step.
    const int nStep = m_Lists[m_nCurrentTab].AlignToLine(std::abs(m_nResizeDistance));
    if (nStep == 0)
        return;
    const int nChange = m_nResizeDistance < 0 ? -nStep : nStep;
    const int nFont = GetList(m_nCurrentTab)->GetFontSize();
    const int nHeight = m_nHeight + nChange;
    GetPosition(&x, &y);
    // When growing upward, the top moves by the same amount the height changes, so the lower edge
    // stays where it is.
    const int nTop = m_bSizeUp ? y - nChange : y;
    // The lowest height depends on the font: size 12 gives 12 * 13 / 2 = 78. A step that breaks a
    // limit is discarded whole along with the distance collected, so turning back takes effect at
    // once.
    if (nHeight < nFont * (nFont + 1) / 2 || (m_bSizeUp && nTop < m_nTopLimit) || nTop + nHeight > m_nBottomLimit)
    {
        m_nResizeDistance = 0;
        return;
    }
    m_nResizeDistance -= nChange;
    SetPosition(x, nTop);
    SetSize(m_nWidth, nHeight);
}

int KUiMsgCentrePad::ListIndexOf(std::uintptr_t wParam) const
{
    // A message may name either the scrolling wrapper or the message list inside it as its sender,
    // so both addresses are compared.
    for (int i = 0; i < CHAT_TAB_COUNT; ++i)
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Lists[i]) ||
            wParam == reinterpret_cast<std::uintptr_t>(const_cast<KScrollMessageListBox&>(m_Lists[i]).GetMessageListBox()))
            return i;
    return -1;
}

bool KUiMsgCentrePad::SenderOfLine(KWndMessageListBox* pList, int nLine, char* pszName, int nSize) const
{
    char szText[CHAT_LINE_MAX + 1];
    const int nText = pList->GetOneMessage(nLine, szText, sizeof szText, true);
    if (nText <= 0)
        return false;
    szText[nText] = 0;
    const char* pColon = std::strchr(szText, ':');
    // Only a line with a name directly before its first colon has a sender. A blank before the
    // colon means that it is ordinary text.
    if (!pColon || pColon == szText || std::memchr(szText, ' ', pColon - szText))
        return false;
    const int n = std::min(static_cast<int>(pColon - szText), nSize - 1);
    std::memcpy(pszName, szText, n);
    pszName[n] = 0;
    // A second buffer is needed because ResolveChannelAlias must not read and write the same one.
    // Resolving turns a channel's short name into its kind name, which callers then look up with
    // GetChannelIndexByName.
    char szResolved[kNameMax];
    ResolveChannelAlias(szResolved, sizeof szResolved, pszName);
    std::snprintf(pszName, nSize, "%s", szResolved);
    return true;
}

void KUiMsgCentrePad::OnListRightClick(KWndMessageListBox* pList, std::intptr_t lParam)
{
    const int x = UiMouseX(lParam), y = UiMouseY(lParam);
    char szName[kNameMax];
    // A name that belongs to a joined channel is no player, so it gets no menu.
    if (!SenderOfLine(pList, pList->HitTestMessage(x, y), szName, sizeof szName) || GetChannelIndexByName(szName) >= 0)
        return;
    // A negative key state means that the key is held. Control opens the player menu and Alt the
    // emote menu; without either, nothing happens.
    if (g_pfnWndKeyState(VK_CONTROL) < 0 && g_pCoreShell)
    {
        KUiNpcRef target = {};
        int nKind = 0;
        // When the core does not find a player of that name, the reference is reset and carries
        // just the name, so the menu opens for players who are not near as well.
        if (!g_pCoreShell->FindNpcByName(szName, &target, &nKind) || nKind != 1)
        {
            target = KUiNpcRef();
            std::snprintf(target.szName, sizeof target.szName, "%s", szName);
        }
        UiGetGameSpace()->ShowPlayerMenu(&target, x, y);
    }
    else if (g_pfnWndKeyState(VK_MENU) < 0)
    {
        UiGetGameSpace()->ShowEmoteMenu(szName, x, y);
    }
}

void KUiMsgCentrePad::OnListSelect(KWndMessageListBox* pList, int nIndex)
{
    char szName[kNameMax];
    if (g_pfnWndKeyState(VK_CONTROL) >= 0 || !SenderOfLine(pList, nIndex, szName, sizeof szName))
        return;
    if (g_UiScriptHooks.pfnSetWhisperTarget)
        g_UiScriptHooks.pfnSetWhisperTarget(GetChannelIndexByName(szName) >= 0 ? 1 : 0, szName, 1);
}

int KUiMsgCentrePad::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    KWndWindow* pFrom = reinterpret_cast<KWndWindow*>(wParam);
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        if (pFrom == &m_HideButton)
        {
            SetHidden(!m_bHidden);
            return 1;
        }
        if (pFrom == &m_ShadowBtn)
        {
            // Either change of the switch brings back lines that have faded.
            ShowMessageHistory();
            m_bShadow = (lParam & UI_BUTTON_CHECKED) != 0;
            return 1;
        }
        for (int i = 0; i < CHAT_TAB_COUNT; ++i)
            if (pFrom == &m_TabButtons[i])
            {
                SelectTab(i);
                return 1;
            }
        return 1;
    case UIMSG_WND_DRAGGED:
        if (pFrom == &m_MoveImg)
            OnMoveDrag(lParam);
        else if (pFrom == &m_SizeBtn)
            OnSizeDrag(lParam);
        return 1;
    case UIMSG_RBUTTON_NOTIFY:
    {
        const int nList = ListIndexOf(wParam);
        if (nList >= 0)
            OnListRightClick(GetList(nList), lParam);
        return 1;
    }
    case UIMSG_LIST_SEL_CHANGE:
    {
        const int nList = ListIndexOf(wParam);
        if (nList >= 0)
            OnListSelect(GetList(nList), static_cast<int>(lParam));
        return 1;
    }
    case UIMSG_SCROLL_POS:
        // Scrolling counts as activity, so messages do not fade while the user reads back; the
        // message itself still goes on to the base class.
        m_uLastActivity = g_GetUiTickCount();
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    default:
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    }
}

int KUiMsgCentrePad::PtInWindow(int x, int y)
{
    // When folded, just the hide button takes the mouse, so clicks on the empty area reach what
    // lies under the pad.
    if (m_bHidden)
        return m_HideButton.PtInWindow(x, y);
    return KWndWindow::PtInWindow(x, y);
}

void KUiMsgCentrePad::PaintWindow()
{
    KWndWindow::PaintWindow();
    // The shade behind the lists is drawn only while the pad is resized, shadowed or expanded.
    if (m_bHidden || !g_pRepresentShell || !(m_bResizing || m_bShadow || m_bExpanded))
        return;
    auto shade = [](KWndWindow& wnd) {
        int x = 0, y = 0, w = 0, h = 0;
        wnd.GetAbsolutePos(&x, &y);
        wnd.GetSize(&w, &h);
        KDrawLine rect = {x, y, 0, x + w, y + h, 0, kShadowColor};
        g_pRepresentShell->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
    };
    for (KScrollMessageListBox& list : m_Lists)
        if (list.IsVisible())
            shade(*list.GetMessageListBox());
    // The system list is a separate window and follows the shadow switch alone, not resizing or
    // expanding.
    if (m_bShadow)
        shade(*GetSystemList());
}

void KUiMsgCentrePad::Tick()
{
    // Each full interval without activity hides one more message in every list, so old lines
    // vanish one at a time.
    if (!g_CheckInterval(m_uFadeInterval, &m_uLastActivity))
        return;
    ForAllLists(&KWndMessageListBox::HideNextMessage);
    m_uLastActivity = g_GetUiTickCount();
}
