#pragma once

// What the guild manager writes and computes about its guild: the name hash of its member lists
// and cache, its numbers in words, a member's time offline, the last page of a list and the five
// setting choices. Texts are TCVN3.
#include <string>

// The hash a member list and the cache keep per name: over the name's bytes taken as signed.
unsigned g_TongNameHash(const char* pszName);

// The treasury in vạn (lượng / 10000, truncated), grouped with "." from 1000 vạn on: "2.500 vạn".
std::string g_TongTreasuryText(int nLiang);
// "1.234.567 điểm".
std::string g_TongEfficiencyText(int nPoints);
// The time since the member was last online, in whole units: "45s trước", "2h trước", "1d trước";
// a time in the future counts as 0 s.
std::string g_TongOfflineText(int nSecondsAgo);
// The last page index of a list of nTotal entries shown nVisible a page (0 for an empty list).
int g_TongLastPage(int nTotal, int nVisible);

// The guild settings value holds five choices, choice n (0..4) as decimal digit n + 1 of the value
// written with nine digits; each choice has its list of items (4, 10, 10, 10 and 6).
const int TONG_SETTING_CHOICES = 5;
int         g_TongChoiceCount(int nChoice);
// The item's text; empty for an item or choice out of range.
const char* g_TongChoiceText(int nChoice, int nItem);
int         g_TongChoiceOf(int nSettings, int nChoice);
// The settings value with the choice set to the item.
int         g_TongSetChoice(int nSettings, int nChoice, int nItem);
