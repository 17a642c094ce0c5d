/*
 * Draws a layered sprite figure from the sprites a resource node gives for its action, equipment
 * and mount. Bind or Rebind comes first and sets the node; the setters then store a value and
 * reload the sprites that depend on it. Draw rounds the direction, advances the frames and sends
 * the pictures group by group, back to front, through the shared buffer m_Work. The parts it drew
 * last stay in m_LastParts, the source of the afterimages, the rush trail and the highlighted
 * redraw. PaintToUi composes the figure for the interface, with frames taken from the caller's
 * time.
 */
#include "KNpcRes.h"

#include <cstdlib>
#include <cstring>

#include "Start/CoreAdjustColor.h"
#include "Start/CoreGlobals.h"
#include "CoreMath.h"
#include "Scene/CorePicture.h"
#include "Start/CoreSoundCache.h"
#include "Start/KOption.h"
#include "KUiObject.h"
#include "World/KSubWorldSet.h"
#include "KWavSound.h"
#include "KNpcResList.h"
#include "KStateEffectTable.h"
#include "PreviewRecords.h"
#include "Scene/KSceneObjTree.h"
#include "Scene/KScenePlaceC.h"
#include "StateHeadSprites.h"
#include "StringFunctions.h"

namespace
{
const int kDefaultFrames = 20;
// 64 % 20 is 4, so a sprite with 20 directions does not pass Usable and is not drawn.
const int kDefaultDirections = 20;
const int kForcedSpecialState = 4;
const int kHeadLift = 30;
const int kRidingHeadLift = 68;
const int kHeadTextLift = 12;
const int kFeatureLift = 20;
const int kSpecialStateLift = 10;
const int kTrailPeriod = 3;
const int kTrailFade = 128;
const int kTrailFadeStep = 8;
const int kRushImageDistance = 50;
const int kMaxRushImages = 8;
const std::uint32_t kWhite = 0x00FFFFFF;
const std::uint32_t kOpaque = 0xFF000000u | kWhite;
const std::uint8_t kHalfAlpha = 0x80;
const std::uint8_t kInstantStyle = 5;
const std::uint8_t kHighlightStyle = 3;   // brightened
const int kLastStatusSprite = 8;

// Indexed by the type given to SetStatusSpr, which turns away types above kLastStatusSprite. Type
// 0 clears a slot without reading its entry.
const char* const kStatusSprite[kLastStatusSprite + 1] = {
    "",
    "\\spr\\state_effect\\stun_vng.spr",
    "\\spr\\state_effect\\anti_heal.spr",
    "\\spr\\state_effect\\forzen.spr",
    "\\spr\\state_effect\\anti_move.spr",
    "\\spr\\state_effect\\confuse.spr",
    "\\spr\\state_effect\\slowrun.spr",
    "\\spr\\state_effect\\poison.spr",
    "\\spr\\state_effect\\palsy.spr",
};

// A sprite can be drawn when its directions split 64 evenly and its frames split into them.
bool Usable(const KSprControl& spr)
{
    // The range test stands before the two remainders, so a count of 0 never becomes a divisor.
    // Code that divides by m_nTotalDir relies on this check having passed.
    const int d = spr.m_nTotalDir;
    return spr.HasSprite() && d >= 1 && d <= 64 && 64 % d == 0 && spr.m_nTotalFrame % d == 0;
}

// The renderer's own information of a sprite file; false without a renderer or the file.
bool SpriteInfo(const char* pszFile, KImageInfo& info)
{
    info = KImageInfo{};
    return pszFile && pszFile[0] && g_pRepresent && g_pRepresent->GetImageInfo(pszFile, &info, IMAGE_TYPE_SPRITE);
}

// The variant of a part: the equipment value of its group.
bool IsHelm(int nPart) { return nPart >= NPC_PART_HELM && nPart < NPC_PART_ARMOR; }
bool IsWeapon(int nPart) { return nPart >= NPC_PART_WEAPON && nPart < NPC_PART_HORSE; }
bool IsHorse(int nPart) { return nPart >= NPC_PART_HORSE && nPart < NPC_PART_FIFTH; }
bool IsFifth(int nPart) { return nPart >= NPC_PART_FIFTH && nPart < NPC_RES_PARTS; }

const int kAvatarHeadLift = 30;
const int kAvatarRidingHeadLift = 68;
const int kLoopsPerSecond = 18;
const int kHorseFrames = 112;     // a horse sprite of this many frames in one direction has eight
const int kWideSprite = 160;      // a sprite this wide without a centre stands at kWideCentre
const int kWideCentreX = 159;
const int kWideCentreY = 193;

// Rounds to the nearest of nDirections, which must be 1 to 64. With 8 directions, 13 gives (4 +
// 13) / 8 = 2, and 61 gives 65 / 8 = 8, which wraps to 0.
int Direction16(int nDir64, int nDirections)
{
    return ((32 / nDirections + nDir64) / (64 / nDirections)) % nDirections;
}

// A sprite with the numbers of its own file: one cycle of a direction lasts its frames times the
// file's interval (milliseconds, about 50 a game loop).
bool LoadOwnSprite(KSprControl& spr, const char* pszFile)
{
    // A sprite already loaded is left alone, so setting the same file again does not restart its
    // animation.
    if (pszFile && spr.HasSprite() && strcmp(spr.m_szName, pszFile) == 0)
        return true;
    KImageInfo info;
    if (!SpriteInfo(pszFile, info))
    {
        spr.Reset();
        return false;
    }
    const int nInterval = info.interval < 1 ? 1 : info.interval > 1000 ? 1000 : info.interval;
    const int nDirs = info.directionCount < 1 ? 1 : info.directionCount;
    // At least one frame for each direction, so the cycle below is not computed from zero frames.
    const int nFrames = info.frameCount < nDirs ? nDirs : info.frameCount;
    if (nDirs > 64 || 64 % nDirs != 0 || nFrames % nDirs != 0)
    {
        spr.Reset();
        return false;
    }
    spr.Reset();
    // 64 frames in 8 directions at 100 ms make 8 * 100 / 50 = 16 game loops. The division rounds
    // down, so a single frame of 40 ms gives 0.
    spr.SetSprFile(pszFile, nFrames, nDirs, nFrames / nDirs * nInterval / 50);
    return true;
}

// The sprite a state-effect id or a file name gives an avatar's foot or head.
void AvatarEffect(KSprControl& spr, int nId, const char* pszFile, const KStateEffectTable& table)
{
    // A file name wins over the id. If that file cannot be loaded the sprite stays empty; the id
    // is not tried instead.
    spr.Reset();
    if (pszFile && pszFile[0])
    {
        LoadOwnSprite(spr, pszFile);
        return;
    }
    const KStateEffectEntry& entry = table.Get(nId);
    spr.SetSprFile(entry.szSprFile, entry.nFrames, entry.nDirections, entry.nInterval);
}

// The frame the time in milliseconds selects in a direction: the direction's cycle lasts the
// sprite's interval in game loops.
void FrameAtTime(KSprControl& spr, int nDirs, int nDir64, unsigned uTime)
{
    const int nPerDir = spr.m_nTotalFrame / nDirs;
    // An interval of 18 loops makes a cycle of 1000 ms. An interval of 0 is taken as 1, because
    // the cycle is a divisor below.
    const unsigned uCycle = (spr.m_dwInterval ? spr.m_dwInterval : 1) * 1000u / kLoopsPerSecond;
    const int i = Direction16(nDir64, nDirs);
    spr.m_nCurDir = i;
    // With 8 frames a direction and a cycle of 1000 ms, time 1300 selects 300 * 8 / 1000 = frame 2
    // of the direction. The product is taken in 64 bits so that it cannot overflow.
    spr.m_nCurFrame = nPerDir * i + static_cast<int>(static_cast<std::uint64_t>(uTime % uCycle) * nPerDir / uCycle);
}
}

