/*
 * Draws character figures for the interface from three pools of cached KNpcRes objects: the
 * player's own figure, catalogue entries and roles described by their items. Each paint call
 * checks its request, works out the parts to show, brings the slot's figure up to date and paints
 * it. The own pool changes only the parts that differ, while the other two rebuild the figure when
 * its look changes. In all three, a parameter of 1 frees slots instead of painting.
 */
#include "KFigurePreviews.h"

#include <cstring>

#include "Start/CoreGlobals.h"
#include "Item/KItem.h"
#include "Item/KItemChangeRes.h"
#include "KNpc.h"
#include "Player/KPlayer.h"
#include "KNpcRes.h"
#include "KNpcResList.h"

KFigurePreviews g_FigurePreviews(g_NpcResList);

namespace
{
// Indexed by sex: 0 is the man, 1 the lady.
const char* const kPlayerTypes[2] = {"MainMan", "MainLady"};
const int kStandAction = 1;
// Below -1, the lowest part value a request may hold, so a part marked with it differs from
// whatever is asked for.
const int kNotApplied = -2;
const int kPartLimit = 255;
const int kWeaponLimit = 65535;
const unsigned kDefaultTurnPeriod = 8000;
const int kHorseDetail = 10;
const int kNatureGold = 2;
const int kKindHelm = 7;
const int kKindArmor = 2;
const int kKindHorse = 10;
const int kKindMelee = 0;
const int kKindRange = 1;
const int kDetailLimit = 10000;
const int kParticularLimit = 1000;
const int kLevelLimit = 100000;

bool InRange(int n, int nLow, int nHigh)
{
    return n >= nLow && n <= nHigh;
}
}

KFigurePreviews::KFigurePreviews(KNpcResList& list) : m_List(list)
{
}

KFigurePreviews::~KFigurePreviews() = default;

// Maps a pose number to an action number, pose 2 to action 6 for instance; a pose out of range
// stands.
int KFigurePreviews::PoseAction(int nPose)
{
    static const int kActions[POSES] = {1, 4, 6, 9, 11};
    return InRange(nPose, 0, POSES - 1) ? kActions[nPose] : kStandAction;
}

// The caller owns the figure; null when the type cannot be bound.
std::unique_ptr<KNpcRes> KFigurePreviews::Build(const char* pszType)
{
    std::unique_ptr<KNpcRes> pRes(new KNpcRes());
    if (!pRes->Bind(pszType, m_List))
        return nullptr;
    return pRes;
}

// Assigning an empty slot destroys its figure and resets the remembered state with it, so neither
// can outlive the other.
void KFigurePreviews::FreeAll()
{
    for (KOwnSlot& slot : m_Own)
        slot = KOwnSlot{};
    for (KCatalogueSlot& slot : m_Catalogue)
        slot = KCatalogueSlot{};
    for (KRoleSlot& slot : m_Role)
        slot = KRoleSlot{};
}

// The pointer stays owned by the slot and is good only until that slot is rebuilt or freed. Null
// for an unknown pool, a slot out of range or an empty slot.
const KNpcRes* KFigurePreviews::SlotObject(int nPool, int nSlot) const
{
    if (nPool == 19 && InRange(nSlot, 0, OWN_SLOTS - 1))
        return m_Own[nSlot].pRes.get();
    if (nPool == 20 && InRange(nSlot, 0, CATALOGUE_SLOTS - 1))
        return m_Catalogue[nSlot].pRes.get();
    if (nPool == 21 && InRange(nSlot, 0, ROLE_SLOTS - 1))
        return m_Role[nSlot].pRes.get();
    return nullptr;
}

