#pragma once

// The player bar: the strip along the bottom of the game screen for the whole time the player is
// in the world. It holds the chat input with its channel and send buttons, the twelve quick-use
// boxes and the two hand-skill boxes, the buttons that open other windows or send commands, and
// the label of the server. Every tick it hands the player's values to the status window and the
// mini map and sends the chat lines whose flood delay has run out. The chat input keeps its
// target (a channel of the chat centre or one of ten recent private-chat partners), a history of
// eight lines with their item links, and the item link of a Ctrl+click. One bar per process, made
// by the first OpenWindow; every static entry point does nothing without it. Main thread only.
#include "GameWorld_DateTime.h"
#include "KImmediaItem.h"
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndPureTextBtn.h"

class KIniFile;

// An item link of a chat line: the item's name in angle brackets and the core's link data.
struct KUiChatLink
{
    char szText[84];
    int  nTextLen;
    char szData[512];
};

class KUiPlayerBar : public KWndImage
{
public:
    enum
    {
        IMMEDIA_COUNT = 12,
        RECENT_COUNT = 10,
        NAME_SIZE = 32,
        HISTORY_COUNT = 8,
        HISTORY_SIZE = 512,
        // The longest line the input sends, after trimming.
        INPUT_LIMIT = 80,
        COMMAND_INTERVAL_MS = 1000,
    };

    static KUiPlayerBar* OpenWindow();
    // Empties the chat history; hides the bar, or destroys it.
    static void          CloseWindow(bool bDestroy);
    static KUiPlayerBar* GetIfVisible();
    static KUiPlayerBar* GetInstance() { return s_pSelf; }
    static void          LoadScheme(const char* pszScheme);

    // The character's settings: section "Player" (the three display switches) and
    // "PlayerImmediaSkill" ("Item_%d", genre and id as 16 hexadecimal digits). 1.
    static int  LoadPlayerSettings(KIniFile* pFile);
    static int  SavePlayerSettings(KIniFile* pFile);
    static void UseImmediaBox(int nIndex);
    static void UpdateImmediaBox(int nIndex, int nGenre, int nId);
    static void UpdateSkillBox(int nIndex, int nGenre, int nId);
    static bool GetExperience(int* pNext, int* pSpan, int* pCurrent);

    // The chat input's targets: an index below the chat centre's channel count is a channel, the
    // indexes after it the recent private-chat partners in order.
    static int  GetCurrentChannel();
    static void GetRecentPlayerName(int nIndex, char* pszName);
    static int  AddWhisperChannel(const char* pszName);
    static void SelectChannel(int nIndex);
    static void SwitchChannel(bool bPrevious);
    static void SetWhisperTarget(bool bRemove, const char* pszName, bool bFocus);
    static void InsertItemLink(unsigned uItemId);
    static void SendItemLinkMessage(unsigned uItemId, const char* pszText);
    // Non-zero when the chat filter passes the text and no event window vetoes it.
    static int  FilterOutgoingChat(const char* pszText, int nLength, const char* pszTarget, int nChannelId);
    // An encoded text queued for a channel or sent to a player at once; of a text longer than a
    // message's length byte can carry, what fits goes (never a colour or picture code cut in two).
    static void SendChannelMessage(int nChannelId, const void* pData, int nLength);
    static void SendPrivateMessage(const char* pszName, const void* pData, int nLength);

    ~KUiPlayerBar() override;
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Tick() override;

    // The controls, for those who show or test the bar.
    KWndEdit*      GetInput() { return &m_Input; }
    KImmediaItem*  GetImmediaItem(int nIndex) { return &m_Items[nIndex]; }
    KWndObjectBox* GetSkillBox(int nIndex) { return &m_SkillBoxes[nIndex]; }
    KWndWindow*    GetControl(const char* pszSection);
    const char*    GetOwnName() const { return m_szOwnName; }
    const KUiChatLink& GetPendingLink() const { return m_PendingLink; }
    // A loaded layout applied to the bar and its controls, with the action buttons' grid.
    void ApplyLayout(KIniFile* pIni);

private:
    KUiPlayerBar();
    void Initialize();
    void LayOutActionButtons(KIniFile* pIni);
    void UpdateVitals();
    void UpdateAttributes();
    void OnButtonClick(KWndWindow* pButton);
    bool CommandTimeDue();
    void OnPickDrop(std::uintptr_t wParam, std::intptr_t lParam);
    void OnRightClick(std::uintptr_t wParam, std::intptr_t lParam);
    void UseBox(int nIndex);
    int  BoxIndexOf(const KWndWindow* pBox) const;
    bool HasSkillInBoxes(int nSkillId) const;
    void UpdateBox(int nIndex, int nGenre, int nId);
    int  LoadSettings(KIniFile* pFile);
    int  SaveSettings(KIniFile* pFile);

    // The chat input.
    int  OnInputKey(int nKey);
    void BrowseHistory(bool bUp);
    void SendInput(int nNoCommand, int nForcedChannel);
    void ChooseChannel(int nIndex, bool bFocus);
    void Select(int nIndex);
    int  FindChannelIndex(const char* pszName) const;
    int  AddWhisper(const char* pszName);
    void Whisper(bool bRemove, const char* pszName, bool bFocus);
    void FillLink(unsigned uItemId);
    void SendQueuedChannelMessages();
    void SendPrivate(const char* pszName, const void* pData, int nLength);
    void ShowChannelMenu(int x, int y);
    void ShowPhraseMenu(int x, int y, bool bFirst);
    void OnMenuSelect(std::intptr_t lParam, bool bAlternate);
    void ClearHistory();
    int  ChannelCount() const;
    void TypeAtCaret(const char* pszText);

    GameWorld_DateTime m_DateTime;
    KWndButton         m_Face, m_Options, m_Friend;
    KWndImage          m_InputBack, m_BgChat, m_ToolsMiniBar;
    KImmediaItem       m_Items[IMMEDIA_COUNT];
    KWndObjectBox      m_SkillBoxes[2];
    KWndButton         m_Icoin, m_UnlockBtn, m_SendBtn;
    KWndEdit512        m_Input;
    KWndPureTextBtn    m_ChannelBtn;
    KWndButton         m_OpenChannelBtn, m_Market, m_MarketOnline, m_HoatDong;
    KWndLabeledButton  m_CanLagTauClone, m_TapTrungClone, m_MsgPing, m_TrieuTapDongHanh, m_AutoBtn;

    unsigned int m_uLastFullAttribute;
    int          m_nBlinkCount;
    unsigned int m_uLastCommandTime;
    int          m_anExperience[3];
    unsigned int m_uNormalInputBkColor;
    unsigned int m_uNoSpeakBkColor;

    int         m_nCurrentChannel;
    char        m_szRecentNames[RECENT_COUNT][NAME_SIZE];
    int         m_nRecentCount;
    char        m_szOwnName[NAME_SIZE];
    char        m_szHistory[HISTORY_COUNT][HISTORY_SIZE];
    KUiChatLink m_HistoryLinks[HISTORY_COUNT];
    int         m_nHistoryWrite;
    int         m_nHistoryOffset;
    KUiChatLink m_PendingLink;

    static KUiPlayerBar* s_pSelf;
};

// Set at program start; the first click on the activity button clears it for good, and until then
// the button blinks.
extern unsigned char g_bHoatDongBlink;

// The player bar's local commands ("gm_help", "gm_debug", "gm_npc"): non-zero when the line was
// consumed and must not go out as chat.
int ProcessGMCommand(const char* pszLine);