// The node pointer has to be null before Clear runs, since Clear asks the node whether the type is
// an ordinary one.
KNpcRes::KNpcRes() : m_nColorIndex(0), m_nXpos(0), m_nYpos(0), m_nZpos(0), m_pNode(nullptr), m_pList(nullptr)
{
    Clear();
}

// Every value back to a fresh figure of the bound type: no equipment, action 0, no effects.
void KNpcRes::Clear()
{
    m_nAction = 0;
    m_nActionIndex = 0;
    m_bNormal = m_pNode ? m_pNode->IsNormal() : 1;
    m_nHelmType = m_nArmorType = m_nWeaponType = m_nHorseType = m_nFifthType = 0;
    // -1 lets the effect follow the horse type, see HorseEffectVariant; 0 would mean no effect.
    m_nHorseEffect = -1;
    m_bRideHorse = 0;
    m_bTrail = 0;
    m_szSoundName[0] = 0;
    m_pSoundNode = nullptr;
    m_pWave = nullptr;
    for (StateEffect& effect : m_StateEffect)
    {
        effect.nId = 0;
        effect.Spr.Reset();
    }
    for (Instant& instant : m_Instant)
    {
        instant.bLoop = 0;
        instant.nStatus = 0;
        instant.Spr.Reset();
    }
    m_SpecialSpr.Reset();
    m_nSpecialState = m_nOldSpecialState = 0;
    m_bSpecialForced = 0;
    memset(m_Work, 0, sizeof(m_Work));
    memset(m_Trail, 0, sizeof(m_Trail));
    memset(&m_LastParts, 0, sizeof(m_LastParts));
    m_nTrailDraws = 0;
    m_nTrailWrite = 0;
    m_bTrailActive = 0;
    for (KSprControl& spr : m_HorseEffect)
        spr.Reset();
}

// Starts a new figure: the node is set before Clear, which reads it, and the parts and shadow are
// emptied here because Clear leaves them. An unknown type returns false with nothing to draw. The
// list is kept by pointer and must outlive the binding.
bool KNpcRes::Bind(const char* pszType, KNpcResList& list)
{
    m_pNode = pszType && pszType[0] ? list.GetNpcRes(pszType) : nullptr;
    m_pList = &list;
    Clear();
    for (KSprControl& spr : m_Part)
        spr.Reset();
    m_Shadow.Reset();
    if (!m_pNode)
        return false;
    RefreshAll();
    return true;
}

// Changes the type under a living figure. Unlike Bind it keeps action, equipment, riding and
// running effects, and loads the new type's sprites for them.
bool KNpcRes::Rebind(const char* pszType, KNpcResList& list)
{
    m_pNode = pszType && pszType[0] ? list.GetNpcRes(pszType) : nullptr;
    m_pList = &list;
    m_bNormal = m_pNode ? m_pNode->IsNormal() : 1;
    for (KSprControl& spr : m_Part)
        spr.Reset();
    m_Shadow.Reset();
    for (KSprControl& spr : m_HorseEffect)
        spr.Reset();
    if (!m_pNode)
        return false;
    RefreshAll();
    return true;
}

// The resource action follows the action, the weapon and the horse; every part follows it.
void KNpcRes::RefreshAll()
{
    // An ordinary type uses the action code as its index. For the others the weapon and the horse
    // take part in the choice, which is why SetWeaponType and SetRideHorse reload everything and
    // not just one group. The node must not be null here.
    m_nActionIndex = m_bNormal ? m_nAction : m_pNode->GetActionIndex(m_nAction, m_nWeaponType, m_bRideHorse != 0);
    LoadShadow();
    LoadGroup(NPC_PART_HELM, m_nHelmType);
    LoadGroup(NPC_PART_ARMOR, m_nArmorType);
    // The fifth type is stored one above its variant: 3 loads variant 2, and 0 gives -1, which
    // LoadPart turns into an empty sprite for a figure that is not ordinary.
    LoadGroup(NPC_PART_FIFTH, m_nFifthType - 1);
    LoadGroup(NPC_PART_WEAPON, m_nWeaponType);
    LoadGroup(NPC_PART_HORSE, m_nHorseType);
    LoadHorseEffects();
}

// Equipment comes in groups of four consecutive parts that share one variant.
void KNpcRes::LoadGroup(int nFirst, int nVariant)
{
    for (int nPart = nFirst; nPart < nFirst + 4; ++nPart)
        LoadPart(nPart, nVariant);
}

// Loads one part for the current resource action, so m_nActionIndex must be up to date before the
// call. A part the node lacks, a negative variant or an empty file name empties the sprite, so
// nothing of the former equipment stays visible.
void KNpcRes::LoadPart(int nPart, int nVariant)
{
    KSprControl& spr = m_Part[nPart];
    // An ordinary type has its body in one variant whatever it wears.
    if (m_bNormal)
        nVariant = 0;
    const char* pszFile = m_pNode->HasPart(nPart) && nVariant >= 0 ? m_pNode->GetSprFile(nPart, m_nActionIndex, nVariant) : "";
    if (!pszFile[0])
    {
        spr.Reset();
        return;
    }
    // Only weapon parts take a colour from the node; the others are given 0.
    const int nColour = IsWeapon(nPart) ? static_cast<int>(m_pNode->GetColor(nPart, m_nActionIndex, nVariant)) : 0;
    spr.SetSprFile(pszFile, m_pNode->GetTotalFrames(nPart, m_nActionIndex, nVariant, kDefaultFrames),
                   m_pNode->GetTotalDirs(nPart, m_nActionIndex, nVariant, kDefaultDirections),
                   m_pNode->GetInterval(nPart, m_nActionIndex, nVariant, 0), nColour);
}

void KNpcRes::LoadShadow()
{
    KNpcResShadow shadow;
    // A shadow missing for this action clears the one of the action before.
    if (!m_pNode->GetShadow(m_nActionIndex, &shadow) || !shadow.szFile[0])
    {
        m_Shadow.Reset();
        return;
    }
    m_Shadow.SetSprFile(shadow.szFile, shadow.nFrames, shadow.nDirections, shadow.nInterval);
    m_Shadow.SetRefPoint(shadow.nRefX, shadow.nRefY);
}

// With horse type 5, an effect of -1 gives variant 5, 3 gives 3, and 0 gives 0, which
// LoadHorseEffects treats as no effect.
int KNpcRes::HorseEffectVariant() const
{
    return m_nHorseEffect == -1 ? m_nHorseType : m_nHorseEffect;
}

