/*
 * Keeps the shared table of which guild holds which place, answers queries on the route data, and
 * runs the world map window. The occupation text of the place record lists guilds before a
 * semicolon and place pairs after it. UpdateOccupation turns the whole text into the table, while
 * Refresh clears the owners and records just the guild cities it labels; both write through
 * SetOccupation into g_WorldMapData. OpenWindow builds the single window on first use, then
 * prepares and pushes it on every call. With a baked image in the route data, the logo, guild
 * labels and category marker stay hidden.
 */
#include "KUiWorldmap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KUiCaveList.h"
#include "KUiMiniMap.h"
#include "KUiSceneInfo.h"
#include "KWorldMapData.h"
#include "Tcvn3Text.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
const int kGuilds = 20;                 // guild indexes 1..19 of the occupation text
const int kGuildColours = 10;
const std::uint32_t kOpaque = 0xFF000000;
// Colours without alpha; users add kOpaque. The slot is the guild index modulo 10, so guilds 3 and
// 13 share 0xDBC200 and guild 10 takes slot 0.
const std::uint32_t kGuildColourTable[kGuildColours] = {0xFF5900, 0x00FFFF, 0x00FF78, 0xDBC200, 0x118003,
                                                        0x036D80, 0x01136E, 0x450363, 0x6B012A, 0xAD030C};
const int kPathLimit = 64;

struct KTypeLabel
{
    const char*     pszType;
    KTcvn3Text<24>  label;
};
constexpr KTypeLabel kTypeLabels[] = {
    {"Capital", u8"Kinh đô"},     {"City", u8"Thành thị"},   {"Country", u8"Thôn trấn"},
    {"Sect", u8"Đại môn phái"},   {"Tong", u8"Giáo phái"},   {"Pass", u8"Quan ải"},
    {"Mountain", u8"Núi"},        {"Forest", u8"Rừng"},      {"Plain", u8"Cánh đồng"},
    {"Water", u8"Sông hồ"},       {"Island", u8"Đảo"},       {"Desert", u8"Sa mạc"},
    {"Tomb", u8"Lăng mộ"},        {"Cave", u8"Hang động"},   {"Battlefield", u8"Chiến trường"},
    {"Others", u8"Khác"},
};
constexpr KTcvn3Text kOtherLabel(u8"Khác");

struct KGuild
{
    char szName[WORLD_MAP_NAME_SIZE];
    int  nTax, nPrice;
    bool bListed;
};

// The next blank-separated token of [p, pEnd) into the buffer, cut to its size; false when none
// is left.
bool NextToken(const char*& p, const char* pEnd, char* pszToken, size_t nSize)
{
    while (p < pEnd && (*p == ' ' || *p == '\t'))
        ++p;
    if (p == pEnd)
        return false;
    size_t n = 0;
    // The rest of an overlong token is consumed but not stored, so the next call starts at the
    // next token and not in the middle of this one.
    for (; p < pEnd && *p != ' ' && *p != '\t'; ++p)
        if (n + 1 < nSize)
            pszToken[n++] = *p;
    pszToken[n] = 0;
    return true;
}

// Groups of four tokens (index, name, tax, price) until one is incomplete; indexes outside 1..19
// are passed over.
void ReadGuilds(const char* p, const char* pEnd, KGuild (&guilds)[kGuilds])
{
    char szIndex[16], szName[WORLD_MAP_NAME_SIZE], szTax[16], szPrice[16];
    // Nothing is stored until all four tokens are read, so a group cut short at the end leaves no
    // half-filled guild.
    while (NextToken(p, pEnd, szIndex, sizeof szIndex) && NextToken(p, pEnd, szName, sizeof szName) &&
           NextToken(p, pEnd, szTax, sizeof szTax) && NextToken(p, pEnd, szPrice, sizeof szPrice))
    {
        const int nIndex = std::atoi(szIndex);
        // Text that is not a number gives 0 from atoi and is passed over here too.
        if (nIndex < 1 || nIndex >= kGuilds)
            continue;
        KGuild& guild = guilds[nIndex];
        std::memcpy(guild.szName, szName, sizeof guild.szName);
        guild.nTax = std::atoi(szTax);
        guild.nPrice = std::atoi(szPrice);
        guild.bListed = true;
    }
}

