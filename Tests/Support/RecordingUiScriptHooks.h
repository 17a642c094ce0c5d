/*
 * Replaces the global table of UI script hooks with functions that log calls and give scripted
 * answers. The constructor saves the table and installs lambdas without captures, which reach the
 * object through the static s_pSelf; the destructor puts the saved table back. Hooks that act
 * write a line through Add, while plain queries answer from the public members and leave no line.
 * Some hooks also change those members, such as a channel's open state, the send queue or the font
 * size, so a later query sees the effect.
 */
#pragma once

// Fills every entry of the UI shell's g_UiScriptHooks (Sources/Game/UiShell/UiScriptHooks.h) while
// it lives: the player bar, the chat centre, the friend list and the other windows that the UI
// script functions reach. Each call adds a line to Calls() ("SendPrivateMessage Bob hi",
// "SetChannelOpen 0 1", ...; texts as they arrive, numbers in decimal, separated by one space);
// the answers come from the public members, which a test sets: the chat centre's channels (index
// order), the player bar's current channel and own name, its recent private-chat names (the
// indexes after the channels), the outgoing-chat filter's answer, the experience values, the friend
// list's units and the windows the script names address. One at a time.
//
//   tq::RecordingUiScriptHooks hooks;
//   hooks.channels = {{"\\S", 7, 5}};
//   hooks.currentChannel = 0;
//   g_ExecuteUiScriptDirect("SayPhrase(1)");
//   EXPECT_EQ("SendChannelMessage 7 hello", hooks.Calls().back());
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "UiScriptHooks.h"

namespace tq
{
class RecordingUiScriptHooks
{
public:
    // Most hooks address a channel by its position in channels, while sending and queueing use
    // nId. With an id of 7 at position 0, pfnGetChannelId(0) gives 7 and pfnGetChannelIndexByName
    // gives 0.
    struct Channel
    {
        std::string name;
        int         nId;
        int         nKind;
        bool        bOpen = false;
        bool        bNeverClose = false;   // SetChannelOpen refuses
    };
    // A text in the chat centre's send queue, and whether its time has come.
    struct Queued
    {
        int           nChannelId;
        unsigned char byFlag;
        std::string   text;
        bool          bDue;
    };

    std::vector<Channel>       channels;
    // Handed out unchecked, so a test may set an index that no channel has.
    int                        currentChannel = -1;
    // Only the pointer is kept and handed out: the text must live as long as the code under test
    // may read it.
    const char*                ownName = nullptr;     // null: no player bar
    std::vector<std::string>   recentNames;
    int                        filterAnswer = 1;
    bool                       hasExperience = false;
    int                        experience[3] = {};    // next-level amount, span, current
    std::map<std::string, int> units;                 // every unit by name
    // Looked up separately from units: a name entered only here is unknown to pfnFindUnit, so a
    // test enters an add-in unit in both maps.
    std::map<std::string, int> addinUnits;            // the add-in units among them
    KWndWindow*                miniMap = nullptr;
    KWndWindow*                headerBar = nullptr;
    KWndWindow*                toolsBar = nullptr;
    KWndWindow*                chatPad = nullptr;
    int                        fontSize = 12;
    // The send queue: each queued text gets the next of the delays (0 once they run out, a
    // negative one refuses it) and is due at once when its delay is 0; the flag byte of every
    // channel.
    std::vector<Queued>        queue;
    // Used up from the front, one per queued message. With {0, 500, -1} the first message is due
    // at once, the second waits, the third is refused, and a fourth gets 0 again.
    std::vector<int>           queueDelays;
    // Copied into each entry as it is queued, so a later change leaves the waiting entries as they
    // were.
    unsigned char              channelFlag = 0;