// The effects over the horse while a player-like figure rides: the node's numbers where they fit
// the sprite, else the sprite's own.
void KNpcRes::LoadHorseEffects()
{
    const int nVariant = HorseEffectVariant();
    for (int i = 0; i < 4; ++i)
    {
        KSprControl& spr = m_HorseEffect[i];
        const int nPart = NPC_PART_HORSE + i;
        // The last argument, true here and in the calls below, asks the node for the effect of the
        // horse part instead of the part itself.
        const char* pszFile = !m_bNormal && m_bRideHorse && nVariant > 0 && m_nHorseType >= 0
                                  ? m_pNode->GetSprFile(nPart, m_nActionIndex, nVariant, true)
                                  : "";
        if (!pszFile[0])
        {
            spr.Reset();
            continue;
        }
        KImageInfo info;
        const bool bInfo = SpriteInfo(pszFile, info);
        const int nNodeFrames = m_pNode->GetTotalFrames(nPart, m_nActionIndex, nVariant, 0, true);
        const int nNodeDirs = m_pNode->GetTotalDirs(nPart, m_nActionIndex, nVariant, 0, true);
        const int nNodeInterval = m_pNode->GetInterval(nPart, m_nActionIndex, nVariant, 0, true);
        const int nFrames = nNodeFrames > 0 ? nNodeFrames : bInfo ? info.frameCount : 1;
        int nDirs = bInfo ? info.directionCount : 1;
        // The node's direction count is taken only if it divides both 64 and the frames: for 64
        // frames 8 is accepted, while for 60 frames 8 leaves a remainder of 4 and the sprite's own
        // count stays.
        if (nNodeDirs >= 1 && nNodeDirs <= 64 && 64 % nNodeDirs == 0 && nFrames % nNodeDirs == 0)
            nDirs = nNodeDirs;
        const int nSpriteInterval = bInfo && info.interval ? info.interval : 50;
        // Without a node interval the cycle comes from the sprite's milliseconds: 64 frames in 8
        // directions at 100 ms give 100 * 8 / 50 = 16 loops. The inner test keeps a direction
        // count of 0 from being a divisor.
        const int nInterval = nNodeInterval > 0 ? nNodeInterval : nSpriteInterval * (nFrames / (nDirs > 0 ? nDirs : 1)) / 50;
        spr.SetSprFile(pszFile, nFrames, nDirs, nInterval);
    }
}

// False means no node or a negative code; an unchanged action returns true without reloading. A
// changed one reloads every part, because the sprite files are chosen by the action index.
bool KNpcRes::SetAction(int nActionCode)
{
    if (!m_pNode || nActionCode < 0)
        return false;
    if (nActionCode != m_nAction)
    {
        m_nAction = nActionCode;
        RefreshAll();
    }
    return true;
}

// Mounting changes the resource action of a player-like figure and decides whether the horse
// effects are loaded, hence the full reload.
bool KNpcRes::SetRideHorse(bool bRide)
{
    if (!m_pNode)
        return false;
    if (bRide != (m_bRideHorse != 0))
    {
        m_bRideHorse = bRide;
        RefreshAll();
    }
    return true;
}

// Both values are checked before either is stored, so a negative one leaves the figure as it was.
// The action index does not depend on them, and reloading their two groups is enough.
bool KNpcRes::SetArmorType(int nArmor, int nFifth)
{
    if (!m_pNode || nArmor < 0 || nFifth < 0)
        return false;
    if (nArmor != m_nArmorType || nFifth != m_nFifthType)
    {
        m_nArmorType = nArmor;
        m_nFifthType = nFifth;
        LoadGroup(NPC_PART_ARMOR, m_nArmorType);
        LoadGroup(NPC_PART_FIFTH, m_nFifthType - 1);
    }
    return true;
}

bool KNpcRes::SetHelmType(int nHelm)
{
    if (!m_pNode || nHelm < 0)
        return false;
    if (nHelm != m_nHelmType)
    {
        m_nHelmType = nHelm;
        LoadGroup(NPC_PART_HELM, m_nHelmType);
    }
    return true;
}

// Unlike the other setters this one accepts negative values: any negative horse becomes -1, no
// horse, and an effect below -1 becomes 0, no effect.
bool KNpcRes::SetHorseType(int nHorse, int nHorseEffect)
{
    if (!m_pNode)
        return false;
    if (nHorse < 0)
        nHorse = -1;
    if (nHorseEffect < -1)
        nHorseEffect = 0;
    if (nHorse != m_nHorseType || nHorseEffect != m_nHorseEffect)
    {
        m_nHorseType = nHorse;
        m_nHorseEffect = nHorseEffect;
        LoadGroup(NPC_PART_HORSE, m_nHorseType);
        // A new horse or effect starts its effects from their first frame.
        for (KSprControl& spr : m_HorseEffect)
            spr.Reset();
        LoadHorseEffects();
    }
    return true;
}

// The weapon kind takes part in choosing the resource action, so body, shadow and horse may change
// along with the weapon.
bool KNpcRes::SetWeaponType(int nWeaponKind)
{
    if (!m_pNode || nWeaponKind < 0)
        return false;
    if (nWeaponKind != m_nWeaponType)
    {
        m_nWeaponType = nWeaponKind;
        RefreshAll();
    }
    return true;
}

// Brings the slots in line with the given ids without disturbing effects that go on, which keep
// their slot and their frame.
void KNpcRes::SetStateEffects(const int anIds[NPC_STATE_EFFECTS], const KStateEffectTable& table)
{
    auto shown = [anIds](int nId) {
        for (int i = 0; i < NPC_STATE_EFFECTS; ++i)
            if (anIds[i] == nId)
                return true;
        return false;
    };
    // Ended effects go first, so that their slots are free for the new ones placed below.
    for (StateEffect& effect : m_StateEffect)
        if (effect.nId && !shown(effect.nId))
        {
            effect.nId = 0;
            effect.Spr.Reset();
        }
    for (int i = 0; i < NPC_STATE_EFFECTS; ++i)
    {
        const int nId = anIds[i];
        // Ids of 0 or less are empty places in the list. An id already in a slot counts as placed,
        // so one listed twice is shown once.
        bool bPlaced = nId <= 0;
        for (const StateEffect& effect : m_StateEffect)
            bPlaced = bPlaced || effect.nId == nId;
        const KStateEffectEntry& entry = table.Get(nId);
        if (bPlaced || !entry.szSprFile[0] || entry.nPosition < 0 || entry.nPosition > STATE_EFFECT_FOOT)
            continue;
        // Six slots a position; a seventh effect of one position is not shown.
        StateEffect* pFirst = &m_StateEffect[entry.nPosition * NPC_STATE_EFFECT_SLOTS];
        // The first free slot is taken. When all are in use the id is not stored anywhere, and the
        // next call tries it again.
        for (StateEffect* pSlot = pFirst; pSlot < pFirst + NPC_STATE_EFFECT_SLOTS; ++pSlot)
            if (!pSlot->nId)
            {
                pSlot->nId = nId;
                pSlot->nPosition = entry.nPosition;
                pSlot->bPlayOnce = entry.bPlayOnce;
                pSlot->nRangeStart = entry.nRangeStart;
                pSlot->nRangeEnd = entry.nRangeEnd;
                pSlot->Spr.Reset();
                pSlot->Spr.SetSprFile(entry.szSprFile, entry.nFrames, entry.nDirections, entry.nInterval);
                break;
            }
    }
}

