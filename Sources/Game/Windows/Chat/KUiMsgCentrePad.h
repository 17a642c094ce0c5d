#pragma once

// The chat pane of the game screen: the chat channels the client has joined with the channel kinds
// and looks of its layout file, six tabbed message lists, the system lines, the looks of private
// lines, the automatic reply and a small send queue per channel. The player bar asks it for the
// channels, queues every outgoing channel message here and takes the due ones back; the pane sends
// the channel joins and the receive switches itself. Every operation is a silent no-op while the
// pane does not exist, and every query answers -1, 0, false, null or 12 (the font size). Main
// thread only.
#include <deque>
#include <vector>

#include "KScrollMessageListBox.h"
#include "KSysMsgCentrePad.h"
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndPureTextBtn.h"

class KIniFile;

// The tokens a kind's FormatName holds in angle brackets: 0 team, 1 faction, 2 guild, 3
// messenger, 4 chat room, 5 nearby, 6 game masters.
extern const char* const g_ChannelTokens[7];

enum
{
    CHAT_KIND_MAX = 9,
    CHAT_TAB_COUNT = 6,
    CHAT_QUEUE_BYTES = 10240,
    CHAT_QUEUE_LIMIT = 3,
    CHAT_LINE_MAX = 1023,
    CHAT_FADE_INTERVAL = 20000,
    CHAT_AUTO_REPLY_MAX = 128,
};

// A channel kind of the layout file. Colours are in encoded-text form: the control byte (2 for a
// text colour, 4 for a border colour) above red, green and blue.
struct KChatChannelKind
{
    char           szName[32];
    char           szShortNames[9][32];
    unsigned int   uTextColor;
    unsigned int   uBorderColor;
    unsigned short uMenuPic;
    unsigned short uMenuPicWidth;
    char           szMenuText[32];
    unsigned short uDeactivateMenuPic;
    unsigned short uDeactivateMenuPicWidth;
    char           szDeactivateMenuText[32];
    unsigned short uTextPic;
    char           szFormatName[32];
    unsigned int   uMenuBkColor;
    int            nNeverClose;
    char           szSound[80];
    unsigned int   uSendInterval;
    int            nQueueLimit;
};

// A channel the server confirmed, with its queue of outgoing messages.
struct KChatChannel
{
    struct Entry
    {
        unsigned int               uDue;
        std::vector<unsigned char> data;
    };
    int               nId;
    unsigned char     btParam;
    unsigned char     bOpen;
    int               nKind;
    unsigned int      uLastSend;
    int               nQueueBytes;
    std::deque<Entry> queue;
};

class KUiMsgCentrePad : public KWndWindow
{
public:
    static KUiMsgCentrePad* OpenWindow();
    static void CloseWindow(bool bDestroy);
    static KUiMsgCentrePad* GetSelf() { return m_pSelf; }
    static KUiMsgCentrePad* GetIfVisible();
    static void LoadScheme(const char* pszScheme);
    static void RestorePosition(const char* pszScheme);
    static void ToggleExpand();

    // Channel queries.
    static int  GetChannelCount();
    static int  GetChannelId(int nIndex);
    static int  GetChannelIndex(int nChannelId);
    static int  GetChannelIndexByName(const char* pszKindName);
    static const char* GetChannelName(int nIndex);
    static bool IsChannelOpen(int nIndex);
    static bool IsChannelKind(int nIndex, int nToken);
    static int  GetChannelStateById(int nChannelId);
    static bool GetChannelInfo(int nIndex, unsigned short* pPic, unsigned short* pPicWidth, unsigned int* pTextColor,
                               unsigned int* pMenuBkColor, char* pszName, int nNameSize, int* pCheckPic);
    static const char* GetChannelKindColor(int nKind, unsigned int* pColor, unsigned int* pBorder);
    static void ResolveChannelAlias(char* pszDest, int nSize, const char* pszText);
    static bool GetSenderColorInfo(const char* pszName, unsigned short* pPic, unsigned short* pPicWidth,
                                   unsigned int* pColor, unsigned int* pMenuBkColor);
    static void GetPlayerTextColor(int nWho, unsigned int* pColor, unsigned int* pBorder);
    static void SetPlayerTextColor(int nWho, unsigned int uColor, unsigned int uBorder);
    static int  SetChannelTextColor(const char* pszKindName, unsigned int uColor, unsigned int uBorder);
    static int  GetFontSize();
    static void SetFontSize(int nSize);
    static void GetSavedPosition(int* px, int* py);
    static void GetSavedSize(int* pw, int* ph);

    // Channel operations.
    static void AddJoinedChannel(const char* pszName, int nChannelId, int nParam);
    static void SubscribeAutoChannels();
    static void RemoveChannelOfKind(int nToken);
    static int  SetChannelOpen(int nIndex, bool bOpen);
    static int  ClearChannels();
    static int  QueueChannelMessage(int nChannelId, const void* pData, int nLength);
    static int  GetDueQueuedMessage(int* pChannelId, unsigned char* pParam, const void** ppData, int* pLength);
    static int  PopQueuedMessage(int nChannelId);
    // The channels after a change of the player's faction, guild, messenger or chat room.
    static void UpdatePlayerChannels();
    // A kind's FormatName with its tokens' values; false (nothing written) when a token has none.
    static bool ExpandFormatName(const char* pszFormat, char* pszDest, int nSize);

    // Lines.
    static int  AddChannelMessage(int nChannelId, const char* pszSender, const char* pszText, int nLength,
                                  const char* pItemData, unsigned char btKind);
    static void ShowPrivateMessage(const char* pszSender, const char* pszReceiver, const char* pszText, int nLength,
                                   const char* pItemData);
    static void ShowSomeoneMessage(const char* pszName, const char* pszText, int nLength);
    static void ShowSystemMessage(const char* pszText, int nLength);
    static void ClearAllMessages();
    static void HideMessageHistory();
    static void ShowMessageHistory();
    static void SetAutoReply(const char* pszText, int nLength);
    static void ClearAutoReply();
    static const char* GetAutoReply();