// The parameter picks the job: -1 frees the horse preview, 1 frees the two ordinary figures, -2
// reads part file names back, 2 and above previews a horse item, and other values paint the
// player. Returns 1 when done, 0 when refused.
int KFigurePreviews::PaintOwn(KUiAvatarPaint* pRecord, intptr_t nParam)
{
    if (nParam == -1)
    {
        m_Own[2] = KOwnSlot{};
        return 1;
    }
    if (nParam == 1)
    {
        m_Own[0] = KOwnSlot{};
        m_Own[1] = KOwnSlot{};
        return 1;
    }
    if (!pRecord)
        return 0;
    if (nParam == -2)
    {
        // With -2 the caller passes a different record through the same pointer, so this must come
        // before it is read as a paint request.
        KUiAvatarReadBack* pBack = reinterpret_cast<KUiAvatarReadBack*>(pRecord);
        pBack->nCount = 0;
        // Mounted reads the riding figure in slot 0, otherwise the one on foot in slot 1.
        const KNpcRes* pRes = m_Own[pBack->bMounted == 0 ? 1 : 0].pRes.get();
        if (!pRes)
            return 0;
        char aszNames[4][NPC_PART_NAME_OUT] = {};
        const int nCount = pRes->GetPartSprFiles(pBack->nCategory, aszNames);
        for (int i = 0; i < nCount && i < 4; ++i)
            std::memcpy(pBack->szNames[i], aszNames[i], sizeof(pBack->szNames[i]));
        pBack->nCount = nCount;
        return 1;
    }
    const int nNpc = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    if (!InRange(nNpc, 1, MAX_NPC - 1) || !g_pRepresent)
        return 0;
    const KNpc& npc = Npc[nNpc];
    // A copy, so the defaults filled in below do not reach the caller's record.
    KUiAvatarPaint paint = *pRecord;
    const int nNpcSex = npc.m_nTemplateId == NPC_TEMPLATE_FEMALE ? 1 : 0;
    // The record may choose the sex only for an ordinary paint; a horse preview uses the player's.
    const int nSex = nParam < 2 && paint.bUseOwnSex ? paint.nSex : nNpcSex;
    if (!InRange(nSex, 0, 1))
        return 0;

    int nSlot;
    if (nParam >= 2)
    {
        // The item index is shifted by 2 to keep clear of the command values: parameter 7 means
        // Item[5]. It is checked in the wide type before it is used as an index.
        const long long nItem = nParam - 2;
        if (nItem < 1 || nItem >= MAX_ITEM)
            return 0;
        const KItem& item = Item[nItem];
        if (item.m_nGenre != 0 || item.m_nDetailType != kHorseDetail)
            return 0;
        // Gold horses are looked up by their row in the gold table, others by type and level.
        const int nHorse = item.m_nNature == kNatureGold
                               ? g_ItemChangeRes.GetGoldEquipRes(kHorseDetail, item.m_nGoldRow, false)
                               : g_ItemChangeRes.GetHorseRes(item.m_nParticularType, item.m_nLevel);
        if (!InRange(nHorse, 0, kPartLimit))
            return 0;
        paint.nHorse = nHorse;
        nSlot = 2;
    }
    else
        nSlot = paint.bRiding ? 0 : 1;

    if (!InRange(paint.nPose, 0, POSES - 1))
        return 0;
    // The two arrays run in parallel: entry i of anCurrent is the default for the field entry i of
    // apParts points to. Their order must be changed together.
    int* const apParts[] = {&paint.nHelm,  &paint.nArmor, &paint.nWeapon, &paint.nArmorExtra,
                            &paint.nHorse, &paint.nPart1, &paint.nPart2,  &paint.nHorseExtra};
    const int anCurrent[] = {npc.m_nHelmType, npc.m_nArmorType, npc.m_nWeaponType, npc.m_nArmorType2,
                             npc.m_nHorseType, 0, 0, npc.m_nHorseEffect};
    for (int i = 0; i < 8; ++i)
    {
        // In a request -1 means "as worn now". The two extra parts have no worn value and become
        // 0. A worn -1 remains and is accepted below.
        if (*apParts[i] == -1)
            *apParts[i] = anCurrent[i];
        if (*apParts[i] < -1 || *apParts[i] > (apParts[i] == &paint.nWeapon ? kWeaponLimit : kPartLimit))
            return 0;
    }
    if (paint.nDirection == -1)
    {
        // Turns the figure once per period through 64 directions: time 2000 of 8000 gives 2000 *
        // 64 / 8000 = 16. The unsigned arithmetic keeps a negative time from giving a negative
        // direction.
        const unsigned uPeriod = paint.nTurnPeriod ? static_cast<unsigned>(paint.nTurnPeriod) : kDefaultTurnPeriod;
        paint.nDirection = static_cast<int>((static_cast<unsigned>(paint.nTime) % uPeriod) * 64u / uPeriod);
    }
    if (!InRange(paint.nDirection, 0, 63))
        return 0;
    // 255 passes the range check above and is then turned into -1, the value the figure receives
    // for it.
    if (paint.nHorseExtra == kPartLimit)
        paint.nHorseExtra = -1;

    KOwnSlot& slot = m_Own[nSlot];
    // Only a missing figure or another sex needs a new object; part changes are applied to the
    // existing one.
    if (!slot.pRes || slot.nSex != nSex)
    {
        std::unique_ptr<KNpcRes> pRes = Build(kPlayerTypes[nSex]);
        if (!pRes)
        {
            // The old figure is of the wrong sex, so it is dropped rather than left to be shown.
            slot = KOwnSlot{};
            return 0;
        }
        slot.pRes = std::move(pRes);
        slot.nSex = nSex;
        // Marks the parts as not yet applied, so the comparisons below run the setters on the new
        // figure.
        slot.Last = {kNotApplied, kNotApplied, kNotApplied, kNotApplied, kNotApplied, kNotApplied, 0, -1};
        // Slots 0 and 1 each stand for one riding state, so for them it is enough to set it when
        // the figure is built.
        slot.pRes->SetRideHorse(paint.bRiding != 0);
        slot.pRes->SetAction(kStandAction);
    }
    KNpcRes& res = *slot.pRes;
    KParts& last = slot.Last;
    // One setter takes both values, so a change in either applies both. The other parts follow the
    // same pattern: compare, set, remember.
    if (paint.nArmor != last.nArmor || paint.nArmorExtra != last.nArmorExtra)
    {
        res.SetArmorType(paint.nArmor, paint.nArmorExtra);
        last.nArmor = paint.nArmor;
        last.nArmorExtra = paint.nArmorExtra;
    }
    if (paint.nHelm != last.nHelm)
    {
        res.SetHelmType(paint.nHelm);
        last.nHelm = paint.nHelm;
    }
    if (paint.nWeapon != last.nWeapon)
    {
        res.SetWeaponType(paint.nWeapon);
        last.nWeapon = paint.nWeapon;
    }
    if (paint.nHorse != last.nHorse || paint.nHorseExtra != last.nHorseExtra)
    {
        res.SetHorseType(paint.nHorse, paint.nHorseExtra);
        last.nHorse = paint.nHorse;
        last.nHorseExtra = paint.nHorseExtra;
    }
    if (paint.nPose != last.nPose)
    {
        res.SetAction(PoseAction(paint.nPose));
        last.nPose = paint.nPose;
    }
    res.PaintToUi(&paint);
    return 1;
}