// Puts a looping status sprite into an instant slot, or empties the slot with type 0. A slot holds
// one sprite, so this also replaces a one-shot effect running there.
void KNpcRes::SetStatusSpr(int nType, int nSlot)
{
    if (nSlot < 0 || nSlot >= NPC_INSTANT_SLOTS || nType < 0 || nType > kLastStatusSprite)
        return;
    Instant& instant = m_Instant[nSlot];
    // A status already shown keeps running. Type 0 must pass, since it has to clear a slot whose
    // status is 0 but which holds a one-shot sprite.
    if (nType == instant.nStatus && nType)
        return;
    instant.nStatus = nType;
    instant.bLoop = 1;
    // When the sprite cannot be loaded the status goes back to 0, so the next call with the same
    // type tries again and is not taken for a repeat.
    if (!nType || !LoadOwnSprite(instant.Spr, kStatusSprite[nType]))
    {
        instant.Spr.Reset();
        instant.nStatus = 0;
    }
}

// Starts a one-shot effect that Draw removes after one cycle. The same file still in the slot is
// not restarted.
void KNpcRes::SetInstantSpr(const char* pszFile, int nSlot)
{
    if (!pszFile || nSlot < 0 || nSlot >= NPC_INSTANT_SLOTS)
        return;
    Instant& instant = m_Instant[nSlot];
    if (instant.Spr.HasSprite() && strcmp(instant.Spr.m_szName, pszFile) == 0)
        return;
    // Forgetting the status lets SetStatusSpr put the same status back into this slot later.
    instant.nStatus = 0;
    instant.bLoop = 0;
    LoadOwnSprite(instant.Spr, pszFile);
}

// Clears the slot only while it still holds the named file, so a late call does not remove an
// effect that has since taken its place.
void KNpcRes::ClearInstantSpr(const char* pszFile, int nSlot)
{
    if (!pszFile || nSlot < 0 || nSlot >= NPC_INSTANT_SLOTS)
        return;
    Instant& instant = m_Instant[nSlot];
    if (instant.Spr.HasSprite() && strcmp(instant.Spr.m_szName, pszFile) == 0)
        instant = Instant{};
}

// Records the state even while the forced one is on, though the sprite then stays the forced one.
// The old state changes only when the new one differs, so repeated calls do not lose it.
void KNpcRes::SetSpecialStateSpr(int nState)
{
    if (nState < 0 || nState >= SPECIAL_STATE_COUNT)
        return;
    if (nState != m_nSpecialState)
    {
        m_nOldSpecialState = m_nSpecialState;
        m_nSpecialState = nState;
    }
    char szFile[SPECIAL_STATE_NAME_SIZE];
    g_GetStateEffect(m_bSpecialForced ? kForcedSpecialState : m_nSpecialState, szFile, sizeof(szFile));
    LoadOwnSprite(m_SpecialSpr, szFile);
}

// Overrides the sprite without touching m_nSpecialState; switching it off therefore brings back
// the latest recorded state.
void KNpcRes::ForceSpecialState(bool bOn)
{
    m_bSpecialForced = bOn;
    char szFile[SPECIAL_STATE_NAME_SIZE];
    g_GetStateEffect(bOn ? kForcedSpecialState : m_nSpecialState, szFile, sizeof(szFile));
    LoadOwnSprite(m_SpecialSpr, szFile);
}

// Draw, PlaceInScene and PlayActionSound all work from the position stored here, so it has to be
// updated before them.
void KNpcRes::UpdateScenePos(int x, int y, int z, bool bFocus)
{
    m_nXpos = x;
    m_nYpos = y;
    m_nZpos = z;
    if (bFocus)
        g_ScenePlace.SetFocusPosition(x, y, z);
}

// The scene entry is passed by address and used again by RemoveFromScene, so it belongs to this
// figure for as long as it is in the scene.
void KNpcRes::PlaceInScene(int nNpcIndex, bool bLocalPlayer)
{
    const unsigned uLayers = LAYER_SORTED | LAYER_OVER | (bLocalPlayer ? LAYER_LIGHT : 0);
    g_ScenePlace.MoveObject(UOG_NPC, nNpcIndex, m_nXpos, m_nYpos, m_nZpos, &m_pSceneEntry, static_cast<int>(uLayers));
}

void KNpcRes::RemoveFromScene()
{
    g_ScenePlace.RemoveObject(&m_pSceneEntry);
}

// A player-like figure on foot, in actions 0 to 6 or 12, counts as wearing full body armour when
// the body part's interval for its armour is above 1. PartShown then hides the covered parts and
// Draw leaves out the shadow.
bool KNpcRes::IsFullBodyArmor() const
{
    const bool bOnFoot = !m_bRideHorse && ((m_nAction >= 0 && m_nAction <= 6) || m_nAction == 12);
    return m_pNode && !m_bNormal && bOnFoot && m_pNode->GetInterval(NPC_PART_BODY, m_nActionIndex, m_nArmorType, 0) > 1;
}

bool KNpcRes::PartShown(int nPart) const
{
    // This test comes first, so whoever gets true may divide by the sprite's direction count.
    if (!Usable(m_Part[nPart]))
        return false;
    if (IsHorse(nPart))
        return m_bRideHorse && m_nHorseType >= 0;
    if ((nPart == NPC_PART_LEFT_EFFECT || nPart == NPC_PART_RIGHT_EFFECT) && m_nWeaponType <= 0)
        return false;
    // Of the armour group only the first part is covered; its other parts are still drawn under
    // full body armour.
    const bool bCovered = IsHelm(nPart) || nPart == NPC_PART_ARMOR || IsWeapon(nPart) || IsFifth(nPart);
    return !(bCovered && IsFullBodyArmor());
}

// The step the figure turns by: the finest of its sprites' direction counts.
int KNpcRes::DirectionStep() const
{
    // The smallest count above 1 wins. Parts with 16 and 8 directions give 8, a step of 64 / 8 =
    // 8, so the 16-direction part uses every second direction and all parts turn together.
    int nFinest = 0;
    auto take = [&nFinest](const KSprControl& spr) {
        if (Usable(spr) && spr.m_nTotalDir > 1 && (!nFinest || spr.m_nTotalDir < nFinest))
            nFinest = spr.m_nTotalDir;
    };
    for (int nPart = 0; nPart < NPC_RES_PARTS; ++nPart)
        if (PartShown(nPart))
            take(m_Part[nPart]);
    for (const KSprControl& spr : m_HorseEffect)
        take(spr);
    // With no sprite of more than one direction the step is 64, and the callers then round every
    // direction to 0.
    return nFinest ? 64 / nFinest : 64;
}

