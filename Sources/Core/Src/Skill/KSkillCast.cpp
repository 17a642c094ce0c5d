// Whether an NPC may cast a skill, and the cast itself.
#include <cstdint>
#include <cstdio>

#include "Start/CoreGlobals.h"
#include "Start/CoreSettings.h"
#include "Missile/KMissle.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Player/KPlayer.h"
#include "KSkill.h"
#include "KSkillManager.h"
#include "Tcvn3Text.h"

namespace
{
// The first %s takes the weapon name from the settings, the second the skill name; ShowWeaponLimit
// passes them in that order, so a reworded text must keep it.
constexpr KTcvn3Text kWeaponLimit(u8"[ %s ] mới có thể thi triển\nchiêu thức <color=yellow>[ %s ]<color>");
constexpr KTcvn3Text kNotOnHorse(u8"Không thể sử dụng kỹ năng này khi cưỡi ngựa");
constexpr KTcvn3Text kOnlyOnHorse(u8"Kỹ năng chỉ có thể dùng khi trên ngựa");
constexpr KTcvn3Text kTooFar(
    u8"Bạn đứng cách tiêu điểm quá xa, trước mắt sử dụng võ công này sẽ không đủ hiệu nghiệm");

// The launcher kind tells which array a launcher index belongs to: Npc for LAUNCHER_NPC, Missle
// for LAUNCHER_MISSLE. The same number means different objects under the two kinds, so both must
// travel together.
enum
{
    LAUNCHER_NPC = 0,
    LAUNCHER_MISSLE = 2,
    FORM_AT_POINT = 6,   // the missiles start at the aimed point, so it must be within reach
};

// How deep start skills are cast inside one another; a start skill that leads back to a skill of
// the chain would otherwise cast for ever.
int s_nStartEventDepth = 0;

// Index 0 fails although the array has such a slot, so 0 can stand for "no NPC" in the calls
// below.
bool IsTargetNpc(int nIndex)
{
    return nIndex >= 1 && nIndex < MAX_NPC;
}

// The weapon in the local player's hand as the equipment limits count it: -1 bare hands, the
// particular type of a melee weapon, the particular type + 100 of a ranged one.
int WeaponInHand()
{
    const KItemList& items = Player[CLIENT_PLAYER_INDEX].m_ItemList;
    const int nType = items.GetWeaponType();
    if (nType < 0)
        return -1;
    // With particular type 3, a weapon of type 1 gives 103 and one of type 0 gives 3, so the two
    // never match the same limit.
    return items.GetWeaponParticular() + (nType == 1 ? 100 : 0);
}

void ShowWeaponLimit(int nLimit, const char* pszSkillName)
{
    char szKey[16];
    // The bare-hands limit of -1 is stored in the settings under the key F1; other limits use
    // their own number as the key.
    if (nLimit == -1)
        std::snprintf(szKey, sizeof szKey, "F1");
    else
        std::snprintf(szKey, sizeof szKey, "%d", nLimit);
    char szName[64];
    g_GameSetting.GetString("WeaponLimit", szKey, "N/A", szName, sizeof szName);
    char szText[256];
    std::snprintf(szText, sizeof szText, kWeaponLimit.c_str(), szName, pszSkillName);
    g_ShowSystemMessage(szText);
}
}