    // The table is copied before the body overwrites it; the destructor needs that copy.
    RecordingUiScriptHooks() : m_Saved(g_UiScriptHooks)
    {
        // Set before the first hook is installed, since Self() dereferences it without a check.
        s_pSelf = this;
        KUiScriptHooks& h = g_UiScriptHooks;
        h.pfnGetMiniMap = [] { return Self().miniMap; };
        h.pfnGetHeaderBar = [] { return Self().headerBar; };
        h.pfnGetToolsBar = [] { return Self().toolsBar; };
        h.pfnGetChatPad = [] { return Self().chatPad; };
        h.pfnToggleMapMode = [] { Add("ToggleMapMode"); };
        h.pfnShowPKModeMenu = [] { Add("ShowPKModeMenu"); };
        h.pfnToggleFastPK = [] { Add("ToggleFastPK"); };
        h.pfnShortcutSkill = [](int n) { Add("ShortcutSkill", n); };
        h.pfnDirectShortcutSkill = [](int n) { Add("DirectShortcutSkill", n); };
        h.pfnSetWhisperTarget = [](int bRemove, const char* pszName, int bFocus) {
            Add("SetWhisperTarget", bRemove, pszName, bFocus);
        };
        h.pfnGetOwnName = [] { return Self().ownName; };
        h.pfnFilterOutgoingChat = [](const char* pszText, int nLength, const char* pszTarget, int nChannel) {
            // The text is built from pointer and length, here and in the hooks below, so it need
            // not end in a zero.
            Add("FilterOutgoingChat", std::string(pszText, nLength), pszTarget, nChannel);
            return Self().filterAnswer;
        };
        h.pfnSendPrivateMessage = [](const char* pszTarget, const char* pszText, int nLength) {
            Add("SendPrivateMessage", pszTarget, std::string(pszText, nLength));
        };
        h.pfnSendChannelMessage = [](int nId, const char* pszText, int nLength) {
            Add("SendChannelMessage", nId, std::string(pszText, nLength));
        };
        h.pfnSwitchChannel = [](int bPrevious) { Add("SwitchChannel", bPrevious); };
        h.pfnGetCurrentChannel = [] { return Self().currentChannel; };
        h.pfnGetRecentPlayerName = [](int nIndex, char* pszName) {
            // Indexes past the channels count into recentNames: with 3 channels, index 4 gives
            // nRecent 1, the second name. An index outside both ends of that list yields an empty
            // name.
            const int nRecent = nIndex - static_cast<int>(Self().channels.size());
            const std::string name = nRecent >= 0 && nRecent < static_cast<int>(Self().recentNames.size())
                                         ? Self().recentNames[nRecent]
                                         : std::string();
            // The caller's buffer must hold 32 bytes; a longer name is cut to 31 characters.
            std::snprintf(pszName, 32, "%s", name.c_str());
        };
        h.pfnAddWhisperChannel = [](const char* pszName) {
            Add("AddWhisperChannel", pszName);
            // The index just past the channels, which pfnGetRecentPlayerName maps to
            // recentNames[0]. No entry is added to channels or recentNames, so a test that expects
            // the new name there sets it itself.
            return static_cast<int>(Self().channels.size());
        };
        h.pfnSelectChannel = [](int nIndex) { Add("SelectChannel", nIndex); };
        h.pfnUseImmediaBox = [](int nBox) { Add("UseImmediaBox", nBox); };
        h.pfnGetExperience = [](int* pNext, int* pSpan, int* pCurrent) {
            *pNext = Self().experience[0];
            *pSpan = Self().experience[1];
            *pCurrent = Self().experience[2];
            // The three amounts are written even when the answer is 0.
            return Self().hasExperience ? 1 : 0;
        };
        h.pfnGetChannelCount = [] { return static_cast<int>(Self().channels.size()); };
        h.pfnGetChannelId = [](int nIndex) { return Valid(nIndex) ? Self().channels[nIndex].nId : -1; };
        h.pfnGetChannelIndexByName = [](const char* pszName) {
            // The match is exact, and the first of several equal names wins. pszName must not be
            // null, as it is compared with a std::string.
            for (size_t i = 0; i < Self().channels.size(); ++i)
                if (Self().channels[i].name == pszName)
                    return static_cast<int>(i);
            return -1;
        };
        h.pfnGetChannelName = [](int nIndex, char* pszName) {
            // The caller's buffer must hold 64 bytes; an invalid index gives an empty text.
            std::snprintf(pszName, 64, "%s", Valid(nIndex) ? Self().channels[nIndex].name.c_str() : "");
        };
        h.pfnIsChannelKind = [](int nIndex, int nKind) { return Valid(nIndex) && Self().channels[nIndex].nKind == nKind ? 1 : 0; };
        h.pfnSetChannelOpen = [](int nIndex, int bOpen) {
            // Logged before the checks, so a refused call shows up in Calls() as well.
            Add("SetChannelOpen", nIndex, bOpen);
            if (!Valid(nIndex) || Self().channels[nIndex].bNeverClose)
                return 0;
            // Reached only for a valid index that is free to change; pfnIsChannelOpen reads this
            // flag back.
            Self().channels[nIndex].bOpen = bOpen != 0;
            return 1;
        };
        h.pfnIsChannelOpen = [](int nIndex) { return Valid(nIndex) && Self().channels[nIndex].bOpen ? 1 : 0; };
        h.pfnQueueChannelMessage = [](int nId, const char* pszText, int nLength) {
            // A refused message is logged too; only the queue tells whether it was accepted.
            Add("QueueChannelMessage", nId, std::string(pszText, nLength));
            int nDelay = 0;
            if (!Self().queueDelays.empty())
            {
                nDelay = Self().queueDelays.front();
                Self().queueDelays.erase(Self().queueDelays.begin());
            }
            if (nDelay >= 0)
                Self().queue.push_back({nId, Self().channelFlag, std::string(pszText, nLength), nDelay == 0});
            // The caller gets the delay itself, negative for a refusal. No hook here makes a
            // waiting entry due later: a test does that by setting bDue in queue.
            return nDelay;
        };
        h.pfnGetDueQueuedMessage = [](int* pnId, unsigned char* pbyFlag, const char** ppText, int* pnLength) {
            // The first due entry in queue order answers, even if an earlier one still waits. The
            // entry stays until pfnPopQueuedMessage removes it, and the returned text points into
            // it, so the pointer must not be used after a pop or after another message is queued.
            for (const Queued& q : Self().queue)
                if (q.bDue)
                {
                    *pnId = q.nChannelId;
                    *pbyFlag = q.byFlag;
                    *ppText = q.text.data();
                    *pnLength = static_cast<int>(q.text.size());
                    return 1;
                }
            return 0;
        };
        h.pfnPopQueuedMessage = [](int nId) {
            auto& queue = Self().queue;
            // Removes at most one entry, the first due one of that channel; waiting entries and
            // other channels stay.
            for (auto it = queue.begin(); it != queue.end(); ++it)
                if (it->nChannelId == nId && it->bDue)
                {
                    // Erasing invalidates the iterator, so the loop must end here.
                    queue.erase(it);
                    return;
                }
        };
        h.pfnResolveChannelAlias = [](char* pszDest, int nSize, const char* pszAlias) {
            // The alias comes back unchanged, cut to nSize - 1 characters if it is too long.
            std::snprintf(pszDest, static_cast<size_t>(nSize), "%s", pszAlias);
        };
        h.pfnGetChannelInfo = [](int nIndex, unsigned short* pwPicture, unsigned* puColor, unsigned short* pwPicture2) {
            // The outputs are left untouched for an invalid index. For a valid one the first
            // picture tells the channels apart: index 2 gives 102.
            if (!Valid(nIndex))
                return 0;
            *pwPicture = static_cast<unsigned short>(100 + nIndex);
            *puColor = 0x02102030u;   // encoded text: the colour control and red, green, blue
            *pwPicture2 = 0xFFFF;
            return 1;
        };
        // Answers that there is no colour information and leaves both outputs unwritten.
        h.pfnGetSenderColorInfo = [](const char*, unsigned short*, unsigned*) { return 0; };
        h.pfnClearAllMessages = [] { Add("ClearAllMessages"); };
        h.pfnToggleExpand = [] { Add("ToggleExpand"); };
        h.pfnShowSomeoneMessage = [](const char* pszName, const char* pszText, int nLength) {
            Add("ShowSomeoneMessage", pszName, std::string(pszText, nLength));
        };
        h.pfnSetFontSize = [](int nSize) {
            // Kept as well as logged, so that pfnGetFontSize returns what was last set.
            Self().fontSize = nSize;
            Add("SetFontSize", nSize);
        };
        h.pfnGetFontSize = [] { return Self().fontSize; };
        h.pfnSetChannelTextColor = [](const char* pszKind, unsigned uColor, unsigned uBorder) {
            // Colours are logged as eight hexadecimal digits, not in decimal: 0xFF102030 becomes
            // "FF102030".
            Add("SetChannelTextColor", pszKind, Hex(uColor), Hex(uBorder));
        };
        h.pfnGetChannelKindColor = [](int nKind, unsigned* pColor, unsigned* pBorder) -> const char* {
            static const char* const kKinds[] = {"Team#", "Faction#"};
            // Two kinds exist, 0 and 1, and null answers any other number. The kind is added to
            // the colour, so kind 1 gives 0xFF102031 and a test can tell the two apart.
            if (nKind < 0 || nKind >= 2)
                return nullptr;
            *pColor = 0xFF102030u + static_cast<unsigned>(nKind);
            *pBorder = 0xFF000000u;
            // The array is static, so the returned name stays valid after the call.
            return kKinds[nKind];
        };
        h.pfnSetPlayerTextColor = [](int nWho, unsigned uColor, unsigned uBorder) {
            Add("SetPlayerTextColor", nWho, Hex(uColor), Hex(uBorder));
        };
        // The answer is fixed by nWho and does not follow pfnSetPlayerTextColor: nWho 2 gives
        // 0xFF00FF02 whatever was set before.
        h.pfnGetPlayerTextColor = [](int nWho, unsigned* pColor, unsigned* pBorder) {
            *pColor = 0xFF00FF00u + static_cast<unsigned>(nWho);
            *pBorder = 0xFF000000u;
        };
        h.pfnClearAutoReply = [] { Add("ClearAutoReply"); };
        h.pfnSetAutoReply = [](const char* pszText, int nLength) { Add("SetAutoReply", std::string(pszText, nLength)); };
        // Null replaces whatever the table held, here, in the next entry and in
        // pfnConvertEmoteText below; a call through one of these needs a null check first.
        h.pfnGetSavedPosition = nullptr;
        h.pfnGetSavedSize = nullptr;
        // An unknown name gives -1, so a test should not use -1 as the number of a unit.
        h.pfnFindUnit = [](const char* pszUnit) { return Find(Self().units, pszUnit); };
        h.pfnFindAddinUnit = [](const char* pszUnit) { return Find(Self().addinUnits, pszUnit); };
        h.pfnAddUnitGroup = [](int nUnit, const char* pszGroup) { Add("AddUnitGroup", nUnit, pszGroup); };
        h.pfnRenameGroup = [](int nUnit, const char* a, const char* b) { Add("RenameGroup", nUnit, a, b); };
        h.pfnMoveGroupMembers = [](int nUnit, const char* a, const char* b, int bDelete) {
            Add("MoveGroupMembers", nUnit, a, b, bDelete);
        };
        h.pfnMoveMemberToGroup = [](int nUnit, const char* a, const char* b) { Add("MoveMemberToGroup", nUnit, a, b); };
        h.pfnAddUnitMember = [](int nUnit, const char* a, const char* b) { Add("AddUnitMember", nUnit, a, b); };
        h.pfnDeleteUnitMember = [](int nUnit, const char* a, int bNotify) { Add("DeleteUnitMember", nUnit, a, bNotify); };
        h.pfnSetUnitMemberStatus = [](int nUnit, const char* a, int nStatus) {
            Add("SetUnitMemberStatus", nUnit, a, nStatus);
        };
        h.pfnCreateAddinUnit = [](const char* pszUnit) { Add("CreateAddinUnit", pszUnit); };
        h.pfnDeleteAddinUnit = [](const char* pszUnit) { Add("DeleteAddinUnit", pszUnit); };
        h.pfnConvertEmoteText = nullptr;
    }
    ~RecordingUiScriptHooks()
    {
        // The table goes back before s_pSelf is cleared, so no hook of this object is left in it
        // when Self() has nothing to refer to.
        g_UiScriptHooks = m_Saved;
        s_pSelf = nullptr;
    }
    RecordingUiScriptHooks(const RecordingUiScriptHooks&) = delete;
    RecordingUiScriptHooks& operator=(const RecordingUiScriptHooks&) = delete;