// The sprite must have passed Usable. With no action frames it runs by its own time; otherwise the
// action's progress is stretched over the sprite's frames, so parts of different lengths start and
// end together.
void KNpcRes::SetPartFrame(KSprControl& spr, int nDir64, int nActionFrames, int nActionFrame) const
{
    if (nActionFrames < 1)
    {
        spr.SetDir64(nDir64);
        spr.NextFrameByTime(true);
        return;
    }
    const int nDirs = spr.m_nTotalDir;
    const int nPerDir = spr.m_nTotalFrame / nDirs;
    const int i = Direction16(nDir64, nDirs);
    const int f = nActionFrame < nActionFrames - 1 ? nActionFrame : nActionFrames - 1;
    spr.m_nCurDir = i;
    // With 10 frames a direction, action frame 5 of 20 gives 10 * 5 / 20 = 2, and in direction 3
    // that is frame 32 of the sprite.
    spr.m_nCurFrame = (nPerDir * f / nActionFrames) % nPerDir + nPerDir * i;
}

// Returns how many pictures were written, 1 or 0, so callers can add it to their count and an
// unusable sprite leaves no gap. The buffer's size is not checked here.
int KNpcRes::AddPicture(KDrawPicture* pOut, const KSprControl& spr, int z, std::uint8_t uStyle,
                        std::uint32_t uColour) const
{
    if (!Usable(spr))
        return 0;
    g_SetSpritePicture(*pOut, spr.m_szName, spr.m_nCurFrame, m_nXpos, m_nYpos, z, uColour, uStyle,
                       PICTURE_FLAG_CENTRE);
    pOut->nameId = spr.m_dwNameId;
    return 1;
}

// Sends the first nCount pictures of m_Work. Every group fills the buffer from the start again, so
// it must be sent before the next is built.
void KNpcRes::DrawGroup(int nCount)
{
    if (nCount > 0 && g_pRepresent)
        g_pRepresent->DrawPrimitives(nCount, m_Work, DRAW_GENRE_PICTURE, false);
}

void KNpcRes::Draw(int nDir64, int nActionFrames, int nActionFrame, bool bWithShadow, const KNpcResDrawInfo& info)
{
    if (info.bHidden || !m_pNode || nDir64 < 0 || nDir64 > 63 || nActionFrames < 0 || nActionFrame < 0)
        return;
    // 1. The direction, rounded to the figure's step; 2. and 3. the frames.
    const int nStep = DirectionStep();
    // Adding half a step rounds to the nearest: with step 8, 13 becomes 17 / 8 * 8 = 16, and 61
    // becomes 64, which wraps to 0.
    const int d = (nDir64 + nStep / 2) / nStep * nStep % 64;
    int nOrderDir = 0, nOrderFrame = 0;
    // The frames have to be advanced before any picture is made, because AddPicture copies the
    // sprite's current frame.
    AdvanceFrames(d, nActionFrames, nActionFrame, &nOrderDir, &nOrderFrame);

    // 4. The action's sound while its first quarter runs.
    if (nActionFrame < nActionFrames / 4)
        PlayActionSound();

    // 5. and 6. The groups, back to front.
    int n = 0;
    // The shadow and the foot effects lie at height 0, on the ground, while the body groups use
    // the figure's own height.
    if (bWithShadow && !IsFullBodyArmor())
        n += AddPicture(&m_Work[n], m_Shadow, 0, RENDER_STYLE_ALPHA, kOpaque);
    n = AddStateEffects(n, STATE_EFFECT_FOOT, 0);
    DrawGroup(n);

    // Instant slot 2 belongs behind the parts; slots 0 and 1 are drawn in front of them further
    // down.
    n = AddBodyEffects(0, true);
    n += AddPicture(&m_Work[n], m_Instant[2].Spr, m_nZpos, RENDER_STYLE_ALPHA, kOpaque);
    DrawGroup(n);

    n = AddParts(nOrderDir, nOrderFrame, info);
    DrawGroup(n);
    // Must come before the next group is built, since it copies the parts out of m_Work.
    StoreTrail(n);

    n = AddBodyEffects(0, false);
    for (int i = 0; i < 2; ++i)
        n += AddPicture(&m_Work[n], m_Instant[i].Spr, m_nZpos, kInstantStyle, kOpaque);
    DrawGroup(n);

    // A rider with head text gets 68 + 12 = 80. A feature figure always starts from 30, so with
    // the feature lift it gets 50, riding or not.
    int nLift = m_bRideHorse && !info.bFeature ? kRidingHeadLift : kHeadLift;
    nLift += (info.bHeadText ? kHeadTextLift : 0) + (info.bFeature ? kFeatureLift : 0);
    DrawGroup(AddStateEffects(0, STATE_EFFECT_HEAD, m_nZpos + nLift));

    // A one-shot effect ends once its cycle has run.
    for (Instant& instant : m_Instant)
        if (!instant.bLoop && instant.Spr.HasSprite() &&
            static_cast<std::uint32_t>(g_SubWorldSet.GetGameTime()) - instant.Spr.m_dwTimer >= instant.Spr.m_dwInterval)
            instant.Spr.Reset();

    // 7. Afterimages, in periods of three draws.
    if (m_nTrailDraws % kTrailPeriod == kTrailPeriod - 1 && m_bTrailActive)
        FadeTrail();
    // Counted last, because storing and fading read the same number within one draw: snapshots are
    // taken at counts 0, 3, 6 and faded at 2, 5, 8.
    ++m_nTrailDraws;
}

// Every shown part and the shadow in the direction, by the action's frame or by time; the effects
// by time. The first part drawn gives the direction and frame of the drawing order.
void KNpcRes::AdvanceFrames(int nDir64, int nActionFrames, int nActionFrame, int* pnOrderDir, int* pnOrderFrame)
{
    bool bFirst = true;
    for (int nPart = 0; nPart < NPC_RES_PARTS; ++nPart)
    {
        if (!PartShown(nPart))
            continue;
        KSprControl& spr = m_Part[nPart];
        SetPartFrame(spr, nDir64, nActionFrames, nActionFrame);
        // Frame 32 in direction 3 with 10 frames each is passed on as direction 3, frame 2. If no
        // part is shown, the caller's zeros remain.
        if (bFirst)
        {
            bFirst = false;
            *pnOrderDir = spr.m_nCurDir;
            *pnOrderFrame = spr.m_nCurFrame - spr.m_nCurDir * spr.GetFramesPerDir();
        }
    }
    if (Usable(m_Shadow))
        SetPartFrame(m_Shadow, nDir64, nActionFrames, nActionFrame);
    for (KSprControl& spr : m_HorseEffect)
        if (Usable(spr))
        {
            spr.SetDir64(nDir64);
            spr.NextFrameByTime(true);
        }
    // An effect that plays once keeps its slot after its cycle, until SetStateEffects no longer
    // finds its id in the list.
    for (StateEffect& effect : m_StateEffect)
        if (effect.nId)
            effect.Spr.NextFrameByTime(!effect.bPlayOnce);
    for (Instant& instant : m_Instant)
        if (instant.Spr.HasSprite())
            instant.Spr.NextFrameByTime(instant.bLoop != 0);
}

int KNpcRes::AddStateEffects(int n, int nPosition, int z)
{
    // The slots of a position lie together: with six slots each, position 1 has 6 to 11.
    const int nFirst = nPosition * NPC_STATE_EFFECT_SLOTS;
    for (int i = nFirst; i < nFirst + NPC_STATE_EFFECT_SLOTS; ++i)
        n += AddPicture(&m_Work[n], m_StateEffect[i].Spr, z, RENDER_STYLE_ALPHA, kOpaque);
    return n;
}