// Pairs (place, guild index) until one is incomplete; only guilds of the guild part hold places.
void ReadHoldings(const char* p, const char* pEnd, const KGuild (&guilds)[kGuilds])
{
    char szPlace[16], szIndex[16];
    while (NextToken(p, pEnd, szPlace, sizeof szPlace) && NextToken(p, pEnd, szIndex, sizeof szIndex))
    {
        const int nIndex = std::atoi(szIndex);
        if (nIndex < 1 || nIndex >= kGuilds || !guilds[nIndex].bListed)
            continue;
        const KGuild& guild = guilds[nIndex];
        const int nColour = nIndex % kGuildColours;
        // SetOccupation drops place ids outside the table. When a place occurs in several pairs
        // the last one wins here, while FirstHolder takes the first.
        KUiWorldmap::SetOccupation(std::atoi(szPlace), guild.szName, kGuildColourTable[nColour], nColour, guild.nTax,
                                   guild.nPrice);
    }
}

// The guild index of the first pair for the place, 0 when there is none.
int FirstHolder(const char* p, const char* pEnd, int nPlace)
{
    char szPlace[16], szIndex[16];
    while (NextToken(p, pEnd, szPlace, sizeof szPlace) && NextToken(p, pEnd, szIndex, sizeof szIndex))
        if (std::atoi(szPlace) == nPlace)
            return std::atoi(szIndex);
    return 0;
}

// Map 53 is looked up as "53_MapPos" in the section "List"; false means the map has no such entry.
bool ReadMapPosition(KIniFile& worldSet, int nMap, int* px, int* py)
{
    char szKey[24];
    std::snprintf(szKey, sizeof szKey, "%d_MapPos", nMap);
    return worldSet.GetInteger2("List", szKey, px, py) != 0;
}

const char kWorldSetFile[] = "\\settings\\WorldSet.ini";
const char kLayoutFile[] = "UiWorldMap.ini";
// The guild cities whose holders the plain picture names, in the order of the labels.
const int kGuildCities[WORLD_MAP_GUILD_CITIES] = {53, 78, 1, 11, 176, 162, 80, 37};
// Each name serves twice: as the layout section of the marker with the same index, and as the
// MapType value that selects that marker.
const char* const kCategories[WORLD_MAP_CATEGORIES] = {"City",  "Capital", "Cave",    "Battlefield",
                                                       "Field", "Others",  "Country", "Tong"};
// The arguments are the city name, the tax and the price, in this order; a doubled percent sign
// prints one.
constexpr KTcvn3Text kCityTip(u8"<color=green>%s<color>\nThuế suất: <color=yellow>%d%%<color>\nVật giá: "
                              u8"<color=yellow>%d%%<color>\n");

// The text into the destination; false, with an empty destination, for nothing to copy.
bool CopyImage(const char* pszImage, char* pszDest, int nSize)
{
    std::snprintf(pszDest, static_cast<size_t>(nSize), "%s", pszImage);
    return pszDest[0] != 0;
}
}

void KUiWorldmap::LoadRouteData()
{
    if (!g_WorldMapData.m_bLoaded)
        g_WorldMapData.Load();
}

bool KUiWorldmap::HasBakedImage()
{
    // Loading first lets callers ask at any time, even before a window exists.
    LoadRouteData();
    return g_WorldMapData.m_nBaked != 0;
}

bool KUiWorldmap::GetBackgroundImage(char* pszDest, int nSize)
{
    // With no usable buffer nothing is written; in the other failing cases the buffer ends up
    // empty.
    if (!pszDest || nSize <= 0)
        return false;
    if (!HasBakedImage())
        return CopyImage("", pszDest, nSize);
    return CopyImage(g_WorldMapData.m_szBg, pszDest, nSize);
}

bool KUiWorldmap::GetFrameImage(char* pszDest, int nSize)
{
    if (!pszDest || nSize <= 0)
        return false;
    if (!HasBakedImage())
        return CopyImage("", pszDest, nSize);
    char* pszFrame = g_WorldMapData.m_szFrame;
    // The frame name is read on first need and kept in the shared data. An empty name does not
    // count as kept, so the file is then read again on the next call.
    if (!pszFrame[0])
    {
        KIniFile ini;
        ini.Load(WORLD_MAP_ROUTE_FILE);
        ini.GetString("Image", "Frame", "", pszFrame, sizeof g_WorldMapData.m_szFrame);
    }
    return CopyImage(pszFrame, pszDest, nSize);
}