    ~KUiMsgCentrePad() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    int  PtInWindow(int x, int y) override;
    void PaintWindow() override;
    void Tick() override;

    // What tests and the tools bar look at.
    int  GetKindCount() const { return m_nKindCount; }
    const KChatChannelKind* GetKind(int nKind) const;
    KWndMessageListBox* GetList(int nTab) { return m_Lists[nTab].GetMessageListBox(); }
    KWndMessageListBox* GetSystemList() { return m_pSysPad->GetList(); }
    KSysMsgCentrePad*   GetSystemPad() { return m_pSysPad; }
    KWndPureTextBtn*    GetTabButton(int nTab) { return &m_TabButtons[nTab]; }
    KWndButton*         GetHideButton() { return &m_HideButton; }
    KWndWindow*         GetMoveHandle() { return &m_MoveImg; }
    int  GetCurrentTab() const { return m_nCurrentTab; }
    void SelectTab(int nTab);
    bool IsHidden() const { return m_bHidden; }

private:
    struct KPrivateLooks
    {
        unsigned int   uTextColor;
        unsigned int   uBorderColor;
        unsigned short uTextPic;
        unsigned short uMenuPic;
        unsigned short uMenuPicWidth;
        unsigned int   uMenuBkColor;
    };
    enum { WHO_SELF, WHO_FRIEND, WHO_STRANGER };

    KUiMsgCentrePad();
    void Initialize();
    void LoadLayout(const char* pszScheme);
    void LoadTabs(KIniFile& ini);
    void LoadLooks(KIniFile& ini);
    void LoadKinds(KIniFile& ini);
    void LoadKind(KIniFile& ini, KChatChannelKind& kind);
    int  FindKindByName(const char* pszName) const;
    int  FirstChannelOfToken(int nToken) const;
    void SendReceive(KChatChannel& channel, bool bOn);
    void RemoveChannel(int nIndex);
    int  BuildChannelHeader(unsigned char* pLine, const KChatChannelKind& kind, unsigned char btKind, bool bPicture,
                            const char* pszSender, const char* pszText, int nLength);
    // The text cut, cleared of raw colour codes and encoded; a player's keeps only what a player
    // can type.
    int  AppendText(unsigned char* pLine, int nHeader, const char* pszText, int nLength, const char* pItemData,
                    KWndMessageListBox* pMeasure, KUiLinkRecord* pLink, bool bFromPlayer);
    void PutLine(KWndMessageListBox* pList, const unsigned char* pLine, int nLength, unsigned int uBgColor,
                 const KUiLinkRecord* pLink);
    void AddChannelLine(int nChannel, const char* pszSender, const char* pszText, int nLength, const char* pItemData,
                        unsigned char btKind);
    void AddSystemLine(const char* pszText, int nLength);
    void AddPrivateLine(const char* pszName, int nWho, const char* pszText, int nLength, const char* pItemData);
    void SendAutoReply(const char* pszSender);
    void ScrollToEnd(KWndMessageListBox* pList);
    // The six lists and the system list.
    void ForAllLists(void (KWndMessageListBox::*pfnDo)());
    void ShowSystemListEnd();
    void PlaceTabs();
    void SetHidden(bool bHidden);
    void OnMoveDrag(std::intptr_t lParam);
    void OnSizeDrag(std::intptr_t lParam);
    void OnListRightClick(KWndMessageListBox* pList, std::intptr_t lParam);
    void OnListSelect(KWndMessageListBox* pList, int nIndex);
    bool SenderOfLine(KWndMessageListBox* pList, int nLine, char* pszName, int nSize) const;
    int  ListIndexOf(std::uintptr_t wParam) const;

    static KUiMsgCentrePad* m_pSelf;

    // A window of its own on the normal layer, which the manager deletes after the pane.
    KSysMsgCentrePad*     m_pSysPad;
    KWndImage             m_MoveImg;
    KWndButton            m_SizeBtn;
    KWndButton            m_ShadowBtn;
    KWndPureTextBtn       m_TabButtons[CHAT_TAB_COUNT];
    KWndButton            m_HideButton;
    KWndButton            m_TabBtns[CHAT_TAB_COUNT];
    KScrollMessageListBox m_Lists[CHAT_TAB_COUNT];

    KChatChannelKind          m_Kinds[CHAT_KIND_MAX];
    int                       m_nKindCount;
    std::vector<KChatChannel> m_Channels;
    KPrivateLooks             m_Looks[3];
    unsigned int              m_uSelfBgColor;
    char                      m_szFriendSound[80];
    unsigned int              m_uNameTextColor;
    unsigned int              m_uNameBorderColor;
    int                       m_nCheckOnPic;
    int                       m_nCheckOffPic;
    int                       m_nDefaultKind;
    char                      m_szDefaultSendName[32];
    char                      m_szAutoReply[CHAT_AUTO_REPLY_MAX];

    int          m_nCurrentTab;
    bool         m_bHidden;
    bool         m_bShadow;
    bool         m_bExpanded;
    bool         m_bResizing;
    int          m_nResizeDistance;
    int          m_bSizeUp;
    int          m_nTopLimit;
    int          m_nBottomLimit;
    int          m_nSavedLeft, m_nSavedTop, m_nSavedWidth, m_nSavedHeight;
    int          m_nLayoutWidth, m_nLayoutHeight;
    unsigned int m_uFadeInterval;
    unsigned int m_uLastActivity;
};