// The body effects whose frame lies in their range are drawn behind the body, the others before.
int KNpcRes::AddBodyEffects(int n, bool bBehind)
{
    const int nFirst = STATE_EFFECT_BODY * NPC_STATE_EFFECT_SLOTS;
    for (int i = nFirst; i < nFirst + NPC_STATE_EFFECT_SLOTS; ++i)
    {
        const StateEffect& effect = m_StateEffect[i];
        const int nFrame = effect.Spr.m_nCurFrame;
        // The range is half open: 0 to 4 puts frames 0 to 3 behind the body and the rest before
        // it. Draw calls this once for each side with unchanged frames, so an effect appears
        // exactly once.
        if ((nFrame >= effect.nRangeStart && nFrame < effect.nRangeEnd) == bBehind)
            n += AddPicture(&m_Work[n], effect.Spr, m_nZpos, RENDER_STYLE_ALPHA, kOpaque);
    }
    return n;
}

// The parts in drawing order, each weapon with its effect and each horse part with its own.
int KNpcRes::AddParts(int nOrderDir, int nOrderFrame, const KNpcResDrawInfo& info)
{
    int anOrder[NPC_RES_PARTS];
    // The order depends on direction and frame, so a weapon can pass from behind the body to its
    // front within one action.
    m_pNode->GetRenderOrder(m_nActionIndex, nOrderDir, nOrderFrame, anOrder, NPC_RES_PARTS);
    std::uint8_t uStyle = RENDER_STYLE_ALPHA;
    // The alpha sits in the top byte: a half hidden figure gets 0x80FFFFFF, others 0xFFFFFFFF.
    std::uint32_t uColour = (info.bHideState ? kHalfAlpha : 0xFFu) << 24 | kWhite;
    // The index counts from 1, with 0 for no tint. A tint replaces the whole colour, including the
    // half alpha set above.
    if (m_nColorIndex > 0 && m_nColorIndex <= g_AdjustColorCount && g_AdjustColorList)
    {
        uStyle = RENDER_STYLE_BLEND;
        uColour = g_AdjustColorList[m_nColorIndex - 1];
    }
    int n = 0;
    for (int nPart : anOrder)
    {
        if (nPart < 0 || nPart >= NPC_RES_PARTS || nPart == NPC_PART_LEFT_EFFECT || nPart == NPC_PART_RIGHT_EFFECT ||
            !PartShown(nPart))
            continue;
        n += AddPicture(&m_Work[n], m_Part[nPart], m_nZpos, uStyle, uColour);
        // Weapon effects are drawn right on top of their weapon. That is why the loop skips them
        // where the order names them; otherwise they would appear twice.
        const int nEffect = nPart == NPC_PART_WEAPON ? NPC_PART_LEFT_EFFECT : nPart == NPC_PART_WEAPON + 1 ? NPC_PART_RIGHT_EFFECT : -1;
        if (nEffect >= 0 && PartShown(nEffect))
        {
            // An effect with a colour of its own is blended with it; a value of 0 means none.
            // Neither the figure's tint nor its half alpha reaches the effect.
            const std::uint32_t uOwn = static_cast<std::uint32_t>(m_Part[nEffect].m_nValue);
            n += AddPicture(&m_Work[n], m_Part[nEffect], m_nZpos, uOwn ? RENDER_STYLE_BLEND : RENDER_STYLE_COPY,
                            uOwn ? uOwn : kOpaque);
        }
        if (IsHorse(nPart))
            n += AddPicture(&m_Work[n], m_HorseEffect[nPart - NPC_PART_HORSE], m_nZpos, RENDER_STYLE_ALPHA, kOpaque);
    }
    return n;
}

// The parts just drawn are kept for a rush; at the start of a period, with the flag set, they
// become the next snapshot.
void KNpcRes::StoreTrail(int nParts)
{
    // The count includes weapon and horse effects and can exceed the store, so it is cut; the
    // pictures dropped are those drawn last.
    m_LastParts.nCount = nParts < NPC_RES_PARTS ? nParts : NPC_RES_PARTS;
    memcpy(m_LastParts.Picture, m_Work, m_LastParts.nCount * sizeof(KDrawPicture));
    if (m_nTrailDraws % kTrailPeriod == 0 && m_bTrail && nParts > 0)
        StoreSnapshot(m_LastParts.Picture, m_LastParts.nCount, kTrailFade);
}

// Writes into a ring: when it is full the oldest snapshot is overwritten. The count must not
// exceed NPC_RES_PARTS, which StoreTrail ensures for m_LastParts.
void KNpcRes::StoreSnapshot(const KDrawPicture* pPictures, int nCount, int nFade)
{
    Snapshot& snapshot = m_Trail[m_nTrailWrite];
    snapshot.nCount = nCount;
    memcpy(snapshot.Picture, pPictures, nCount * sizeof(KDrawPicture));
    snapshot.nFade = nFade;
    m_nTrailWrite = (m_nTrailWrite + 1) % NPC_TRAIL_SNAPSHOTS;
    m_bTrailActive = 1;
}

// One image every 50 units of the rush, at most eight, the oldest the faintest; more images than
// the store holds take the places of the oldest.
void KNpcRes::AddRushTrail(int nDistance, int nDir64)
{
    // The images are copies of the parts last drawn, so a figure that Draw has not yet drawn
    // leaves no trail.
    if (nDistance <= 0 || nDir64 < 0 || nDir64 > 63 || m_LastParts.nCount <= 0)
        return;
    int nImages = nDistance / kRushImageDistance + 1;
    if (nImages > kMaxRushImages)
        nImages = kMaxRushImages;
    for (int k = 0; k < nImages; ++k)
    {
        Snapshot image = m_LastParts;
        // A rush of 120 makes 120 / 50 + 1 = 3 images, set back by 120, 80 and 40, with fades 128,
        // 136 and 144. The farthest is stored first, so it is also the first to be overwritten.
        const int nBack = nDistance * (nImages - k) / nImages;
        for (int i = 0; i < image.nCount; ++i)
        {
            // The direction tables are scaled by 1024, hence the division. Only the copy is moved;
            // m_LastParts stays where it was drawn.
            image.Picture[i].x -= g_DirX[nDir64] * nBack / 1024;
            image.Picture[i].y -= g_DirY[nDir64] * nBack / 1024;
        }
        StoreSnapshot(image.Picture, image.nCount, kTrailFade + kTrailFadeStep * k);
    }
}

void KNpcRes::FadeTrail()
{
    bool bAny = false;
    for (Snapshot& snapshot : m_Trail)
    {
        // Each call takes 8 off, and a result below 9 becomes 0: 24 goes to 16, and 16 goes
        // straight to 0. A snapshot that starts at 128 is gone at the fifteenth call.
        snapshot.nFade = snapshot.nFade - kTrailFadeStep < kTrailFadeStep + 1 ? 0 : snapshot.nFade - kTrailFadeStep;
        bAny = bAny || snapshot.nFade > 0;
    }
    // Once every snapshot has faded out, Draw stops fading and DrawTrail returns at once until a
    // new one is stored.
    m_bTrailActive = bAny;
}

