#pragma once

// A system message for the message centre (264 bytes). Extra data (btDataLen bytes, such as the
// KUiNpcRef of an invitation) travels separately, as p2 of the system-message notification.
#include <cstddef>

struct KUiSystemMessage
{
    char szText[256];
    unsigned uTime;             // set by the message centre; the core leaves it 0
    unsigned char btCategory;   // UI_SYSMSG_CATEGORY
    unsigned char btKind;       // UI_SYSMSG_KIND
    unsigned char btPriority;   // order within a group; lifetime multiplier of kind 1
    unsigned char btDataLen;    // bytes of the extra data, 0 for none
};
static_assert(sizeof(KUiSystemMessage) == 264, "KUiSystemMessage");
static_assert(offsetof(KUiSystemMessage, uTime) == 256 && offsetof(KUiSystemMessage, btCategory) == 260 &&
                  offsetof(KUiSystemMessage, btKind) == 261 && offsetof(KUiSystemMessage, btPriority) == 262 &&
                  offsetof(KUiSystemMessage, btDataLen) == 263,
              "KUiSystemMessage");

// btCategory: 0 a plain text for the chat pad, 1..8 the icon (and group) of a message that waits
// in the message centre.
enum UI_SYSMSG_CATEGORY
{
    SMC_CHAT_TEXT = 0,
    SMC_ICON_FIRST = 1,
    SMC_ICON_LAST = 8,
};

// btKind: what a click on the message does; the question kinds carry a KUiNpcRef as extra data.
enum UI_SYSMSG_KIND
{
    SMK_NONE = 0,
    SMK_INFORMATION = 1,      // disappears by itself
    SMK_NOTICE = 2,           // a message box with one button
    SMK_RETURN_TO_TOWN = 3,   // shown at once; answered with operation 7
    SMK_STATUS_HINT = 4,
    SMK_SKILL_HINT = 5,
    SMK_STATUS_SKILL_HINT = 6,
    SMK_TEAM_INVITE = 7,      // answered with team operation 16
    SMK_TEAM_APPLY = 8,       // answered with team operation 15
    SMK_TEAM_HINT = 9,
    SMK_WHISPER_OFFER = 10,
    SMK_FRIEND_REQUEST = 11,  // answered with operation 29
    SMK_TRADE_INVITE = 12,    // answered with operation 15
    SMK_CONTEST_INVITE = 13,  // answered with operation 16
    SMK_DUEL_CHALLENGE = 14,  // answered with operation 23
    SMK_TONG_APPLY = 16,      // answered with guild operation 6
    SMK_TONG_INVITE = 17,     // answered with guild operation 7
};