void KUiWorldmap::UpdateOccupation()
{
    // Everything is cleared before the text is read, so a place that is no longer listed loses its
    // holder, and without a core or a semicolon the table stays empty.
    for (KWorldMapOccupation& occupation : g_WorldMapData.m_Occupation)
        occupation = {};
    if (!g_pCoreShell)
        return;
    KUiSceneInfo place = {};
    g_pCoreShell->SceneOperation(SOP_PLACE_INFO, &place, 0);
    // Ends the text inside its buffer whatever the core wrote, since the searches below rely on a
    // terminator.
    place.szOccupation[sizeof place.szOccupation - 1] = 0;
    const char* pszText = place.szOccupation;
    const char* pSemicolon = std::strchr(pszText, ';');
    if (!pSemicolon)
        return;
    KGuild guilds[kGuilds] = {};
    ReadGuilds(pszText, pSemicolon, guilds);
    // The text "1 Alpha 5 110;53 1" gives guild 1, Alpha, with tax 5 and price 110, and then makes
    // it the holder of place 53. The length counted from the semicolon puts the end on the
    // terminator.
    ReadHoldings(pSemicolon + 1, pSemicolon + std::strlen(pSemicolon), guilds);
}

void KUiWorldmap::SetOccupation(int nPlace, const char* pszOwner, std::uint32_t uRgb, int nColourIndex, int nTax,
                                int nPrice)
{
    if (!KWorldMapData::IsPlaceId(nPlace) || !pszOwner)
        return;
    KWorldMapOccupation& occupation = g_WorldMapData.m_Occupation[nPlace];
    std::snprintf(occupation.szOwner, sizeof occupation.szOwner, "%s", pszOwner);
    occupation.uColour = uRgb | kOpaque;
    // The second modulo brings negative values into 0..9: 13 becomes 3, and -3 becomes -3 + 10 =
    // 7.
    occupation.nColourIndex = (nColourIndex % kGuildColours + kGuildColours) % kGuildColours;
    occupation.nTax = nTax;
    occupation.nPrice = nPrice;
}

// Returns the number of different owners even when it exceeds nMax, so a null pIds just counts.
// The ids written are places, the lowest one held by each owner, and not guild indexes.
int KUiWorldmap::ListOccupyingGuilds(int* pIds, int nMax)
{
    const KWorldMapOccupation* pTable = g_WorldMapData.m_Occupation;
    int nGuilds = 0, nWritten = 0;
    for (int id = 1; id < WORLD_MAP_PLACES; ++id)
    {
        const char* pszOwner = pTable[id].szOwner;
        if (!pszOwner[0])
            continue;
        bool bSeen = false;
        // Owners are told apart by name; a name already met at a lower id has been counted.
        for (int before = 1; before < id && !bSeen; ++before)
            bSeen = std::strcmp(pTable[before].szOwner, pszOwner) == 0;
        if (bSeen)
            continue;
        ++nGuilds;
        if (pIds && nWritten < nMax)
            pIds[nWritten++] = id;
    }
    return nGuilds;
}

const char* KUiWorldmap::GetTypeLabel(int nType)
{
    // The type is an index into the type names of the loaded data. The name must match a table
    // entry exactly, including case; any other falls back to the general label.
    const KWorldMapData& data = g_WorldMapData;
    if (nType < 0 || nType >= data.m_nTypeCount)
        return kOtherLabel.c_str();
    for (const KTypeLabel& entry : kTypeLabels)
        if (std::strcmp(entry.pszType, data.m_szTypes[nType]) == 0)
            return entry.label.c_str();
    return kOtherLabel.c_str();
}

// A breadth-first search from all towns at once, so the first town to reach the place is the
// nearest by links.
int KUiWorldmap::FindNearestTownPath(int nPlace, int* pOut, int nMax)
{
    if (!KWorldMapData::IsPlaceId(nPlace) || nMax < 1 || !pOut)
        return 0;
    // This method does not call LoadRouteData itself, so the route data has to be loaded before.
    const KWorldMapData& data = g_WorldMapData;
    if (data.IsTown(nPlace))
    {
        pOut[0] = nPlace;
        return 1;
    }
    const int kNone = -1;
    int anPredecessor[WORLD_MAP_PLACES];
    int anQueue[WORLD_MAP_PLACES];
    int nQueued = 0;
    // A predecessor of -1 marks a place not reached yet and 0 a town where the search starts; 0 is
    // free for this because place ids begin at 1.
    std::fill(anPredecessor, anPredecessor + WORLD_MAP_PLACES, kNone);
    for (int id = 1; id < WORLD_MAP_PLACES; ++id)
        if (data.IsTown(id))
        {
            anPredecessor[id] = 0;
            anQueue[nQueued++] = id;
        }
    // Links are followed from nFrom to nTo only, and the search stops once the wanted place has a
    // predecessor. A place is marked when it is queued, so it enters the queue once.
    for (int nAt = 0; nAt < nQueued && anPredecessor[nPlace] == kNone; ++nAt)
        for (int l = 0; l < data.m_nLinkCount; ++l)
        {
            const KWorldMapLink& link = data.m_Links[l];
            if (link.nFrom != anQueue[nAt] || anPredecessor[link.nTo] != kNone)
                continue;
            anPredecessor[link.nTo] = link.nFrom;
            if (nQueued < WORLD_MAP_PLACES)
                anQueue[nQueued++] = link.nTo;
        }
    if (anPredecessor[nPlace] == kNone)
        return 0;
    int anPath[kPathLimit];
    int nLength = 0;
    // Walks back from the place to its town, so the path is collected in reverse.
    for (int p = nPlace; p != 0 && nLength < kPathLimit; p = anPredecessor[p])
        anPath[nLength++] = p;
    const int nWritten = std::min(nLength, nMax);
    for (int i = 0; i < nWritten; ++i)
        pOut[i] = anPath[nLength - 1 - i];
    // With town 1 linked to 5 and 5 to 7, the walk from 7 collects 7, 5, 1 and the output is 1, 5,
    // 7. An nMax of 2 keeps the town end: 1, 5.
    return nWritten;
}

