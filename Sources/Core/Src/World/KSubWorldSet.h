#pragma once

// The world set's own SendMessage, not the Windows function that the Windows headers name so;
// those headers are read once, here first.
#include <windows.h>
#undef SendMessage

#include <cstdint>

#include "CoreApi.h"
#include "KMapMusic.h"
#include "KTimer.h"

// One map of the world-set file: its folder name under "maps" and its kind.
struct KSubWorldSetEntry
{
    char         szName[128];
    std::int32_t nMapType;
    std::int32_t nReserved;   // stays 0
};
static_assert(sizeof(KSubWorldSetEntry) == 136, "a map-list entry is 136 bytes");

enum MAPTYPE
{
    MAPTYPE_NONE = 0,
    MAPTYPE_CITY,
    MAPTYPE_CAPITAL,
    MAPTYPE_CAVE,
    MAPTYPE_BATTLEFIELD,
    MAPTYPE_FIELD,
    MAPTYPE_OTHERS,
    MAPTYPE_COUNTRY,
    MAPTYPE_TONG,
};

// The logic's world: the list of maps, the game-loop counter, and the one sub-world run once per
// logic frame, its world messages first and then its main loop.
class CORE_API KSubWorldSet
{
public:
    KSubWorldSet();
    ~KSubWorldSet();

    // Reads the map list of "\settings\WorldSet.ini"; 1 when it loaded and lists any map.
    int  LoadFile_WorldSet();
    // Prints the sub-worlds a server set file lists (a diagnostic; nothing is kept).
    int  LoadSubWorldSet(const char* pszFileName);
    // 0 when the sub-world holds that map, else -1.
    int  SearchWorld(int nMapId) const;

    void MessageLoop();
    void MainLoop();
    int  SendMessage(int nSubWorld, std::uint32_t dwMsgType, int nParam1, int nParam2, int nParam3);
    void Close();
    void Paint() {}

    int           GetGameTime() const { return m_nLoop; }
    int           GetGameVersion() const { return m_nGameVersion; }
    std::uint32_t GetPing() const { return m_dwPing; }
    void          SetPing(std::uint32_t dwPing) { m_dwPing = dwPing; }

    int                m_nLoop;
    int                m_nMapCount;
    KSubWorldSetEntry* m_pMapList;        // map ids 0 .. map count
    char               m_szPlaceText[500];
    KMapMusic          m_Music;
    KTimer             m_Timer;
    int                m_nGameVersion;
    std::uint32_t      m_dwPing;

private:
    KSubWorldSet(const KSubWorldSet&) = delete;
    KSubWorldSet& operator=(const KSubWorldSet&) = delete;
};

extern CORE_API KSubWorldSet g_SubWorldSet;
