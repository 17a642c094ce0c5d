// The core shell's scene operations: the place and its place map, the player's base data and the
// character figures of the user interface.
#include "KCoreShell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CoreClientPlayer.h"
#include "CoreOperations.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiSceneInfo.h"
#include "Npc/KFigurePreviews.h"
#include "Scene/KScenePlaceC.h"

namespace
{
const int kListEntries = 50;
const int kTaxRateValue = 16;     // the place values that are the sub-world's two rates
const int kPriceRateValue = 17;
const int kTextPlaceValues = 16;  // before them, the occupying guild's and the governor's names

int MinuteOfDay()
{
    // A hundred frames make one minute and 1440 minutes a day: frame 150000 is minute 1500, which
    // shows as minute 60, one o'clock. The unsigned cast keeps the result within 0 to 1439 even if
    // the counter is negative.
    return static_cast<int>(static_cast<unsigned>(g_ClientSubWorld().m_nFrameCounter) / 100u % 1440u);
}

// Sets only name, place id, position and minute; the names and rates in the record stay as the
// caller left them. FillPlaceInfo fills those as well.
void FillHead(KUiSceneInfo& info)
{
    g_ScenePlace.GetPlaceMapInfo(info.szPlaceName, &info.nPlaceId, &info.nX, &info.nY);
    info.nMinuteOfDay = MinuteOfDay();
}

void FillPlaceInfo(KUiSceneInfo& info)
{
    g_ScenePlace.GetPlaceInfo(info.szPlaceName, &info.nPlaceId, &info.nX, &info.nY);
    info.nMinuteOfDay = MinuteOfDay();
    const KSubWorld& world = g_ClientSubWorld();
    // One call clears both names, and the copy below also writes across both. This relies on
    // szGovernor following directly after szOccupyTong in the record.
    std::memset(info.szOccupyTong, 0, sizeof(info.szOccupyTong) + sizeof(info.szGovernor));
    info.nTaxRate = info.nPriceRate = 0;
    // Without the flag the sub-world's values aren't used, and the screen gets empty names and
    // zero rates.
    if (world.m_nPlaceValuesFlag)
    {
        std::memcpy(info.szOccupyTong, world.m_nPlaceValues, kTextPlaceValues * sizeof(int));
        // The copied block is raw text, so each name gets its own ending zero. Without the first
        // one, a full guild name would run on into the governor's name.
        info.szOccupyTong[sizeof(info.szOccupyTong) - 1] = 0;
        info.szGovernor[sizeof(info.szGovernor) - 1] = 0;
        info.nTaxRate = world.m_nPlaceValues[kTaxRateValue];
        info.nPriceRate = world.m_nPlaceValues[kPriceRateValue];
    }
    // Copies the full size of the target field, so the place text must be at least that long. The
    // last byte is then set to zero in case the text fills it.
    std::memcpy(info.szOccupation, g_SubWorldSet.m_szPlaceText, sizeof(info.szOccupation));
    info.szOccupation[sizeof(info.szOccupation) - 1] = 0;
}

void FillBaseInfo(KUiPlayerBaseInfo& info)
{
    // Everything is cleared first, because the NPC fields are skipped when the player has no NPC
    // and must then read as empty or 0.
    std::memset(&info, 0, sizeof(info));
    std::snprintf(info.szAccount, sizeof(info.szAccount), "%s", g_ClientPlayer().m_szAccountName);
    const KNpc* pNpc = g_ClientPlayerNpc();
    const KSubWorld& world = g_ClientSubWorld();
    if (pNpc)
    {
        // The precision limits how far the name is read. A plain %s would read on to a terminating
        // zero wherever it lay, even though the output is cut.
        std::snprintf(info.szRoleName, sizeof(info.szRoleName), "%.*s", int(sizeof(info.szRoleName) - 1),
                      pNpc->m_szName);
        info.nFightMode = pNpc->m_nFightMode;
        info.nTongRank = pNpc->m_nTongRank;
        info.btCurCamp = static_cast<unsigned char>(pNpc->m_nCurCamp);
        info.btSex = pNpc->m_nTemplateId == NPC_TEMPLATE_FEMALE ? 1 : 0;
    }
    info.nMapId = world.m_SubWorldID;
    g_CoreShell.GetMapName(info.nMapId, info.szMapName);
    info.nTaxRate = world.m_nPlaceValues[kTaxRateValue];
    info.nPriceRate = world.m_nPlaceValues[kPriceRateValue];
    info.nSpecialStatus = g_ClientPlayer().IsSpecialValueSet() ? 1 : 0;
    if (pNpc)
        pNpc->GetMapPos(&info.nX, &info.nY);
}

// "index;name" with an index of 0..49 and a name after the semicolon.
bool IsListEntry(const char* pszText)
{
    if (!pszText)
        return false;
    char* pEnd = nullptr;
    const long nIndex = std::strtol(pszText, &pEnd, 10);
    // The number must be present, be followed directly by a semicolon, and have some text after
    // it. "12;abc" passes, while "12;", ";abc" and "50;abc" don't.
    return pEnd != pszText && *pEnd == ';' && pEnd[1] && nIndex >= 0 && nIndex < kListEntries;
}

// Several operations pass a plain number in the pointer argument, and this gets it back. It must
// not be used for codes whose pRecord is a real record.
int Int(void* pRecord)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(pRecord));
}
}

