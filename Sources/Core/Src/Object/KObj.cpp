/*
 * Runs, draws and sounds the objects that lie in the world, all held in the static array Object.
 * Activate is the per-frame step: it updates the object's place in the scene, then animates,
 * counts down life or plays sound according to the kind. Paint and PaintHighlight share
 * FillPicture, and the play methods get their wave from Sound and set it by the distance to the
 * local player. Remove does not free the record but posts a world message. A free slot has
 * m_nIndex 0, which Activate and FillPicture check.
 */
#include "KObj.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Start/CoreDisplayOptions.h"
#include "Start/CoreGlobals.h"
#include "CoreOperations.h"
#include "Start/CoreSoundCache.h"
#include "FileNameId.h"
#include "Npc/KNpc.h"
#include "Start/KOption.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "KWavSound.h"
#include "Random.h"
#include "Scene/KScenePlaceC.h"
#include "StringFunctions.h"
#include "Tcvn3Text.h"

KObj Object[MAX_OBJECT];

namespace
{
const std::uint32_t kWhite = 0xFFFFFF;
const std::uint32_t kOpaque = 0xFF000000;
const std::uint32_t kHighlight = 0xFFFFFF00;
// The outline style; the renderers keep only the low byte of the highlight's style 260.
const std::uint8_t kHighlightStyle = RENDER_STYLE_BORDER;
const int kNameAdvance = 3;          // half a character of the 12-pixel font
const int kGlintChance = 40;         // an item glints once in this many frames
const int kRandomSoundChance = 500;

constexpr KTcvn3Text kTaels(u8"%d lượng");
constexpr KTcvn3Text kTenThousandsAndTaels(u8"%d vạn %d lượng");
constexpr KTcvn3Text kTenThousands(u8"%d vạn lượng");

bool Hidden()
{
    return g_GetDisplayOption(COPT_ONLY_OWN_PLAYER) != 0;
}

// Gives 0, 0 while the local player has no valid NPC; pan and volume are then measured from the
// map's origin.
void LocalPlayerPos(int* pnX, int* pnY)
{
    *pnX = *pnY = 0;
    const int nNpc = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    if (nNpc > 0 && nNpc < MAX_NPC)
        Npc[nNpc].GetMapPos(pnX, pnY);
}
}

KObj::KObj() : m_pSceneEntry(nullptr)
{
    // Reset reads m_pSceneEntry, so the initialiser has to set it first.
    Reset();
    m_nID = -1;
}

void KObj::Reset()
{
    // The scene place is given back before the fields are wiped, since a reused slot must not keep
    // the old object's entry in the drawing order.
    if (m_pSceneEntry)
        g_ScenePlace.RemoveObject(&m_pSceneEntry);
    m_nID = 0;
    m_nDataID = 0;
    m_nKind = Obj_Kind_MapObj;
    m_nIndex = 0;
    m_nRegionId = -1;
    m_nSubWorldID = 0;
    m_nRegionIdx = 0;
    m_nMapX = m_nMapY = 0;
    m_nOffX = m_nOffY = 0;
    m_nDir = 0;
    m_nState = 0;
    m_nLife = 0;
    m_nBackLife = 0;
    m_szName[0] = 0;
    m_dwScriptID = 0;
    std::memset(m_nValue, 0, sizeof(m_nValue));
    m_dwNameColor = kWhite;
    m_bExtraFlag = 0;
    m_szImageName[0] = 0;
    m_szSoundName[0] = 0;
    m_cImage.Reset();
    m_cSecondImage.Reset();
    m_nSecondState = Obj_Second_None;
    m_nHeight = 0;
    std::memset(&m_Image, 0, sizeof(m_Image));
    m_Image.cacheIndex = -1;
    m_bHidden = 0;
    m_pSoundNode = nullptr;
    m_pWave = nullptr;
    m_Polygon.Clear();
}

