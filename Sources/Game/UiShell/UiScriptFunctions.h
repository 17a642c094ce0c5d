#pragma once

// The UI script functions as the script host registers them, and the argument readers they share.
// Each takes the Lua state and returns the number of results it pushed.
#include "lua.h"

namespace uiscript
{
// Texts by position, a missing or nil argument read as the empty text.
const char* Text(lua_State* L, int nIndex);
// Numbers by position, cut toward zero and held to an int.
int         Int(lua_State* L, int nIndex);
int         Count(lua_State* L);
// A value held to nLow..nHigh.
int         Clamp(int nValue, int nLow, int nHigh);

#define TQ_UI_SCRIPT_FUNCTIONS(X)                                                                          \
    X(Mouse_Action) X(Mouse_Force0) X(Mouse_Force1) X(Mouse_MoveTo) X(Mouse_Menu) X(Mouse_Emote_Menu)         \
    X(Mouse_Say) X(Mouse_MakeFriend) X(Mouse_JoinTeam) X(Mouse_InviteTeam) X(Mouse_Trade) X(Mouse_Revenge)    \
    X(Mouse_Follow) X(Mouse_ViewItem) X(Mouse_BlackList) X(AddCommand) X(RemoveCommand) X(Open) X(Focus)      \
    X(Switch) X(ShortcutSkill) X(DirectShortcutSkill) X(ShortcutUseItem) X(MakeFriend) X(CreateTeam)          \
    X(JoinTeam) X(InviteTeam) X(Trade) X(Revenge) X(Follow) X(ViewItem) X(PrintScreen) X(ClearMessage)        \
    X(ExpandMessage) X(Say) X(Chat) X(AutoReply) X(RegisterFunctionAlias) X(SayPhrase) X(SetPhrase)           \
    X(SayEmote) X(ExitGame) X(Exit) X(Set3D) X(SetFullWindow) X(MoveWindow) X(SizeWindow) X(ShowWindow)       \
    X(MoveTo) X(TurnTo) X(ThrowAwayItem) X(PickNearest) X(SetChatFontSize) X(SetChannelTextColor)             \
    X(SetMeTextColor) X(SetFriendTextColor) X(SetStrangerTextColor) X(AddBlackList) X(RemoveBlackList)        \
    X(SwitchChannel) X(RegisterEvent) X(UnregisterEvent) X(SendEvent) X(GetAppStatus) X(ShowSomeoneMessage)   \
    X(GetCurrentChannelName) X(GetRecentPlayerName) X(CreateAddinUnit) X(DeleteAddinUnit) X(CreateUnitGroup)  \
    X(RenameUnitGroup) X(MoveUnitGroup) X(DeleteUnitGroup) X(MoveUnitMember) X(CreateAddinUnitMember)         \
    X(DeleteAddinUnitMember) X(SetAddinUnitMemberStatus) X(ConvertEmotes) X(SetEmote) X(SetScreenShotFolder)

#define TQ_DECLARE_UI_SCRIPT_FUNCTION(name) int name(lua_State* L);
TQ_UI_SCRIPT_FUNCTIONS(TQ_DECLARE_UI_SCRIPT_FUNCTION)
#undef TQ_DECLARE_UI_SCRIPT_FUNCTION
}