KUiWorldmap* KUiWorldmap::s_pSelf = nullptr;

KUiWorldmap::~KUiWorldmap()
{
    // A window that is no longer the current instance must not clear the pointer of a newer one.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiWorldmap* KUiWorldmap::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiWorldmap;
        s_pSelf->Initialize();
    }
    s_pSelf->Prepare();
    // The map button is adjusted only while the mini map remembers a mode; otherwise it keeps the
    // state it had.
    if (KUiMiniMap::HasRememberedMode())
    {
        if (HasBakedImage())
            s_pSelf->m_MapBtn.Hide();
        else
            s_pSelf->m_MapBtn.Show();
    }
    s_pSelf->Push();
    return s_pSelf;
}

void KUiWorldmap::CloseWindow(bool bToggleMapMode)
{
    KUiWorldmap* pSelf = s_pSelf;
    // The pointer is cleared before the dismissal, so code that runs during it finds no open world
    // map and a later OpenWindow builds a new one.
    s_pSelf = nullptr;
    Dismiss(pSelf, bToggleMapMode);
}

void KUiWorldmap::Close(bool bToggleMapMode)
{
    CloseWindow(bToggleMapMode);
}

void KUiWorldmap::SwitchMap()
{
    // The mini map owns the map mode, so the change to the cave map goes through it.
    KUiMiniMap::SwitchWorldCaveMap(true);
}

void KUiWorldmap::Initialize()
{
    m_View.Initialize();
    for (KWndImage& marker : m_Markers)
        AddChild(&marker);
    AddChild(&m_Logo);
    AddChild(&m_MapBtn);
    AddChild(&m_GoBtn);
    AddChild(&m_CloseBtn);
    AddChild(&m_SearchEdit);
    for (KWndText32& label : m_Labels)
        AddChild(&label);
    KIniFile ini;
    // Without a layout the children remain added but uninitialized, and the window is still
    // registered below.
    if (LoadLayout(ini, kLayoutFile, "Main", 128, 17, 130, 75))
    {
        Init(&ini, "Main");
        for (KWndText32& label : m_Labels)
            label.Init(&ini, "Text");
        m_Logo.Init(&ini, "LogoSever");
        for (int i = 0; i < WORLD_MAP_CATEGORIES; ++i)
            m_Markers[i].Init(&ini, kCategories[i]);
        m_MapBtn.Init(&ini, "MapBtn");
        m_GoBtn.Init(&ini, "GoBtn");
        m_CloseBtn.Init(&ini, "CloseX");
        m_SearchEdit.Init(&ini, "Search");
    }
    m_GoBtn.Hide();
    if (HasBakedImage())
        m_Logo.Hide();
    ApplyBakedMode();
    g_AddTopWindow(this, WL_TOPMOST);
}

void KUiWorldmap::Refresh()
{
    // Hidden before anything can fail, so the early returns below leave no labels or marker of an
    // earlier place.
    for (KWndText32& label : m_Labels)
        label.Hide();
    for (KWndImage& marker : m_Markers)
        marker.Hide();
    KIniFile worldSet;
    char szImage[128] = {};
    if (!worldSet.Load(kWorldSetFile))
        return;
    worldSet.GetString("List", "WorldMapImage", "", szImage, sizeof szImage);
    if (!szImage[0])
        return;
    KUiSceneInfo place = {};
    if (g_pCoreShell)
        g_pCoreShell->SceneOperation(SOP_PLACE_INFO, &place, 0);
    place.szOccupation[sizeof place.szOccupation - 1] = 0;
    m_View.SetCurrentMap(place.nPlaceId);
    ShowPicture(szImage);
    // An empty owner name alone marks a place as free; the colour, tax and price keep old values.
    // This has to come before ShowGuildCities, which records the holders anew.
    for (KWorldMapOccupation& occupation : g_WorldMapData.m_Occupation)
        occupation.szOwner[0] = 0;
    ShowGuildCities(worldSet, place.szOccupation);
    ShowCategory(worldSet, place.nPlaceId);
}