void KObj::Activate()
{
    if (m_nIndex <= 0)
        return;
    // Before the kind's step, which may remove the object and its place in the scene with it.
    MoveInScene();
    switch (m_nKind)
    {
    case Obj_Kind_MapObj:
    case Obj_Kind_Light:
    case Obj_Kind_Prop:
        // These kinds animate in state 0 only; any other state holds the current frame.
        if (m_nState == 0)
            m_cImage.NextFrameByTime(true);
        break;
    case Obj_Kind_Body:
        m_cImage.NextFrameByTime(false);
        // A body given life 54 goes on its 54th step; items and money, tested with < 0, last one
        // step longer than their life.
        if (--m_nLife <= 0)
            Remove(false);
        break;
    case Obj_Kind_Box:
    case Obj_Kind_Door:
        if (m_nState)
            m_cImage.NextFrameByTime(false);
        else
            m_cImage.PrevFrame(false);
        break;
    case Obj_Kind_Item:
        ActivateItem();
        break;
    case Obj_Kind_Money:
        m_cImage.NextFrameByTime(true);
        if (--m_nLife < 0)
            Remove(false);
        break;
    case Obj_Kind_LoopSound:
        PlayLoopSound();
        break;
    case Obj_Kind_RandSound:
        PlayRandomSound();
        break;
    case Obj_Kind_Obstacle:
        m_cImage.NextFrameByTime(true);
        break;
    default:
        break;
    }
}

// Bodies, items and money lie under everything else; their names, like every object's, are drawn
// over everything.
void KObj::MoveInScene()
{
    // An item joins the sorted layer while it falls or glints and drops back under the others once
    // at rest.
    const bool bLying = (m_nKind == Obj_Kind_Body || m_nKind == Obj_Kind_Money || m_nKind == Obj_Kind_Item) &&
                        !(m_nKind == Obj_Kind_Item && m_nSecondState != Obj_Second_None);
    int x, y;
    GetMapPos(&x, &y);
    g_ScenePlace.MoveObject(2, m_nIndex, x, y, 0, &m_pSceneEntry, (bLying ? LAYER_UNDER : LAYER_SORTED) | LAYER_OVER);
}

bool KObj::PlayedOnce(KSprControl& spr)
{
    return spr.NextFrameByTime(false) && spr.IsLastFrame();
}

void KObj::ActivateItem()
{
    switch (m_nSecondState)
    {
    case Obj_Second_Falling:
        if (PlayedOnce(m_cSecondImage))
            m_nSecondState = Obj_Second_None;
        break;
    case Obj_Second_Glinting:
        if (PlayedOnce(m_cImage))
            m_nSecondState = Obj_Second_None;
        break;
    default:
        // A resting item has one chance in 40 on each step; the glint itself starts to play on the
        // next step.
        if (g_Random(kGlintChance) == 0)
            m_nSecondState = Obj_Second_Glinting;
        else
            m_cImage.RestartDir();
        break;
    }
    if (--m_nLife < 0)
        Remove(false);
}

void KObj::GetMapPos(int* pnX, int* pnY) const
{
    *pnX = *pnY = 0;
    if (m_nSubWorldID < 0 || m_nSubWorldID >= MAX_SUBWORLD)
        return;
    SubWorld[m_nSubWorldID].RegionCellToMapPos(m_nRegionIdx, m_nMapX, m_nMapY, m_nOffX, m_nOffY, pnX, pnY);
}

void KObj::SetId(int nId)
{
    m_nID = nId < 0 ? 0 : nId;
}

void KObj::SetDir64(int nDir)
{
    if (nDir < 0 || nDir > 63)
        nDir = 0;
    m_nDir = nDir;
    m_cImage.SetDir64(nDir);
    m_cSecondImage.SetDir64(nDir);
}

int KObj::SetState(int nState, int bWithSound)
{
    if (nState < 0)
        return m_nState;
    m_nState = nState;
    // A box forgets the remembered life at state 0, a prop keeps it, and states above 1 change it
    // for neither.
    if (m_nKind == Obj_Kind_Box)
    {
        if (nState == 0)
            m_nBackLife = 0;
        else if (nState == 1)
            m_nBackLife = m_nLife;
    }
    else if (m_nKind == Obj_Kind_Prop && nState == 1)
        m_nBackLife = m_nLife;
    // Unlike SetStateOn, setting the state the object already has asks for the sound again.
    if (bWithSound)
        PlaySound();
    return m_nState;
}

// The drawing-order tree keeps no entry of objects yet; once it does, the entry is dropped here.
void KObj::Remove(int bWithSound)
{
    if (bWithSound && m_nKind == Obj_Kind_Money)
        PlaySound();
    g_ScenePlace.RemoveObject(&m_pSceneEntry);
    // The object keeps its slot and fields until the queued message is handled, so Activate can
    // return through here without the record vanishing under it.
    if (m_nSubWorldID >= 0 && m_nSubWorldID < MAX_SUBWORLD)
        SubWorld[m_nSubWorldID].PostMessage(WORLDMSG_OBJ_REMOVE, m_nIndex, 0, 0);
}