// When *pnParam1 is -1, *pnParam2 is an NPC index; otherwise the two are a map point. A
// self-target skill aimed at a point is turned into a cast on the caster by rewriting both, so the
// caller must go on with the changed values.
int KSkill::CanCast(int nNpc, int* pnParam1, int* pnParam2)
{
    if (!IsTargetNpc(nNpc) || !pnParam1 || !pnParam2)
        return 0;
    // 1. The target.
    if (m_bTargetSelf && *pnParam1 != -1)
    {
        *pnParam1 = -1;
        *pnParam2 = nNpc;
    }
    else if (*pnParam1 != -1)
    {
        // A skill that needs a target refuses a map point, unless the self-target case above has
        // already replaced the point.
        if (m_bTargetOnly)
            return 0;
    }
    else
    {
        if (!IsTargetNpc(*pnParam2))
            return 0;
        const int nRelation = NpcSet.GetRelation(nNpc, *pnParam2);
        // The relation is a set of bits, and one bit that the skill permits is enough.
        if (!((m_bTargetEnemy && (nRelation & NPC_RELATION_ENEMY)) ||
              (m_bTargetAlly && (nRelation & NPC_RELATION_ALLY)) ||
              (m_bTargetSelf && (nRelation & NPC_RELATION_SELF))))
            return 0;
    }
    // 2. Only the local player's own casts are checked further here.
    const KNpc& npc = Npc[nNpc];
    // Casts of other NPCs pass here with only the target checked, so the system messages below
    // appear for the local player alone.
    if (!npc.IsLocalPlayer())
        return 1;
    // 3. The weapon.
    if (m_nEquiptLimited != NO_EQUIP_LIMIT && WeaponInHand() != m_nEquiptLimited)
    {
        ShowWeaponLimit(m_nEquiptLimited, m_szName);
        return 0;
    }
    // 4. An NPC target.
    if (*pnParam1 == -1 && !IsTargetNpc(*pnParam2))
        return 0;
    // 5. The horse.
    if (m_nHorseLimited == 1 && npc.m_bRideHorse)
    {
        g_ShowSystemMessage(kNotOnHorse.c_str());
        return 0;
    }
    // Limit 1 forbids riding and limit 2 demands it; other values leave the horse out of the
    // decision.
    if (m_nHorseLimited == 2 && !npc.m_bRideHorse)
    {
        g_ShowSystemMessage(kOnlyOnHorse.c_str());
        return 0;
    }
    // 6. The reach of a point cast whose missiles start at the point.
    if ((m_bTargetEnemy || m_bTargetAlly) && *pnParam1 != -1 && m_eMisslesForm == FORM_AT_POINT)
    {
        int nX, nY;
        npc.GetMapPos(&nX, &nY);
        // Squares are compared in 64 bits, because an offset of 50000 already squares to
        // 2500000000, beyond an int. With a radius of 100, an offset of 60 and 80 gives 10000
        // against 10000 and is still in reach.
        const std::int64_t dx = *pnParam1 - nX, dy = *pnParam2 - nY;
        const std::int64_t r = m_nAttackRadius;
        if (dx * dx + dy * dy > r * r)
        {
            g_ShowSystemMessage(kTooFar.c_str());
            return 0;
        }
    }
    return 1;
}

// Expects a launcher index that is not negative; Cast tests that before calling. A missile counts
// only while its slot holds its own index.
bool KSkill::TargetInLauncherWorld(int nLauncher, int nParam1, int nParam2, int nLauncherKind) const
{
    int nSubWorld;
    if (nLauncherKind == LAUNCHER_NPC && nLauncher < MAX_NPC)
        nSubWorld = Npc[nLauncher].m_nSubWorldIndex;
    else if (nLauncherKind == LAUNCHER_MISSLE && nLauncher < MAX_MISSLE && Missle[nLauncher].m_nIndex == nLauncher)
        nSubWorld = Missle[nLauncher].m_nSubWorldId;
    else
        return false;
    // A map point carries no world of its own, so a valid launcher is enough.
    if (nParam1 != -1)
        return true;
    return nParam2 >= 0 && nParam2 < MAX_NPC && Npc[nParam2].m_nIndex > 0 && Npc[nParam2].m_nSubWorldIndex == nSubWorld;
}

// Returns 0 when the launcher or target is refused or the start skill can't be found, otherwise 1,
// also for a style that does nothing here itself. A point with both coordinates negative is
// refused too.
int KSkill::Cast(int nLauncher, int nParam1, int nParam2, int nDelay, int nLauncherKind, int bApplyState,
                 int bStartEvent)
{
    // 1, 2.
    if (nLauncher < 0 || !TargetInLauncherWorld(nLauncher, nParam1, nParam2, nLauncherKind))
        return 0;
    // 3.
    if (nParam1 < 0 && nParam2 < 0)
        return 0;
    if (nDelay < 0)
        nDelay = 0;
    // 4.
    if (m_nStyle == 0)
    {
        // An installed hook takes the place of CastMissles; the two never both run for one cast.
        if (g_SkillCastHooks.pfnCastMissles)
            g_SkillCastHooks.pfnCastMissles(this, nLauncher, nParam1, nParam2, nDelay, nLauncherKind);
        else
            CastMissles(nLauncher, nParam1, nParam2, nDelay, nLauncherKind, 0);
    }
    else if (m_nStyle == 3)
    {
        // Without a hook, or with an empty state list, no state is applied, yet the cast goes on
        // to the start event and can still return 1.
        if (bApplyState && m_StateAttribs.nCount > 0 && g_SkillCastHooks.pfnAddState)
            g_SkillCastHooks.pfnAddState(nLauncher, m_nId, m_nLevel, m_StateAttribs.Attrib, m_StateAttribs.nCount,
                                         -1, 0, bApplyState);
    }
    // 5.
    if (bStartEvent && m_bStartEvent && m_nStartSkillId > 0 && m_nEventSkillLevel > 0)
        return CastStartEvent(nLauncher, nParam1, nParam2, nDelay, nLauncherKind, bApplyState);
    return 1;
}