// Only the eight guild cities of the labels are recorded as held; their labels show outside the
// baked mode.
void KUiWorldmap::ShowGuildCities(KIniFile& worldSet, const char* pszOccupation)
{
    const char* pSemicolon = std::strchr(pszOccupation, ';');
    if (!pszOccupation[0] || !pSemicolon)
        return;
    KGuild guilds[kGuilds] = {};
    ReadGuilds(pszOccupation, pSemicolon, guilds);
    const char* pPairs = pSemicolon + 1;
    const char* pEnd = pPairs + std::strlen(pPairs);
    for (int i = 0; i < WORLD_MAP_GUILD_CITIES; ++i)
    {
        const int nMap = kGuildCities[i];
        int x = 0, y = 0;
        // A city without a map position is neither labelled nor recorded as held.
        if (!ReadMapPosition(worldSet, nMap, &x, &y))
            continue;
        const int nIndex = FirstHolder(pPairs, pEnd, nMap);
        if (nIndex < 1 || nIndex >= kGuilds)
            continue;
        const KGuild& guild = guilds[nIndex];
        const int nColour = nIndex % kGuildColours;
        const std::uint32_t uColour = kGuildColourTable[nColour] | kOpaque;
        char szText[WORLD_MAP_NAME_SIZE + 4], szName[WORLD_MAP_NAME_SIZE] = {}, szKey[24], szTip[256];
        KWndText32& label = m_Labels[i];
        std::snprintf(szText, sizeof szText, "[%s]", guild.szName);
        label.SetText(szText, -1);
        label.SetTextColor(uColour);
        std::snprintf(szKey, sizeof szKey, "%d_name", nMap);
        worldSet.GetString("List", szKey, "", szName, sizeof szName);
        std::snprintf(szTip, sizeof szTip, kCityTip.c_str(), szName, guild.nTax, guild.nPrice);
        label.SetToolTipText(szTip, -1);
        SetOccupation(nMap, guild.szName, kGuildColourTable[nColour], nColour, guild.nTax, guild.nPrice);
        // Requests a fresh layout before the city's position is read below.
        m_View.m_bRelayout = true;
        m_View.LayoutPlaces();
        const KWorldMapPlace& city = g_WorldMapData.m_Places[nMap];
        // A place position of 100, 200 puts the label at 78, 244. Without one, the same numbers
        // from the world settings would give 102, 210.
        if (city.bHasPos)
            label.SetPosition(city.x - 22, city.y + 44);
        else
            label.SetPosition(x + 2, y + 10);
        // In the baked mode the label is filled but stays hidden, as Refresh left it; the holder
        // is recorded either way.
        if (!HasBakedImage())
            label.Show();
    }
}

void KUiWorldmap::ShowCategory(KIniFile& worldSet, int nMap)
{
    int x = 0, y = 0;
    // Marks the kind of the player's current place on the plain picture; a place without a
    // position gets no marker.
    if (!ReadMapPosition(worldSet, nMap, &x, &y) || HasBakedImage())
        return;
    char szKey[24], szType[32] = {};
    std::snprintf(szKey, sizeof szKey, "%d_MapType", nMap);
    worldSet.GetString("List", szKey, "", szType, sizeof szType);
    for (int i = 0; i < WORLD_MAP_CATEGORIES; ++i)
    {
        if (_stricmp(szType, kCategories[i]) != 0)
            continue;
        int w = 0, h = 0;
        m_Markers[i].GetSize(&w, &h);
        // Centres the marker on the point 30 right of and 18 below the map position: at x 100 with
        // a width of 24, the left edge is 100 + 30 - 12 = 118.
        m_Markers[i].SetPosition(x + 30 - w / 2, y + 18 - h / 2);
        m_Markers[i].Show();
        return;
    }
}

void KUiWorldmap::PaintWindow()
{
    KWorldMapWindow::PaintWindow();
    for (KWndImage& marker : m_Markers)
        if (marker.IsVisible())
        {
            // Each paint moves the marker's animation on by one frame, after the window is drawn.
            // ShowCategory shows one marker at most, so the search ends at the first visible one.
            marker.NextFrame();
            break;
        }
}