// The code decides what pRecord is: a record to fill, a text, or a number read through Int.
// Passing the wrong kind for a code isn't detected. Unknown codes return 0, the same as operations
// that have no result.
int KCoreShell::SceneOperation(unsigned uCode, void* pRecord, intptr_t nParam)
{
    const int n = static_cast<int>(nParam);
    switch (uCode)
    {
    case SOP_PLACE_INFO:
        if (pRecord)
            FillPlaceInfo(*static_cast<KUiSceneInfo*>(pRecord));
        return 0;
    case SOP_PLAYER_BASE_INFO:
        if (pRecord)
            FillBaseInfo(*static_cast<KUiPlayerBaseInfo*>(pRecord));
        return 0;
    case SOP_PLACE_MAP_HEAD:
        if (pRecord)
            FillHead(*static_cast<KUiSceneInfo*>(pRecord));
        return 0;
    case SOP_MAP_RECT:
        return pRecord ? g_ScenePlace.GetMapRect(static_cast<int*>(pRecord)) : 0;
    case SOP_PLACE_MAP_FOCUS:
        g_ScenePlace.SetPlaceMapFocus(Int(pRecord), n);
        return 0;
    case SOP_PAINT_PLACE_MAP:
        g_ScenePlace.PaintPlaceMap(Int(pRecord), n);
        return 0;
    case SOP_SCROLL_PLACE_MAP:
        g_ScenePlace.ScrollPlaceMap(Int(pRecord), n);
        return 0;
    case SOP_LOCK_PLACE_MAP_VIEW:
        g_ScenePlace.LockPlaceMapView(n);
        return 0;
    case SOP_HIT_PLACE_MAP_MARK:
        return g_ScenePlace.HitPlaceMapMark(Int(pRecord), n) ? 1 : 0;
    case SOP_PLACE_MAP_STUB:
        g_ScenePlace.PlaceMapStub();
        return 0;
    case SOP_MOVE_TO_MAP_POINT:
        g_ScenePlace.m_PlaceMap.MoveToMapPoint(Int(pRecord), n);
        return 0;
    case SOP_SET_TARGET_NAME:
        g_ScenePlace.m_PlaceMap.SetTargetName(static_cast<const char*>(pRecord), n);
        return 0;
    case SOP_STOP_AUTO_MOVE:
        g_ScenePlace.m_PlaceMap.StopAutoMove();
        return 0;
    case SOP_TO_MAP_CELL:
        return g_ScenePlace.m_PlaceMap.ToMapCell(Int(pRecord), n);
    case SOP_MOVE_TO_POS:
        g_ScenePlace.m_PlaceMap.MoveToPos(Int(pRecord), n);
        return 0;
    case SOP_LIST_ENTRY:
        // The entry is only checked for its form. Its index and name aren't used, and any valid
        // entry removes the ordinary NPCs.
        if (IsListEntry(static_cast<const char*>(pRecord)))
            NpcSet.RemoveOrdinaryNpcs();
        return 0;
    case SOP_OWN_FIGURE:
        // The figure calls get nParam at full width, not the shortened n, and pRecord is passed on
        // without a null check.
        return g_FigurePreviews.PaintOwn(static_cast<KUiAvatarPaint*>(pRecord), nParam);
    case SOP_CATALOGUE_FIGURE:
        return g_FigurePreviews.PaintCatalogue(static_cast<const KUiNpcPreview*>(pRecord), nParam);
    case SOP_ROLE_FIGURE:
        return g_FigurePreviews.PaintRole(static_cast<const KUiRolePreview*>(pRecord), nParam);
    default:
        return 0;
    }
}