void KObj::SetScriptFile(const char* pszName)
{
    if (!pszName || std::strlen(pszName) >= OBJ_NAME_SIZE)
    {
        printf("[ERROR!] SetScriptFile Script FileName Error!!!");
        return;
    }
    if (!pszName[0])
        return;
    char szScript[OBJ_NAME_SIZE];
    // A leading dot is dropped and the case lowered, so that .\Script\A.lua and \script\a.lua give
    // the same id.
    g_StrCpyLen(szScript, pszName[0] == '.' ? pszName + 1 : pszName, sizeof(szScript));
    g_StrLower(szScript);
    m_dwScriptID = g_FileName2Id(szScript);
}

// Prepares m_Image for the current frame and tells whether to draw it. The callers use
// g_pRepresent without a test of their own, so a null renderer has to be refused here.
bool KObj::FillPicture(std::uint32_t uColour, std::uint8_t uStyle)
{
    if (Hidden() || m_nIndex <= 0 || m_cImage.m_nTotalFrame <= 0 || !m_cImage.HasSprite() || m_bHidden ||
        m_nRegionIdx < 0 || m_nRegionIdx >= MAX_REGION || !g_pRepresent)
        return false;
    // A prop is shown in state 0 only; any other state makes it vanish from view without removing
    // it.
    if (m_nKind == Obj_Kind_Prop && m_nState)
        return false;
    const KSprControl& spr =
        m_nKind == Obj_Kind_Item && m_nSecondState == Obj_Second_Falling ? m_cSecondImage : m_cImage;
    if (std::strncmp(m_Image.name, spr.m_szName, sizeof(m_Image.name)) != 0)
    {
        // Another file: what the renderer wrote back belongs to the old one.
        g_StrCpyLen(m_Image.name, spr.m_szName, sizeof(m_Image.name));
        m_Image.nameId = 0;
        m_Image.cacheIndex = -1;
    }
    GetMapPos(&m_Image.x, &m_Image.y);
    m_Image.z = 0;
    m_Image.colour = uColour;
    m_Image.renderStyle = uStyle;
    m_Image.flags = PICTURE_FLAG_CENTRE;
    m_Image.imageType = IMAGE_TYPE_SPRITE;
    m_Image.frame = static_cast<std::int16_t>(spr.m_nCurFrame);
    return true;
}

void KObj::Paint()
{
    if (FillPicture(kOpaque, RENDER_STYLE_ALPHA))
        g_pRepresent->DrawPrimitives(1, &m_Image, DRAW_GENRE_PICTURE, false);
}

void KObj::PaintHighlight()
{
    if (FillPicture(kHighlight, kHighlightStyle))
        g_pRepresent->DrawPrimitives(1, &m_Image, DRAW_GENRE_PICTURE, false);
}

void KObj::PaintName(int nFontSize)
{
    if (Hidden() || !g_pRepresent)
        return;
    char szText[OBJ_NAME_SIZE];
    std::uint32_t uColour = kWhite;
    if (m_nKind == Obj_Kind_Item)
    {
        g_StrCpyLen(szText, m_szName, sizeof(szText));
        uColour = m_dwNameColor;
    }
    else if (m_nKind == Obj_Kind_Money)
    {
        const int nAmount = m_nValue[OBJ_VALUE_MONEY];
        // 9999 is written in the small unit alone, 25000 as 2 ten-thousands and 5000, and 30000
        // without a second number.
        if (nAmount <= 9999)
            snprintf(szText, sizeof(szText), kTaels.c_str(), nAmount);
        else if (nAmount % 10000)
            snprintf(szText, sizeof(szText), kTenThousandsAndTaels.c_str(), nAmount / 10000, nAmount % 10000);
        else
            snprintf(szText, sizeof(szText), kTenThousands.c_str(), nAmount / 10000);
    }
    else
        return;
    int nX = 0, nY = 0;
    GetMapPos(&nX, &nY);
    const int nLength = static_cast<int>(std::strlen(szText));
    // Half the text's width to the left: 10 characters of 6 pixels start 30 pixels before the
    // object.
    g_pRepresent->DrawText(nFontSize, szText, -1, nX - kNameAdvance * nLength, nY, uColour, 0, 0, 0);
}

int KObj::GetSoundPan() const
{
    int nX, nY, nPlayerX, nPlayerY;
    GetMapPos(&nX, &nY);
    LocalPlayerPos(&nPlayerX, &nPlayerY);
    // Five units per map pixel: an object whose x is 200 more than the player's gives 1000.
    return (nX - nPlayerX) * 5;
}