// The number is a place in the ring, not an age; after the ring has wrapped, place 0 may hold a
// newer image than place 1.
void KNpcRes::DrawTrail(int nSnapshot)
{
    if (nSnapshot < 0 || nSnapshot >= NPC_TRAIL_SNAPSHOTS || !m_bTrailActive || !g_pRepresent)
        return;
    Snapshot& snapshot = m_Trail[nSnapshot];
    if (snapshot.nFade <= 0 || snapshot.nCount <= 0)
        return;
    for (int i = 0; i < snapshot.nCount; ++i)
    {
        snapshot.Picture[i].renderStyle = RENDER_STYLE_ALPHA;
        // The fade is used as alpha over plain white, so 128 gives 0x80FFFFFF and a tint the parts
        // were drawn with is lost in the afterimage.
        snapshot.Picture[i].colour = static_cast<std::uint32_t>(snapshot.nFade) << 24 | kWhite;
    }
    g_pRepresent->DrawPrimitives(snapshot.nCount, snapshot.Picture, DRAW_GENRE_PICTURE, false);
}

// Draws the parts of the last Draw again. The style is changed in m_Work and not in m_LastParts,
// so a rush trail made later is not brightened.
void KNpcRes::DrawPartsHighlighted()
{
    if (m_LastParts.nCount <= 0 || !g_pRepresent)
        return;
    memcpy(m_Work, m_LastParts.Picture, m_LastParts.nCount * sizeof(KDrawPicture));
    for (int i = 0; i < m_LastParts.nCount; ++i)
        m_Work[i].renderStyle = kHighlightStyle;
    DrawGroup(m_LastParts.nCount);
}

// The returned height is raised by 10 even when nothing is drawn, so what the caller stacks above
// does not jump as the state comes and goes.
int KNpcRes::DrawSpecialState(int nHeight)
{
    if (Usable(m_SpecialSpr) && g_pRepresent)
    {
        // AdvanceFrames does not touch this sprite, so it is advanced here, once for each call.
        m_SpecialSpr.NextFrameByTime(true);
        if (AddPicture(&m_Work[0], m_SpecialSpr, nHeight + kSpecialStateLift, RENDER_STYLE_ALPHA, kOpaque))
            DrawGroup(1);
    }
    return nHeight + kSpecialStateLift;
}

// Finds the wave for the current resource action. An action without a sound clears the name too,
// which makes StopSound do nothing.
void KNpcRes::LoadActionSound()
{
    const char* pszFile = m_pNode ? m_pNode->GetActionSound(m_nActionIndex) : "";
    if (!pszFile[0])
    {
        m_szSoundName[0] = 0;
        m_pSoundNode = nullptr;
        m_pWave = nullptr;
        return;
    }
    g_StrCpyLen(m_szSoundName, pszFile, sizeof(m_szSoundName));
    // The cache may have handed the node's sound on since: the node is asked again every time.
    m_pSoundNode = g_SoundCache.GetNode(m_szSoundName, m_pSoundNode);
    m_pWave = m_pSoundNode ? static_cast<KWavSound*>(m_pSoundNode->m_lpData) : nullptr;
}

// Panned by the figure's distance across the view's focus, quieter with its distance from it.
void KNpcRes::PlayActionSound()
{
    LoadActionSound();
    // Draw calls this on every draw of the action's first quarter, so a sound still playing must
    // not be started again.
    if (!m_pWave || m_pWave->IsPlaying())
        return;
    int nFocusX = 0, nFocusY = 0, nFocusZ = 0;
    g_ScenePlace.GetFocusPosition(&nFocusX, &nFocusY, &nFocusZ);
    const int dx = m_nXpos - nFocusX;
    const int dy = m_nYpos - nFocusY;
    // At the focus with the option at 100 this gives 0. At distances 300 and 200 it gives 9500 -
    // 10000 = -500, and with the option at 50, 4750 - 10000 = -5250.
    const int nVolume = (10000 - abs(dx) - abs(dy)) * g_Option.GetSoundVolume() / 100 - 10000;
    m_pWave->Play(dx * 5, nVolume, 0);
}

void KNpcRes::StopSound()
{
    if (!m_szSoundName[0])
        return;
    // The node is looked up again by name for the same reason as in LoadActionSound: the old
    // pointer may by now stand for another sound.
    m_pSoundNode = g_SoundCache.GetNode(m_szSoundName, m_pSoundNode);
    m_pWave = m_pSoundNode ? static_cast<KWavSound*>(m_pSoundNode->m_lpData) : nullptr;
    if (m_pWave)
        m_pWave->Stop();
}

bool KNpcRes::GetFirstPartSpr(int nAction, char* pszOut, int nSize) const
{
    // Emptied first, so the caller has a valid empty string even when the result is false.
    if (nSize > 0)
        pszOut[0] = 0;
    const KNpcResSprite* pSprite = m_pNode ? m_pNode->FirstPartSprite(nAction, false) : nullptr;
    if (!pSprite)
        return false;
    g_StrCpyLen(pszOut, pSprite->szFile, nSize);
    return true;
}

// Collects the different sprite files of one equipment kind for the current action and returns
// their number, at most four. Kinds not listed in the switch, and equipment not worn, give 0.
int KNpcRes::GetPartSprFiles(int nKind, char aszOut[4][NPC_PART_NAME_OUT]) const
{
    int nFirst = -1, nVariant = -1;
    bool bEffect = false;
    switch (nKind)
    {
    case 0: nFirst = NPC_PART_WEAPON; nVariant = m_nWeaponType; break;
    case 1: nFirst = NPC_PART_HELM; nVariant = m_nHelmType; break;
    case 2: nFirst = NPC_PART_ARMOR; nVariant = m_nArmorType; break;
    // The horse type is kept while the figure is on foot, so riding has to be asked separately.
    case 3: nFirst = NPC_PART_HORSE; nVariant = m_bRideHorse ? m_nHorseType : -1; break;
    case 4: nFirst = NPC_PART_FIFTH; nVariant = m_nFifthType - 1; break;
    case 7:
        nFirst = NPC_PART_HORSE;
        nVariant = m_bRideHorse ? HorseEffectVariant() : -1;
        bEffect = true;
        // For effects variant 0 means none, while for the other kinds it is a real variant, so it
        // is turned into -1 for the test below.
        if (nVariant == 0)
            nVariant = -1;
        break;
    default: break;
    }
    if (!m_pNode || nFirst < 0 || nVariant < 0)
        return 0;
    // The effect sprites are those of parts 12..14.
    const int nLast = bEffect ? nFirst + 3 : nFirst + 4;
    int nCount = 0;
    for (int nPart = nFirst; nPart < nLast; ++nPart)
    {
        const char* pszFile = m_pNode->GetSprFile(nPart, m_nActionIndex, nVariant, bEffect);
        bool bSeen = !pszFile[0];
        // Several parts may name one file, so a name already in the list is skipped, whatever its
        // case.
        for (int i = 0; i < nCount && !bSeen; ++i)
            bSeen = _stricmp(aszOut[i], pszFile) == 0;
        if (!bSeen)
            g_StrCpyLen(aszOut[nCount++], pszFile, NPC_PART_NAME_OUT);
    }
    return nCount;
}