// Returns 1 when painted, 0 when the request is refused or the figure cannot be built, and -1 when
// the painting itself fails. PaintOwn does not report that last case.
int KFigurePreviews::PaintCatalogue(const KUiNpcPreview* pRequest, intptr_t nParam)
{
    if (nParam == 1)
    {
        for (KCatalogueSlot& slot : m_Catalogue)
            slot = KCatalogueSlot{};
        return 1;
    }
    if (!pRequest || !g_pRepresent)
        return 0;
    KUiNpcPreview request = *pRequest;
    // The name comes from the caller; ending it here keeps the string comparison and the binding
    // inside the buffer.
    request.szTypeName[sizeof(request.szTypeName) - 1] = 0;
    // Horse -1 means on foot. It must be changed before the check below, which refuses negative
    // parts.
    if (request.nHorse == -1)
    {
        request.nHorse = 0;
        request.bRiding = 0;
    }
    if (!InRange(request.nSlot, 0, CATALOGUE_SLOTS - 1) || !InRange(request.nPose, 0, POSES - 1) ||
        !InRange(request.nDirection, 0, 63) || !request.szTypeName[0] || request.nArmor < 0 || request.nHelm < 0 ||
        request.nWeapon < 0 || request.nHorse < 0)
        return 0;
    KCatalogueSlot& slot = m_Catalogue[request.nSlot];
    const KUiNpcPreview& saved = slot.Request;
    // Only what changes the look is compared. Position, direction, time and clipping may differ on
    // each call, so a turning or moving figure is reused.
    const bool bSame = slot.bValid && slot.pRes && std::strcmp(saved.szTypeName, request.szTypeName) == 0 &&
                       saved.nArmor == request.nArmor && saved.nHelm == request.nHelm &&
                       saved.nWeapon == request.nWeapon && saved.nHorse == request.nHorse &&
                       saved.bRiding == request.bRiding && saved.nPose == request.nPose;
    if (!bSame)
    {
        std::unique_ptr<KNpcRes> pRes = Build(request.szTypeName);
        if (!pRes)
        {
            slot = KCatalogueSlot{};
            return 0;
        }
        pRes->SetArmorType(request.nArmor, 0);
        pRes->SetHelmType(request.nHelm);
        pRes->SetWeaponType(request.nWeapon);
        pRes->SetHorseType(request.nHorse, 0);
        pRes->SetRideHorse(request.bRiding != 0);
        pRes->SetAction(PoseAction(request.nPose));
        // The slot is filled only once the figure is complete, together with the request it was
        // built from.
        slot.pRes = std::move(pRes);
        slot.Request = request;
        slot.bValid = true;
    }
    // The part fields stay 0 here, since the parts were set on the figure itself.
    KUiAvatarPaint paint = {};
    paint.nX = request.nX;
    paint.nY = request.nY;
    paint.nPose = request.nPose;
    paint.nDirection = request.nDirection;
    paint.nTime = request.nTime;
    std::memcpy(paint.nRect, request.nClip, sizeof(paint.nRect));
    paint.bRiding = request.bRiding;
    return slot.pRes->PaintToUi(&paint) ? 1 : -1;
}

