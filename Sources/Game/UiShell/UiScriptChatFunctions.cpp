// The UI script functions of the chat (private and channel messages, phrases, emotes, the
// automatic reply, the chat centre's look), the black list and the add-in units of the friend list.
#include <cstdio>
#include <cstring>
#include <string>

#include "BlackList.h"
#include "CChatFilter.h"
#include "EncodedText.h"
#include "KIniFile.h"
#include "KUiChatPhrase.h"
#include "KUiGameSpace.h"
#include "UiLayout.h"
#include "UiScriptFunctions.h"
#include "UiScriptHooks.h"
#include "UiShell.h"

namespace
{
// Lua calls arrive here with their arguments by position and leave through the optional entries of
// g_UiScriptHooks, the phrase store, the chat filter or the black list. Text that is to be sent is
// filtered in its plain form first, then turned into emote pictures and encoded by
// ConvertAndEncode, and only then handed to a send hook. Friend-list functions go through OnUnit,
// which turns the unit's name into an index before the actual call. Only the two name getters push
// a result; the others return 0, also when they refuse a call.
const int kChatBuffer = 1536;
const int kAutoReplyKeySize = 128;
const int kAutoReplyJoined = 510;
const int kNearbyKind = 5;
// The folder's file name is written as byte escapes, so the path does not depend on the encoding
// the source is saved in. The dot is no hex digit and so ends the last escape.
const char kMiscFile[] = "\\Ui\\\xD4\xD3\xBB\xE2.ini";

const KUiScriptHooks& Hooks()
{
    return g_UiScriptHooks;
}

// The chat text with its emote shortcuts as pictures, encoded in place; the encoded length.
int ConvertAndEncode(const char* pszText, char* pszBuffer)
{
    const int nLength = static_cast<int>(std::strlen(pszText));
    int nConverted;
    if (Hooks().pfnConvertEmoteText)
    {
        // The hook writes at most kChatBuffer - 1 bytes, which keeps the terminator below inside
        // the buffer.
        nConverted = Hooks().pfnConvertEmoteText(pszBuffer, kChatBuffer, pszText, nLength);
    }
    else
    {
        // Without the emote hook the text is copied as it is, cut to leave one byte for the
        // terminator: a text of 2000 bytes keeps its first 1535.
        nConverted = nLength < kChatBuffer ? nLength : kChatBuffer - 1;
        std::memcpy(pszBuffer, pszText, nConverted);
    }
    pszBuffer[nConverted] = 0;
    return TEncodeText(reinterpret_cast<unsigned char*>(pszBuffer), nConverted, nullptr);
}

// Fails closed: without a filter hook no text passes, so Say, Chat and SayPhrase send nothing.
bool Passes(const char* pszText, const char* pszTarget, int nChannelId)
{
    return Hooks().pfnFilterOutgoingChat &&
           Hooks().pfnFilterOutgoingChat(pszText, static_cast<int>(std::strlen(pszText)), pszTarget, nChannelId);
}

int ChannelCount()
{
    // A count of 0 makes SayPhrase find no channel and GetCurrentChannelName answer with the empty
    // text.
    return Hooks().pfnGetChannelCount ? Hooks().pfnGetChannelCount() : 0;
}

// -1 stands for "no such channel"; the callers test for it before they filter or send.
int ChannelId(int nIndex)
{
    return Hooks().pfnGetChannelId ? Hooks().pfnGetChannelId(nIndex) : -1;
}

std::string ChannelName(int nIndex)
{
    // The size is the one the hook's contract names: it is given no length, so the buffer must not
    // become smaller than 64 bytes.
    char szName[64] = "";
    if (Hooks().pfnGetChannelName)
        Hooks().pfnGetChannelName(nIndex, szName);
    szName[sizeof szName - 1] = 0;
    return szName;
}

// A message on a channel: receiving switched on, the encoded text sent.
void SendOnChannel(int nIndex, int nId, const char* pszText)
{
    // One buffer serves all channel messages and is overwritten by the next, so the pointer given
    // to the hook holds this text only until then.
    static char s_szBuffer[kChatBuffer];
    const int nLength = ConvertAndEncode(pszText, s_szBuffer);
    // The answer is not looked at: where the chat centre refuses to change the channel, the
    // message is still sent.
    if (Hooks().pfnSetChannelOpen)
        Hooks().pfnSetChannelOpen(nIndex, 1);
    if (Hooks().pfnSendChannelMessage)
        Hooks().pfnSendChannelMessage(nId, s_szBuffer, nLength);
}

// A friend-list call on a unit found by name (an add-in unit only, with the flag).
template <typename F>
int OnUnit(lua_State* L, int nArgs, bool bAddinOnly, F call)
{
    // The count must match exactly. The result is 0 in all cases, so the script functions can
    // return this call directly.
    if (uiscript::Count(L) != nArgs)
        return 0;
    int (*pfnFind)(const char*) = bAddinOnly ? Hooks().pfnFindAddinUnit : Hooks().pfnFindUnit;
    // A missing finder gives the same -1 as an unknown name, so the callback runs only with a
    // valid index. It runs before OnUnit returns, while the Lua arguments it reads are still on
    // the stack.
    const int nUnit = pfnFind ? pfnFind(uiscript::Text(L, 1)) : -1;
    if (nUnit >= 0)
        call(nUnit);
    return 0;
}

// The first argument is the text colour, the second the border; nWho is 0 for the player, 1 for
// friends and 2 for strangers, as the hook expects.
void SetPlayerColor(lua_State* L, int nWho)
{
    if (uiscript::Count(L) == 2 && Hooks().pfnSetPlayerTextColor)
        Hooks().pfnSetPlayerTextColor(nWho, g_ParseColorString(uiscript::Text(L, 1)),
                                      g_ParseColorString(uiscript::Text(L, 2)));
}

// A member's status from a script: a number (or a text of one) is online when not 0; other texts
// are online unless empty or "offline".
int StatusOf(lua_State* L, int nIndex)
{
    // lua_isnumber also accepts a text that reads as a number. This test has to come first: "0" is
    // offline here, but as a text that is neither empty nor "offline" it would count as online
    // below.
    if (lua_isnumber(L, nIndex))
        return lua_tonumber(L, nIndex) != 0 ? 1 : 0;
    const char* pszStatus = uiscript::Text(L, nIndex);
    // The comparison ignores case: "Offline" gives 0, "busy" gives 1.
    return pszStatus[0] && _stricmp(pszStatus, "offline") != 0 ? 1 : 0;
}
}

