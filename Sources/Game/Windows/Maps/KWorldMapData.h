#pragma once

// The store behind the world map and the cave map: the places of "\settings\MapRoute.ini" and
// "\settings\WorldSet.ini" with their walk links, the guild occupation the core reports, and the
// selection and view that outlive the windows. One instance for the process, fixed tables filled
// in place; only one of the two windows is open at a time.
#include <cstdint>

class KIniFile;

const int WORLD_MAP_PLACES = 1024;          // place ids 1..1023; 0 means none
const int WORLD_MAP_LINKS = 512;
const int WORLD_MAP_FERRIES = 64;
const int WORLD_MAP_TYPES = 16;
const int WORLD_MAP_ICONS = 32;
const int WORLD_MAP_ICON_VARIANTS = 4;      // "w", "c" (places), "f" and "o" (filter on, off)
const int WORLD_MAP_NAME_SIZE = 32;
const int WORLD_MAP_AREA_WIDTH = 752;       // the picture at zoom 1
const int WORLD_MAP_AREA_HEIGHT = 576;
const int WORLD_MAP_SEARCH_SIZE = 64;       // 63 bytes and the end
const int WORLD_MAP_FONT_SIZES = 32;        // label sizes 1..31
const char WORLD_MAP_ROUTE_FILE[] = "\\settings\\MapRoute.ini";

struct KWorldMapPlace
{
    char szName[WORLD_MAP_NAME_SIZE];       // TCVN3; empty: unnamed
    bool bHasPos;                           // placed on the baked picture
    int  x, y;                              // its centre on the picture at zoom 1
    int  nType;                             // index into the types
    int  nIcon;                             // index into the icons
    bool bTrain;
    int  nLevelMin, nLevelMax;              // the monsters' levels; 0 none
};

struct KWorldMapOccupation
{
    char          szOwner[WORLD_MAP_NAME_SIZE];   // empty: not occupied
    std::uint32_t uColour;                        // ARGB, always opaque
    int           nColourIndex;                   // 0..9, the guild flag's sprite number
    int           nTax;                           // per cent
    int           nPrice;
};

// A one-way walk from one place to another.
struct KWorldMapLink
{
    int nFrom, nTo;
};

struct KWorldMapIcon
{
    char szName[16];
    int  nWidth[WORLD_MAP_ICON_VARIANTS];
    int  nHeight[WORLD_MAP_ICON_VARIANTS];
};

class KWorldMapData
{
public:
    static bool IsPlaceId(long nId) { return nId >= 1 && nId < WORLD_MAP_PLACES; }

    // Both files read again over the tables; the loaded flag is set first.
    void Load();
    // A place with a position whose type is one of the first three (capital, city, country).
    bool IsTown(int nPlace) const;

    KWorldMapPlace      m_Places[WORLD_MAP_PLACES] = {};
    KWorldMapOccupation m_Occupation[WORLD_MAP_PLACES] = {};
    KWorldMapLink       m_Links[WORLD_MAP_LINKS] = {};   // in file order; a link's index is its place here
    int                 m_nLinkCount = 0;
    int                 m_Ferries[WORLD_MAP_FERRIES] = {};
    int                 m_nFerryCount = 0;
    char                m_szTypes[WORLD_MAP_TYPES][16] = {};
    int                 m_TypeIcons[WORLD_MAP_TYPES] = {};   // the icon named as the type, -1 none
    int                 m_nTypeCount = 0;
    KWorldMapIcon       m_Icons[WORLD_MAP_ICONS] = {};
    int                 m_nIconCount = 0;
    int                 m_nBaked = 0;                      // non-zero: the baked picture is shown
    char                m_szBg[128] = {};
    char                m_szBg2[128] = {};                 // the four tiles at zoom 2, "%d" the tile
    char                m_szIconDir[96] = {};
    char                m_szFrame[128] = {};               // read on first use, kept for the process
    bool                m_bLoaded = false;

    // The view both windows share.
    int m_nSelectedPlace = 0;                              // the destination; 0 none
    int m_nZoom = 1;                                       // 1 or 2
    int m_nScrollX = 0, m_nScrollY = 0;                    // of the zoomed picture
    char m_szSearch[WORLD_MAP_SEARCH_SIZE] = {};           // as typed, blanks at both ends cut
    char m_szFoldedSearch[WORLD_MAP_SEARCH_SIZE] = {};     // lower case without tone marks
    bool m_TypeFilters[WORLD_MAP_TYPES] = {true, true, true, true, true, true, true, true,
                                           true, true, true, true, true, true, true, true};
    bool m_FontSizes[WORLD_MAP_FONT_SIZES] = {};           // the scheme's fonts a label may use

private:
    void ClearPlaces();
    void ReadWalks(KIniFile& ini);
    void ReadLists(KIniFile& ini);
    void ReadTypesAndIcons(KIniFile& ini);
    void ReadPositions(KIniFile& ini);
    void ApplyPositionEdit(int nPlace, const char* pszValue);
    void ReadLevels(KIniFile& ini);
    void ReadNames();
    int  FindType(const char* pszName) const;
    int  FindIcon(const char* pszName) const;
};

extern KWorldMapData g_WorldMapData;