namespace
{
// A part of the role's appearance from its item descriptor; -1 when the descriptor gives none.
int RolePart(const KUiRolePart& part, int nPartKind)
{
    // A weapon may be of either weapon kind, so a request for melee also accepts range. The weapon
    // lookup at the end therefore passes the descriptor's own kind.
    const bool bKind = part.nKind == nPartKind || (nPartKind == kKindMelee && part.nKind == kKindRange);
    if (!part.bPresent || !bKind || !InRange(part.nDetail, 0, kDetailLimit) ||
        !InRange(part.nParticular, 0, kParticularLimit) || !InRange(part.nLevel, 0, kLevelLimit))
        return -1;
    // For a gold item the particular number serves as the row in the gold table, and the level is
    // not used.
    if (part.nNature == kNatureGold)
        return g_ItemChangeRes.GetGoldEquipRes(part.nDetail, part.nParticular, false);
    switch (nPartKind)
    {
    case kKindHelm:
        return g_ItemChangeRes.GetHelmRes(part.nParticular, part.nLevel);
    case kKindArmor:
        return g_ItemChangeRes.GetArmorRes(part.nParticular, part.nLevel);
    case kKindHorse:
        return g_ItemChangeRes.GetHorseRes(part.nParticular, part.nLevel);
    default:
        return g_ItemChangeRes.GetWeaponRes(part.nKind, part.nParticular, part.nLevel, false);
    }
}
}