// Poses the figure by the caller's clock, without the sprites' own timers. It works on the same
// sprites and the same m_Work as Draw, so it must not run in the middle of building a group. False
// means nothing was drawn.
bool KNpcRes::PaintToUi(const KUiAvatarPaint* pAvatar)
{
    if (!pAvatar || !m_pNode || !g_pRepresent || pAvatar->nDirection < 0 || pAvatar->nDirection > 63)
        return false;
    const int nStep = DirectionStep();
    const int d = (pAvatar->nDirection + nStep / 2) / nStep * nStep % 64;
    const unsigned uTime = static_cast<unsigned>(pAvatar->nTime);

    int nOrderDir = 0, nOrderFrame = 0;
    bool bFirst = true;
    for (int nPart = 0; nPart < NPC_RES_PARTS; ++nPart)
    {
        KSprControl& spr = m_Part[nPart];
        int nDirs = spr.m_nTotalDir;
        // Such a sheet is read as 8 directions of 112 / 8 = 14 frames. Only the local count
        // changes; the sprite itself still says one direction.
        if (IsHorse(nPart) && spr.m_nTotalFrame == kHorseFrames && nDirs == 1)
            nDirs = 8;
        if (!PartShown(nPart))
            continue;
        FrameAtTime(spr, nDirs, d, uTime);
        if (bFirst)
        {
            bFirst = false;
            nOrderDir = spr.m_nCurDir;
            // The local count is used here as well: in a sheet of 14 frames a direction, frame 31
            // in direction 2 is frame 31 - 28 = 3 for the drawing order.
            nOrderFrame = spr.m_nCurFrame - spr.m_nCurDir * (spr.m_nTotalFrame / nDirs);
        }
    }
    for (KSprControl& spr : m_HorseEffect)
        if (Usable(spr))
            FrameAtTime(spr, spr.m_nTotalDir, d, uTime);

    KSprControl foot, head;
    // m_pList is set in every place that sets the node, so the node test at the top covers it too.
    AvatarEffect(foot, pAvatar->nFootOverride, pAvatar->szFootEffect, m_pList->StateEffects());
    AvatarEffect(head, pAvatar->nHeadOverride, pAvatar->szHeadEffect, m_pList->StateEffects());
    for (KSprControl* pSpr : {&foot, &head})
        if (Usable(*pSpr))
            FrameAtTime(*pSpr, pSpr->m_nTotalDir, d, uTime);

    int anOrder[NPC_RES_PARTS];
    m_pNode->GetRenderOrder(m_nActionIndex, nOrderDir, nOrderFrame, anOrder, NPC_RES_PARTS);
    // The foot effect goes in first, so it lies beneath all parts; the head effect is added last
    // and lies on top.
    int n = AddPicture(&m_Work[0], foot, 0, RENDER_STYLE_ALPHA, kOpaque);
    for (int nPart : anOrder)
    {
        if (nPart < 0 || nPart >= NPC_RES_PARTS || nPart == NPC_PART_LEFT_EFFECT || nPart == NPC_PART_RIGHT_EFFECT ||
            !PartShown(nPart))
            continue;
        n += AddPicture(&m_Work[n], m_Part[nPart], 0, RENDER_STYLE_ALPHA, kOpaque);
        const int nEffect = nPart == NPC_PART_WEAPON ? NPC_PART_LEFT_EFFECT : nPart == NPC_PART_WEAPON + 1 ? NPC_PART_RIGHT_EFFECT : -1;
        if (nEffect >= 0 && PartShown(nEffect))
            n += AddPicture(&m_Work[n], m_Part[nEffect], 0, RENDER_STYLE_ALPHA, kOpaque);
        // Only the first three horse parts bring their effect here, the same three that
        // GetPartSprFiles lists.
        if (nPart >= NPC_PART_HORSE && nPart < NPC_PART_HORSE + 3)
            n += AddPicture(&m_Work[n], m_HorseEffect[nPart - NPC_PART_HORSE], 0, RENDER_STYLE_ALPHA, kOpaque);
    }
    // Marks where the head effect would stand, so that it alone is lifted below. Without a head
    // sprite no picture has this index.
    const int nHead = n;
    n += AddPicture(&m_Work[n], head, 0, RENDER_STYLE_ALPHA, kOpaque);
    if (!n)
        return false;

    // Screen points: a height lifts a sprite by 887 / 1024 of it.
    for (int i = 0; i < n; ++i)
    {
        const int nLift = i < nHead ? 0 : m_bRideHorse ? kAvatarRidingHeadLift : kAvatarHeadLift;
        m_Work[i].x = pAvatar->nX;
        // The lift comes to 30 * 887 / 1024 = 25 points on foot and 68 * 887 / 1024 = 58 on a
        // horse, upward because y grows down the screen.
        m_Work[i].y = pAvatar->nY - nLift * 887 / 1024;
        m_Work[i].z = 0;
    }
    const int* pRect = pAvatar->nRect;
    // An empty or reversed rectangle means no centring, and the figure stays at the given point.
    if (pRect[2] > pRect[0] && pRect[3] > pRect[1])
    {
        bool bBox = false;
        int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
        for (int i = 0; i < n; ++i)
        {
            KImageInfo info;
            int anOffset[2], anSize[2];
            // A picture without image information does not count toward the box, yet it is still
            // shifted and drawn with the others.
            if (!SpriteInfo(m_Work[i].name, info) ||
                !g_pRepresent->GetImageFrameInfo(m_Work[i].name, m_Work[i].frame, anOffset, anSize, IMAGE_TYPE_SPRITE))
                continue;
            int nCentreX = info.centreX, nCentreY = info.centreY;
            if (!nCentreX && !nCentreY && info.width >= kWideSprite)
                nCentreX = kWideCentreX, nCentreY = kWideCentreY;
            const int x0 = m_Work[i].x - nCentreX + anOffset[0], y0 = m_Work[i].y - nCentreY + anOffset[1];
            const int x1 = x0 + anSize[0], y1 = y0 + anSize[1];
            // Until the first picture is measured the box holds only zeros, so bBox keeps the
            // screen's corner from being taken into it.
            nLeft = bBox && nLeft < x0 ? nLeft : x0;
            nTop = bBox && nTop < y0 ? nTop : y0;
            nRight = bBox && nRight > x1 ? nRight : x1;
            nBottom = bBox && nBottom > y1 ? nBottom : y1;
            bBox = true;
        }
        if (bBox)
        {
            // A box from 141 to 221 has its middle at 181; in a rectangle from 0 to 200 the shift
            // is 100 - 181 = -81. All pictures move by the same amount, so the parts stay in place
            // relative to each other.
            const int dx = (pRect[0] + pRect[2]) / 2 - (nLeft + nRight) / 2;
            const int dy = (pRect[1] + pRect[3]) / 2 - (nTop + nBottom) / 2;
            for (int i = 0; i < n; ++i)
            {
                m_Work[i].x += dx;
                m_Work[i].y += dy;
            }
        }
    }
    // The last argument differs from the one in DrawGroup because these positions are already
    // screen points and not places in the scene.
    g_pRepresent->DrawPrimitives(n, m_Work, DRAW_GENRE_PICTURE, true);
    return true;
}