    const std::vector<std::string>& Calls() const { return m_Calls; }
    // Hands over the lines so far and leaves the log empty, so the next check sees only new calls.
    std::vector<std::string> Take() { return std::exchange(m_Calls, {}); }

private:
    // Valid only while an object lives; unlike Add, it does not check for null.
    static RecordingUiScriptHooks& Self() { return *s_pSelf; }
    static bool Valid(int nIndex) { return nIndex >= 0 && nIndex < static_cast<int>(Self().channels.size()); }
    static int Find(const std::map<std::string, int>& units, const char* pszUnit)
    {
        // A null name is looked up as the empty text, because a std::string cannot be made from
        // null.
        auto it = units.find(pszUnit ? pszUnit : "");
        return it == units.end() ? -1 : it->second;
    }
    static std::string Hex(unsigned uValue)
    {
        char szText[16];
        std::snprintf(szText, sizeof szText, "%08X", uValue);
        return szText;
    }
    static std::string Piece(int n) { return std::to_string(n); }
    // A null pointer is logged as a visible word, which keeps it apart from an empty text.
    static std::string Piece(const char* psz) { return psz ? psz : "<null>"; }
    static std::string Piece(const std::string& text) { return text; }
    template <typename... Args>
    static void Add(const char* pszName, const Args&... args)
    {
        // Each argument adds a blank and its text, so Add("SetChannelOpen", 0, 1) gives
        // "SetChannelOpen 0 1". An empty text still adds its blank: the line then ends in a space
        // or holds two in a row.
        std::string line = pszName;
        ((line += " " + Piece(args)), ...);
        if (s_pSelf)
            s_pSelf->m_Calls.push_back(line);
    }

    KUiScriptHooks           m_Saved;
    std::vector<std::string> m_Calls;
    // Shared by the installed hooks, which as plain function pointers cannot carry an object of
    // their own.
    static inline RecordingUiScriptHooks* s_pSelf = nullptr;
};
}