// The look is built in layers: defaults first, then what the item descriptors give, then the
// overrides the mask selects. A value out of range is ignored and the layer beneath stays. Returns
// as PaintCatalogue does.
int KFigurePreviews::PaintRole(const KUiRolePreview* pRecord, intptr_t nParam)
{
    if (nParam == 1)
    {
        for (KRoleSlot& slot : m_Role)
            slot = KRoleSlot{};
        return 1;
    }
    if (!pRecord || !g_pRepresent || !pRecord->bValid || !InRange(pRecord->nSlot, 0, ROLE_SLOTS - 1) ||
        !InRange(pRecord->nSex, 0, 1))
        return 0;
    KUiAvatarPaint paint = {};
    paint.nX = pRecord->nX;
    paint.nY = pRecord->nY;
    std::memcpy(paint.nRect, pRecord->nRect, sizeof(paint.nRect));
    paint.nTurnPeriod = pRecord->nTurnPeriod;

    KParts parts = {};
    parts.nHelm = pRecord->nDefaultHelm;
    parts.nArmor = g_ItemChangeRes.GetArmorRes(0, 0);
    parts.nWeapon = g_ItemChangeRes.GetWeaponRes(kKindMelee, 0, 0, false);
    // -1 stands for no horse, and the figure stays on foot unless a descriptor or an override
    // gives one.
    parts.nHorse = -1;
    parts.nHorseExtra = -1;
    const int nHelm = RolePart(pRecord->Helm, kKindHelm);
    if (InRange(nHelm, 0, kPartLimit))
        parts.nHelm = nHelm;
    const int nArmor = RolePart(pRecord->Armor, kKindArmor);
    if (InRange(nArmor, 0, kPartLimit))
        parts.nArmor = nArmor;
    // With a horse the weapon descriptor is not read: the figure keeps the default weapon unless
    // an override replaces it.
    const int nHorse = RolePart(pRecord->Horse, kKindHorse);
    if (InRange(nHorse, 0, kPartLimit))
    {
        parts.nHorse = nHorse;
        parts.bRiding = 1;
    }
    else
    {
        const int nWeapon = RolePart(pRecord->Weapon, kKindMelee);
        if (InRange(nWeapon, 0, kWeaponLimit))
            parts.nWeapon = nWeapon;
    }
    // Bit i of the mask enables nOverride[i]. A mask of 10 is 2 + 8: the helm comes from entry 1
    // and the horse from entry 3.
    const int nMask = pRecord->nOverrideMask;
    const int* pOverride = pRecord->nOverride;
    if ((nMask & 1) && InRange(pOverride[0], 0, kWeaponLimit))
        parts.nWeapon = pOverride[0];
    if ((nMask & 2) && InRange(pOverride[1], 0, kPartLimit))
        parts.nHelm = pOverride[1];
    if ((nMask & 4) && InRange(pOverride[2], 0, kPartLimit))
        parts.nArmor = pOverride[2];
    if ((nMask & 8) && InRange(pOverride[3], 0, kPartLimit))
    {
        parts.nHorse = pOverride[3];
        // An override horse also mounts the figure, just as one from a descriptor does.
        parts.bRiding = 1;
    }
    if ((nMask & 16) && InRange(pOverride[4], 0, kPartLimit))
        parts.nHorseExtra = pOverride[4];
    // These two go straight into the paint record and are not part of the comparison below, so
    // changing them does not rebuild the figure.
    paint.nPart1 = (nMask & 32) && InRange(pOverride[5], 0, kPartLimit) ? pOverride[5] : 0;
    paint.nPart2 = (nMask & 64) && InRange(pOverride[6], 0, kPartLimit) ? pOverride[6] : 0;
    parts.nArmorExtra = (nMask & 128) && InRange(pOverride[7], 0, kPartLimit) ? pOverride[7] : 0;
    // Done before the comparison, so that the remembered value and the one given to the figure are
    // the same.
    if (parts.nHorseExtra == kPartLimit)
        parts.nHorseExtra = -1;

    KRoleSlot& slot = m_Role[pRecord->nSlot];
    const KParts& built = slot.Built;
    // Compares the finished parts, not the record: two different records that lead to the same
    // look share the built figure.
    const bool bSame = slot.pRes && slot.nSex == pRecord->nSex && built.nHelm == parts.nHelm &&
                       built.nArmor == parts.nArmor && built.nWeapon == parts.nWeapon &&
                       built.nHorse == parts.nHorse && built.nHorseExtra == parts.nHorseExtra &&
                       built.bRiding == parts.bRiding && built.nArmorExtra == parts.nArmorExtra;
    if (!bSame)
    {
        std::unique_ptr<KNpcRes> pRes = Build(kPlayerTypes[pRecord->nSex]);
        if (!pRes)
        {
            slot = KRoleSlot{};
            return 0;
        }
        pRes->SetArmorType(parts.nArmor, parts.nArmorExtra);
        pRes->SetHelmType(parts.nHelm);
        pRes->SetWeaponType(parts.nWeapon);
        pRes->SetHorseType(parts.nHorse, parts.nHorseExtra);
        pRes->SetRideHorse(parts.bRiding != 0);
        pRes->SetAction(kStandAction);
        slot.pRes = std::move(pRes);
        slot.nSex = pRecord->nSex;
        slot.Built = parts;
    }
    // Unlike the catalogue, the paint record repeats the parts already set on the figure.
    paint.nHelm = parts.nHelm;
    paint.nArmor = parts.nArmor;
    paint.nWeapon = parts.nWeapon;
    paint.nHorse = parts.nHorse;
    paint.nHorseExtra = parts.nHorseExtra;
    paint.nArmorExtra = parts.nArmorExtra;
    paint.bRiding = parts.bRiding;
    return slot.pRes->PaintToUi(&paint) ? 1 : -1;
}