int KObj::GetSoundVolume() const
{
    if (Hidden())
        return 0;
    int nX, nY, nPlayerX, nPlayerY;
    GetMapPos(&nX, &nY);
    LocalPlayerPos(&nPlayerX, &nPlayerY);
    // Distance in y counts double. At 400 in x and 300 in y with the option at 50, 10000 - 600 -
    // 400 is 9000, halved 4500, less 10000 gives -5500; on the player's own spot with the option
    // at 100 it is 0.
    return (10000 - 2 * std::abs(nY - nPlayerY) - std::abs(nX - nPlayerX)) * g_Option.GetSoundVolume() / 100 - 10000;
}

bool KObj::Audible() const
{
    return !Hidden() && m_szSoundName[0];
}

KWavSound* KObj::Sound()
{
    // The cache may have handed the node's sound on since: the node is asked again every time.
    m_pSoundNode = g_SoundCache.GetNode(m_szSoundName, m_pSoundNode);
    m_pWave = m_pSoundNode ? static_cast<KWavSound*>(m_pSoundNode->m_lpData) : nullptr;
    return m_pWave;
}

void KObj::PlaySound()
{
    if (!Audible())
        return;
    KWavSound* pWave = Sound();
    if (pWave && !pWave->IsPlaying())
        pWave->Play(GetSoundPan(), GetSoundVolume(), 0);
}

void KObj::PlayLoopSound()
{
    if (!Audible())
        return;
    KWavSound* pWave = Sound();
    if (!pWave)
        return;
    // Called on every step, so a sound already running only has its pan and volume moved along
    // with the player.
    if (pWave->IsPlaying())
    {
        pWave->SetPan(GetSoundPan());
        pWave->SetVolume(GetSoundVolume());
    }
    else
        pWave->Play(GetSoundPan(), GetSoundVolume(), 1);
}

void KObj::PlayRandomSound()
{
    if (!Audible())
        return;
    KWavSound* pWave = Sound();
    // The draw is made only while the wave is silent, so the average wait of 500 steps starts
    // after the sound has ended.
    if (pWave && !pWave->IsPlaying() && g_Random(kRandomSoundChance) == 0)
        pWave->Play(GetSoundPan(), GetSoundVolume(), 0);
}

void KObj::SetCurFrame(int nFrame)
{
    m_cImage.SetCurFrame(nFrame);
    // Direction 3 of 8 becomes 24 of 64. m_nDir is set directly, as SetDir64 would turn the
    // sprites as well.
    if (m_cImage.m_nTotalDir > 0)
        m_nDir = m_cImage.m_nCurDir * 64 / m_cImage.m_nTotalDir;
}

void KObj::Open()
{
    m_nBackLife = m_nLife;
    SetStateOn();
}

void KObj::Close()
{
    SetStateOff();
}

void KObj::SetStateOn()
{
    // Returning here keeps a repeated call from asking for the sound again.
    if (m_nState == 1)
        return;
    m_nState = 1;
    PlaySound();
}

void KObj::SetStateOff()
{
    if (m_nState == 0)
        return;
    m_nState = 0;
    PlaySound();
}

int KObj::GetNpcDistance2(int nNpc) const
{
    // 0 also answers an index outside the NPC table, so a caller that looks for near NPCs has to
    // check the index first.
    if (nNpc <= 0 || nNpc >= MAX_NPC)
        return 0;
    const KNpc& npc = Npc[nNpc];
    long long dx, dy;
    if (npc.m_nSubWorldIndex == m_nSubWorldID && npc.m_RegionIndex == m_nRegionIdx && m_nSubWorldID >= 0 &&
        m_nSubWorldID < MAX_SUBWORLD)
    {
        const KSubWorld& world = SubWorld[m_nSubWorldID];
        // In the same region cells and offsets are subtracted directly: 3 cells of 32 pixels and
        // an offset difference of 5120 give 96 + 5 = 101.
        dx = static_cast<long long>(m_nMapX - npc.m_nCellX) * world.m_nCellWidth + ((m_nOffX - npc.m_nOffX) >> 10);
        dy = static_cast<long long>(m_nMapY - npc.m_nCellY) * world.m_nCellHeight + ((m_nOffY - npc.m_nOffY) >> 10);
    }
    else
    {
        int nX, nY, nNpcX, nNpcY;
        GetMapPos(&nX, &nY);
        npc.GetMapPos(&nNpcX, &nNpcY);
        dx = nX - nNpcX;
        dy = nY - nNpcY;
    }
    const long long d2 = dx * dx + dy * dy;
    // Squared in 64 bits and then capped: from a distance of 46341 pixels on, the square no longer
    // fits an int.
    return d2 > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(d2);
}
