#pragma once

// The server's messages that keep the client's world in step: entering a map, placing the local
// player, NPCs appearing, moving, acting, being hurt, dying and leaving, their camps, skill casts,
// cool-downs and a few appearance values. Each registers itself with the dispatcher.

// Set on entering a map: the next position report of the local player's NPC sends it on its way
// to where it stands, so that the server and the client start from one point.
extern bool g_bEnterPosPending;

void s2cEnterSubWorld(const unsigned char* pMsg);       // 73
void s2cPlayerExtraData(const unsigned char* pMsg);     // 74
void s2cPlayerAppearance(const unsigned char* pMsg);    // 75
void s2cSyncNpc(const unsigned char* pMsg);             // 76
void s2cSyncNpcState(const unsigned char* pMsg);        // 77
void s2cPlaceLocalPlayer(const unsigned char* pMsg);    // 78
void s2cRemoveNpc(const unsigned char* pMsg);           // 83
void s2cNpcWalk(const unsigned char* pMsg);             // 84
void s2cNpcRun(const unsigned char* pMsg);              // 85
void s2cNpcGoTo(const unsigned char* pMsg);             // 86
void s2cNpcHurt(const unsigned char* pMsg);             // 87
void s2cNpcDeath(const unsigned char* pMsg);            // 88
void s2cNpcCurrentCamp(const unsigned char* pMsg);      // 89
void s2cNpcCamp(const unsigned char* pMsg);             // 90
void s2cNpcSkillCast(const unsigned char* pMsg);        // 91
void s2cNpcSit(const unsigned char* pMsg);              // 125
void s2cNpcStand(const unsigned char* pMsg);            // 126
void s2cChatBubble(const unsigned char* pMsg);          // 127
void s2cNpcJump(const unsigned char* pMsg);             // 128
void s2cSkillEffect(const unsigned char* pMsg);         // 130
void s2cNpcRevive(const unsigned char* pMsg);           // 135
void s2cDropNpcRequest(const unsigned char* pMsg);      // 136
void s2cForceSpecialState(const unsigned char* pMsg);   // 148
void s2cRankTitle(const unsigned char* pMsg);           // 159
void s2cNpcTitle(const unsigned char* pMsg);            // 160
void s2cNpcRiding(const unsigned char* pMsg);           // 161
void s2cNpcRunTarget(const unsigned char* pMsg);        // 179
void s2cFloatingNumber(const unsigned char* pMsg);      // 182