namespace uiscript
{
// Sends a private message. The checks run from the cheapest to the filter, and the text is
// converted only when all of them have passed.
int Say(lua_State* L)
{
    if (Count(L) != 2)
        return 0;
    const char* pszTarget = Text(L, 1);
    const char* pszText = Text(L, 2);
    if (!pszTarget[0])
        return 0;
    const char* pszOwnName = Hooks().pfnGetOwnName ? Hooks().pfnGetOwnName() : nullptr;
    // A message to oneself is dropped, whatever the case of the letters. Without a player bar the
    // own name is null and the check is skipped.
    if (pszOwnName && _stricmp(pszOwnName, pszTarget) == 0)
        return 0;
    // The filter sees the text as typed, before emotes become picture tags; -1 marks it as
    // private.
    if (!Passes(pszText, pszTarget, -1))
        return 0;
    static char s_szBuffer[kChatBuffer];
    const int nLength = ConvertAndEncode(pszText, s_szBuffer);
    if (Hooks().pfnSendPrivateMessage)
        Hooks().pfnSendPrivateMessage(pszTarget, s_szBuffer, nLength);
    return 0;
}

// Sends on a channel given by name: the name gives an index, the index an id. The filter and the
// send hook work with the id, while opening the channel needs the index, so both are passed on.
int Chat(lua_State* L)
{
    if (Count(L) != 2 || !Text(L, 1)[0] || !Hooks().pfnGetChannelIndexByName)
        return 0;
    const char* pszChannel = Text(L, 1);
    const int nIndex = Hooks().pfnGetChannelIndexByName(pszChannel);
    const int nId = ChannelId(nIndex);
    if (nId == -1 || !Passes(Text(L, 2), pszChannel, nId))
        return 0;
    SendOnChannel(nIndex, nId, Text(L, 2));
    return 0;
}

// Says a stored phrase on the first channel of the nearby kind, under the same filter as a typed
// message.
int SayPhrase(lua_State* L)
{
    if (Count(L) != 1)
        return 0;
    char szPhrase[KUiChatPhrase::PHRASE_SIZE];
    if (!g_UiChatPhrase.GetPhrase(Int(L, 1), szPhrase) || !Hooks().pfnIsChannelKind)
        return 0;
    const int nCount = ChannelCount();
    int nIndex = -1;
    // The loop ends at the first match: with channels 2 and 4 of this kind, nIndex becomes 2 and
    // channel 4 is never asked.
    for (int n = 0; n < nCount && nIndex < 0; ++n)
        if (Hooks().pfnIsChannelKind(n, kNearbyKind))
            nIndex = n;
    // With no channel found the id is set to -1 directly, so the hook is never asked about a
    // negative index.
    const int nId = nIndex < 0 ? -1 : ChannelId(nIndex);
    if (nId == -1 || !Passes(szPhrase, ChannelName(nIndex).c_str(), nId))
        return 0;
    SendOnChannel(nIndex, nId, szPhrase);
    return 0;
}

int SetPhrase(lua_State* L)
{
    if (Count(L) == 2)
    {
        const char* pszText = Text(L, 2);
        g_UiChatPhrase.SetPhrase(Int(L, 1), pszText, static_cast<int>(std::strlen(pszText)));
    }
    return 0;
}

int SayEmote(lua_State* L)
{
    if (Count(L) == 3)
        UiGetGameSpace()->SayEmote(Text(L, 1), Text(L, 2), Int(L, 3));
    return 0;
}

int SetEmote(lua_State* L)
{
    const int nArgs = Count(L);
    // The fifth argument is optional; -1 is passed on when it is left out.
    if (nArgs == 4 || nArgs == 5)
        g_UiChatPhrase.SetEmote(Text(L, 1), Text(L, 2), Text(L, 3), Text(L, 4), nArgs == 5 ? Int(L, 5) : -1);
    return 0;
}

int ConvertEmotes(lua_State*)
{
    g_UiChatPhrase.ConvertEmotes();
    return 0;
}

// Three uses by argument: none clears the reply, a single number picks a prepared text from the
// miscellany file, and anything else is joined with spaces into the reply itself.
int AutoReply(lua_State* L)
{
    const int nArgs = Count(L);
    if (nArgs == 0)
    {
        if (Hooks().pfnClearAutoReply)
            Hooks().pfnClearAutoReply();
        return 0;
    }
    if (!Hooks().pfnSetAutoReply)
        return 0;
    // A text such as "3" counts as a number too. If the file does not load or has no such key,
    // control falls through and the argument itself becomes the reply text.
    if (nArgs == 1 && lua_isnumber(L, 1))
    {
        KIniFile misc;
        char szKey[16], szText[kAutoReplyKeySize];
        std::snprintf(szKey, sizeof szKey, "%d", Int(L, 1));
        if (misc.Load(kMiscFile) && misc.GetString("AutoReply", szKey, "", szText, sizeof szText))
        {
            Hooks().pfnSetAutoReply(szText, static_cast<int>(std::strlen(szText)));
            return 0;
        }
    }
    std::string joined;
    for (int n = 1; n <= nArgs; ++n)
    {
        if (n > 1)
            joined += ' ';
        const char* pszPart = Text(L, n);
        // The first empty argument ends the list, and those after it are left out.
        if (!pszPart[0])
            break;
        joined += pszPart;
    }
    // The limit counts bytes without the terminator: a joined text of 600 bytes is cut to 510.
    if (joined.size() > static_cast<size_t>(kAutoReplyJoined))
        joined.resize(kAutoReplyJoined);
    // A single empty argument arrives here as a text of length 0; only a call without arguments
    // uses the clearing hook.
    Hooks().pfnSetAutoReply(joined.c_str(), static_cast<int>(joined.size()));
    return 0;
}

int ClearMessage(lua_State*)
{
    if (Hooks().pfnClearAllMessages)
        Hooks().pfnClearAllMessages();
    return 0;
}

int ExpandMessage(lua_State*)
{
    if (Hooks().pfnToggleExpand)
        Hooks().pfnToggleExpand();
    return 0;
}

int SwitchChannel(lua_State* L)
{
    // Any argument count other than one selects the next channel; a single argument that is not 0
    // selects the previous one.
    if (Hooks().pfnSwitchChannel)
        Hooks().pfnSwitchChannel(Count(L) == 1 ? Int(L, 1) : 0);
    return 0;
}

// Names only the chat centre's own channels. A selected private chat has an index past them and
// gives the empty text; GetRecentPlayerName covers that case.
int GetCurrentChannelName(lua_State* L)
{
    const int nIndex = Hooks().pfnGetCurrentChannel ? Hooks().pfnGetCurrentChannel() : -1;
    const std::string name = nIndex >= 0 && nIndex < ChannelCount() ? ChannelName(nIndex) : std::string();
    lua_pushstring(L, name.c_str());
    return 1;
}

int GetRecentPlayerName(lua_State* L)
{
    const int nIndex = Hooks().pfnGetCurrentChannel ? Hooks().pfnGetCurrentChannel() : -1;
    char szName[32] = "";
    // The unsigned comparison lets through indices past the fixed channels: with 8 channels, 7 is
    // left out and 8 is asked for. It also turns -1 into the largest value, so that reaches the
    // hook as well, which answers with the empty text for no partner.
    if (static_cast<unsigned>(nIndex) >= static_cast<unsigned>(ChannelCount()) && Hooks().pfnGetRecentPlayerName)
        Hooks().pfnGetRecentPlayerName(nIndex, szName);
    szName[sizeof szName - 1] = 0;
    lua_pushstring(L, szName);
    return 1;
}

int ShowSomeoneMessage(lua_State* L)
{
    // The name must not be empty, and the hook is checked here so that no text is filtered or
    // encoded for nothing.
    if (Count(L) != 2 || !Text(L, 1)[0] || !Hooks().pfnShowSomeoneMessage)
        return 0;
    // Shown as another player's words, the text passes the chat filter as that player's own would.
    if (!g_ChatFilter.CheckText(Text(L, 2)))
        return 0;
    static char s_szBuffer[kChatBuffer];
    const int nLength = ConvertAndEncode(Text(L, 2), s_szBuffer);
    Hooks().pfnShowSomeoneMessage(Text(L, 1), s_szBuffer, nLength);
    return 0;
}

int SetChatFontSize(lua_State* L)
{
    if (Count(L) == 1 && Hooks().pfnSetFontSize)
        Hooks().pfnSetFontSize(Int(L, 1));
    return 0;
}

int SetChannelTextColor(lua_State* L)
{
    // The channel kind is named by its text, followed by the text colour and the border colour.
    if (Count(L) == 3 && Hooks().pfnSetChannelTextColor)
        Hooks().pfnSetChannelTextColor(Text(L, 1), g_ParseColorString(Text(L, 2)), g_ParseColorString(Text(L, 3)));
    return 0;
}

int SetMeTextColor(lua_State* L)
{
    SetPlayerColor(L, 0);
    return 0;
}

int SetFriendTextColor(lua_State* L)
{
    SetPlayerColor(L, 1);
    return 0;
}

int SetStrangerTextColor(lua_State* L)
{
    SetPlayerColor(L, 2);
    return 0;
}

int AddBlackList(lua_State* L)
{
    const int nArgs = Count(L);
    // The second argument is optional and is passed on as the empty text when left out.
    if (nArgs == 1 || nArgs == 2)
        g_AddBlackList(Text(L, 1), nArgs == 2 ? Text(L, 2) : "");
    return 0;
}

// Removes one name, or empties the whole list when the argument is the empty text. Text reads nil
// as empty too, so a script that passes an unset variable clears the list.
int RemoveBlackList(lua_State* L)
{
    if (Count(L) != 1)
        return 0;
    if (Text(L, 1)[0])
        g_RemoveBlackList(Text(L, 1));
    else
        g_ClearBlackList();
    return 0;
}

int CreateAddinUnit(lua_State* L)
{
    if (Count(L) == 1 && Hooks().pfnCreateAddinUnit)
        Hooks().pfnCreateAddinUnit(Text(L, 1));
    return 0;
}

int DeleteAddinUnit(lua_State* L)
{
    if (Count(L) == 1 && Hooks().pfnDeleteAddinUnit)
        Hooks().pfnDeleteAddinUnit(Text(L, 1));
    return 0;
}

// Works on any unit the friend list knows, as do the other group functions and MoveUnitMember,
// since they pass false to OnUnit.
int CreateUnitGroup(lua_State* L)
{
    return OnUnit(L, 2, false, [L](int nUnit) {
        if (Hooks().pfnAddUnitGroup)
            Hooks().pfnAddUnitGroup(nUnit, Text(L, 2));
    });
}

int RenameUnitGroup(lua_State* L)
{
    return OnUnit(L, 3, false, [L](int nUnit) {
        if (Hooks().pfnRenameGroup)
            Hooks().pfnRenameGroup(nUnit, Text(L, 2), Text(L, 3));
    });
}

// The final 0 keeps the emptied group; DeleteUnitGroup uses the same hook with 1.
int MoveUnitGroup(lua_State* L)
{
    return OnUnit(L, 3, false, [L](int nUnit) {
        if (Hooks().pfnMoveGroupMembers)
            Hooks().pfnMoveGroupMembers(nUnit, Text(L, 2), Text(L, 3), 0);
    });
}

// Deleting is a move of the members to the group with the empty name, with the flag that removes
// the old group afterwards.
int DeleteUnitGroup(lua_State* L)
{
    return OnUnit(L, 2, false, [L](int nUnit) {
        if (Hooks().pfnMoveGroupMembers)
            Hooks().pfnMoveGroupMembers(nUnit, Text(L, 2), "", 1);
    });
}

int MoveUnitMember(lua_State* L)
{
    return OnUnit(L, 3, false, [L](int nUnit) {
        if (Hooks().pfnMoveMemberToGroup)
            Hooks().pfnMoveMemberToGroup(nUnit, Text(L, 2), Text(L, 3));
    });
}

// Members can be added, deleted or given a status only in add-in units: true makes OnUnit search
// those alone, so a script cannot reach the members of other units this way.
int CreateAddinUnitMember(lua_State* L)
{
    return OnUnit(L, 3, true, [L](int nUnit) {
        if (Hooks().pfnAddUnitMember)
            Hooks().pfnAddUnitMember(nUnit, Text(L, 2), Text(L, 3));
    });
}

int DeleteAddinUnitMember(lua_State* L)
{
    return OnUnit(L, 2, true, [L](int nUnit) {
        // The last argument asks the friend list to notify about the deletion.
        if (Hooks().pfnDeleteUnitMember)
            Hooks().pfnDeleteUnitMember(nUnit, Text(L, 2), 1);
    });
}

int SetAddinUnitMemberStatus(lua_State* L)
{
    return OnUnit(L, 3, true, [L](int nUnit) {
        if (Hooks().pfnSetUnitMemberStatus)
            Hooks().pfnSetUnitMemberStatus(nUnit, Text(L, 2), StatusOf(L, 3));
    });
}
}