// The result of the start skill's own Cast is not passed on: once the skill is found, the caller
// gets 1.
int KSkill::CastStartEvent(int nLauncher, int nParam1, int nParam2, int nDelay, int nLauncherKind, int bApplyState)
{
    KSkill* pStart = g_SkillManager.GetCachedSkill(m_nStartSkillId, m_nEventSkillLevel);
    if (!pStart)
        return 0;
    if (s_nStartEventDepth >= MAX_START_EVENT_DEPTH)
    {
        std::printf("[Error!] Skill %d: start skill %d cast %d deep, the chain stops here\n", m_nId, m_nStartSkillId,
                    s_nStartEventDepth);
        std::fflush(stdout);
        return 1;
    }
    // The counter goes up and down around the nested Cast, so it must be lowered on every way out.
    // The nested call has start events switched on, which is how a chain grows until the limit
    // stops it.
    ++s_nStartEventDepth;
    pStart->Cast(nLauncher, nParam1, nParam2, nDelay, nLauncherKind, bApplyState, 1);
    --s_nStartEventDepth;
    return 1;
}

int KSkill::CastFlyEvent(int nMissle)
{
    return CastMissleEvent(nMissle, m_bFlyingEvent, m_nFlySkillId, 0, false);
}

int KSkill::CastCollideEvent(int nMissle, int nNpc)
{
    return CastMissleEvent(nMissle, m_bCollideEvent, m_nCollideSkillId, nNpc, true);
}

int KSkill::CastVanishedEvent(int nMissle)
{
    return CastMissleEvent(nMissle, m_bVanishedEvent, m_nVanishedSkillId, 0, false);
}

// Shared by the fly, collide and vanish events. This skill supplies the event skill's level, and
// CastMissles is called directly, so the event skill's own start event does not run from here.
int KSkill::CastMissleEvent(int nMissle, int bEvent, int nEventSkillId, int nNpc, bool bCollide)
{
    // 1. The missile and the NPC that launched it, still where the missile is.
    if (nMissle < 1 || nMissle >= MAX_MISSLE || Missle[nMissle].m_nIndex != nMissle)
        return 0;
    const KMissle& missle = Missle[nMissle];
    const int nLauncher = missle.m_nLauncher;
    if (!IsTargetNpc(nLauncher))
        return 0;
    const KNpc& launcher = Npc[nLauncher];
    // An NPC slot can be reused while the missile flies; comparing the server id keeps the event
    // from being credited to a newcomer in the launcher's slot.
    if (launcher.m_nIndex <= 0 || launcher.m_dwServerId != missle.m_dwLauncherId ||
        launcher.m_nSubWorldIndex != missle.m_nSubWorldId || launcher.m_RegionIndex < 0)
        return 0;
    // 2.
    if (!bEvent || nEventSkillId <= 0 || m_nEventSkillLevel <= 0)
        return 0;
    KSkill* pEvent = g_SkillManager.GetCachedSkill(nEventSkillId, m_nEventSkillLevel);
    if (!pEvent || pEvent->m_nStyle != 0)
        return 0;
    // 3.
    const int nExtra = bCollide ? nNpc : 0;
    int x, y;
    // Without m_bByMissle the event skill starts from the launcher and is aimed at the launcher's
    // own position. Otherwise the missile is the launcher, aimed at the struck NPC or, without
    // one, at the missile's place.
    if (!m_bByMissle)
    {
        launcher.GetMapPos(&x, &y);
        return pEvent->CastMissles(nLauncher, x, y, 0, LAUNCHER_NPC, nExtra);
    }
    if (bCollide && IsTargetNpc(nNpc))
        Npc[nNpc].GetMapPos(&x, &y);
    else
        missle.GetMapPos(&x, &y);
    return pEvent->CastMissles(nMissle, x, y, 0, LAUNCHER_MISSLE, nExtra);
}
