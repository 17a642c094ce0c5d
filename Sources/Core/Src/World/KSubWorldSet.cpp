/*
 * Drives the logic through SubWorld[0] and keeps the map list that LoadFile_WorldSet builds from
 * the ini file. SendMessage hands a world message to a sub-world's PostMessage, while MessageLoop
 * runs the message handling of SubWorld[0]. MainLoop advances the loop counter and the music on
 * each call, then activates the sub-world and clears timed-out NPCs. A negative m_SubWorldID means
 * no map is held: MessageLoop and MainLoop then skip the sub-world.
 */
#include "KSubWorldSet.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "KIniFile.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Player/KPlayer.h"
#include "KSubWorld.h"

KSubWorldSet g_SubWorldSet;

namespace
{
// A map's kind is the position of its text here; anything else is 0.
const char* const kMapTypes[] = {"", "City", "Capital", "Cave", "Battlefield", "Field", "Others", "Country", "Tong"};

// The index found is returned as the MAPTYPE value, so kMapTypes must keep the enum's order:
// "Cave" is at index 3, which is MAPTYPE_CAVE.
int MapTypeOf(const char* pszText)
{
    for (int i = 0; i < static_cast<int>(sizeof(kMapTypes) / sizeof(kMapTypes[0])); ++i)
        if (std::strcmp(pszText, kMapTypes[i]) == 0)
            return i;
    return MAPTYPE_NONE;
}

const char kStars[] = "\n****************************************************************************";
}

KSubWorldSet::KSubWorldSet() : m_nLoop(0), m_nMapCount(0), m_pMapList(nullptr), m_szPlaceText{}, m_nGameVersion(1), m_dwPing(0)
{
}

KSubWorldSet::~KSubWorldSet()
{
    delete[] m_pMapList;
}

int KSubWorldSet::LoadFile_WorldSet()
{
    printf("Init WorldSet.ini\n");
    // The old list goes first and its pointer and count are reset, so each failing return below
    // leaves an empty list, not a dangling one.
    delete[] m_pMapList;
    m_pMapList = nullptr;
    m_nMapCount = 0;
    KIniFile ini;
    if (!ini.Load("\\settings\\WorldSet.ini"))
        return 0;
    int nCount = 0;
    ini.GetInteger("List", "Count", 0, &nCount);
    // INT_MAX is refused because the loop below runs while i <= nCount, and its counter would
    // overflow.
    if (nCount <= 0 || nCount == INT_MAX)
        return 0;
    // Ids run from 0 to nCount inclusive, hence the extra entry: a Count of 3 allocates 4 and
    // reads 0_name to 3_name.
    m_pMapList = new (std::nothrow) KSubWorldSetEntry[static_cast<size_t>(nCount) + 1];
    if (!m_pMapList)
        return 0;
    m_nMapCount = nCount;
    for (int i = 0; i <= nCount; ++i)
    {
        KSubWorldSetEntry& entry = m_pMapList[i];
        char szKey[32];
        char szType[32];
        snprintf(szKey, sizeof(szKey), "%d_name", i);
        ini.GetString("List", szKey, "", entry.szName, sizeof(entry.szName));
        snprintf(szKey, sizeof(szKey), "%d_MapType", i);
        ini.GetString("List", szKey, "", szType, sizeof(szType));
        entry.nMapType = MapTypeOf(szType);
        entry.nReserved = 0;
    }
    return 1;
}

int KSubWorldSet::LoadSubWorldSet(const char* pszFileName)
{
    printf("\nKSubWorldSet::Load: %s \n", pszFileName ? pszFileName : "");
    KIniFile ini;
    if (!ini.Load(pszFileName))
    {
        printf("%s", kStars);
        printf("\n[ERROR] FIND NOT FOUND WorldSet: [%s] \n", pszFileName ? pszFileName : "");
        printf("%s", kStars);
    }
    int nCount = 1;
    ini.GetInteger("Init", "Count", 1, &nCount);
    if (nCount > 1)
        nCount = 0;
    for (int i = 0; i < nCount; ++i)
    {
        char szKey[32];
        snprintf(szKey, sizeof(szKey), "World%03d", i);
        int nWorld = 999;
        ini.GetInteger("World", szKey, 999, &nWorld);
        printf("\t[%d] WorldID: %d \n", i, nWorld);
    }
    printf("\tEND WorldCount: %d\n", nCount);
    printf("\n");
    return 1;
}

int KSubWorldSet::SearchWorld(int nMapId) const
{
    return SubWorld[0].m_SubWorldID == nMapId ? 0 : -1;
}

void KSubWorldSet::MessageLoop()
{
    if (SubWorld[0].m_SubWorldID >= 0)
        SubWorld[0].MessageLoop();
}

void KSubWorldSet::MainLoop()
{
    // Wraps to 0 after INT_MAX, since overflowing a signed int is undefined.
    m_nLoop = m_nLoop == INT_MAX ? 0 : m_nLoop + 1;
    const int nPlayerNpc = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    // Slot 0 counts as no NPC, and the range test keeps Npc from being indexed out of bounds.
    const int nFightMode = nPlayerNpc > 0 && nPlayerNpc < MAX_NPC ? Npc[nPlayerNpc].m_nFightMode : 0;
    // Called before the map check, so the music is also told when there is no map.
    m_Music.Play(SubWorld[0].m_SubWorldID, SubWorld[0].m_nFrameCounter, nFightMode);
    if (SubWorld[0].m_SubWorldID < 0)
        return;
    SubWorld[0].Activate();
    NpcSet.ClearTimeoutNpcs();
}

int KSubWorldSet::SendMessage(int nSubWorld, std::uint32_t dwMsgType, int nParam1, int nParam2, int nParam3)
{
    if (nSubWorld < 0 || nSubWorld >= MAX_SUBWORLD)
        return 0;
    if (dwMsgType == WORLDMSG_MISSLE_REMOVE)
        printf("SendMessage pNode->m_dwMsgType : %d !!!!\n", static_cast<int>(dwMsgType));
    return SubWorld[nSubWorld].PostMessage(dwMsgType, nParam1, nParam2, nParam3);
}

void KSubWorldSet::Close()
{
    SubWorld[0].Close();
    NpcSet.RemoveAll(true);
    m_Music.Stop();
}
