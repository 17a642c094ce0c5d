#pragma once

#include <cstddef>

// The classes of maps that automatic play and its windows tell apart: towns, special maps (events,
// battles, prisons: automatic play neither travels there nor acts on its own) and field maps
// (every other map).

enum MAP_KIND
{
    MAP_KIND_TOWN = 1,
    MAP_KIND_SPECIAL = 2,
    MAP_KIND_FIELD = 3,
};

// An inclusive range of map ids.
struct KMapRange
{
    int nFirst;
    int nLast;
};

constexpr KMapRange g_SpecialMaps[] = {{208, 208}, {220, 220}, {250, 255}, {337, 337}, {380, 380}, {393, 393},
                                       {397, 397}, {435, 435}, {480, 485}, {710, 710}, {845, 850}, {853, 853},
                                       {876, 876}, {885, 885}, {896, 896}, {925, 927}, {968, 968}};
// The towns with their services (shops, storage).
constexpr int g_TownMaps[] = {1, 11, 20, 37, 53, 78, 80, 99, 100, 101, 121, 153, 162, 174, 176};
// Maps that count as towns without being one of them.
constexpr int g_TownKindMaps[] = {325, 396, 520};
// Entering them needs the secret-realm pass.
constexpr KMapRange g_SecretRealmMaps[] = {{969, 976}};
// Special maps where the training route and selling on the spot work as in a field map.
constexpr KMapRange g_RouteMaps[] = {{337, 337}, {480, 485}, {925, 927}};

template <std::size_t N>
constexpr bool g_IsMapInRanges(const KMapRange (&ranges)[N], int nMapId)
{
    for (const KMapRange& range : ranges)
        if (nMapId >= range.nFirst && nMapId <= range.nLast)
            return true;
    return false;
}

template <std::size_t N>
constexpr bool g_IsMapInList(const int (&maps)[N], int nMapId)
{
    for (int nMap : maps)
        if (nMap == nMapId)
            return true;
    return false;
}

constexpr bool g_IsTownMap(int nMapId)
{
    return g_IsMapInList(g_TownMaps, nMapId);
}

constexpr int g_GetMapKind(int nMapId)
{
    if (g_IsMapInRanges(g_SpecialMaps, nMapId))
        return MAP_KIND_SPECIAL;
    if (g_IsTownMap(nMapId) || g_IsMapInList(g_TownKindMaps, nMapId))
        return MAP_KIND_TOWN;
    return MAP_KIND_FIELD;
}

constexpr bool g_IsSecretRealmMap(int nMapId)
{
    return g_IsMapInRanges(g_SecretRealmMaps, nMapId);
}

constexpr bool g_IsRouteMap(int nMapId)
{
    return g_IsMapInRanges(g_RouteMaps, nMapId);
}

// Maps that the training route may list.
constexpr bool g_IsMoveListMapAllowed(int nMapId)
{
    return g_GetMapKind(nMapId) == MAP_KIND_FIELD || g_IsRouteMap(nMapId);
}
