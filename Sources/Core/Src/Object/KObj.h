#pragma once

// The object's own PlaySound, not the multimedia function that the Windows headers name so; those
// headers are read once, here first.
#include <windows.h>
#include <mmsystem.h>
#undef PlaySound

#include <cstdint>

#include "KPolygon.h"
#include "Npc/KSprControl.h"
#include "iRepresentShell.h"

class KCacheNode;
class KWavSound;
struct KSceneTreeEntry;

enum OBJ_KIND
{
    Obj_Kind_MapObj = 0,
    Obj_Kind_Body = 1,
    Obj_Kind_Box = 2,
    Obj_Kind_Item = 3,
    Obj_Kind_Money = 4,
    Obj_Kind_LoopSound = 5,
    Obj_Kind_RandSound = 6,
    Obj_Kind_Light = 7,
    Obj_Kind_Door = 8,
    Obj_Kind_Trap = 9,
    Obj_Kind_Prop = 10,
    Obj_Kind_Obstacle = 11,
    Obj_Kind_Num = 12,
};

enum
{
    MAX_OBJECT = 256,        // slot 0 is never used
    OBJ_NAME_SIZE = 80,
    OBJ_VALUES = 8,
};

// What the server's values (m_nValue, value n at n - 1) say of an item or money on the ground.
enum OBJ_VALUE
{
    OBJ_VALUE_ITEM_ID = 0,        // the item's server id
    OBJ_VALUE_ITEM_GENRE = 1,
    OBJ_VALUE_ITEM_DETAIL = 2,
    OBJ_VALUE_MONEY = 2,          // of a money object: the amount
    OBJ_VALUE_ITEM_WIDTH = 3,     // cells
    OBJ_VALUE_ITEM_HEIGHT = 4,
    OBJ_VALUE_NAME_COLOUR = 5,
    OBJ_VALUE_ITEM_ATTRIBS = 6,   // how many magic attributes it carries
};

// The second sprite of an item on the ground: it plays once when the item falls, and now and then
// the first sprite plays once to catch the eye.
enum OBJ_SECOND_STATE
{
    Obj_Second_None = 0,
    Obj_Second_Falling = 1,
    Obj_Second_Glinting = 2,
};

// A thing lying in the world that is neither an NPC nor a missile: items and money on the ground,
// bodies, boxes and doors, map decoration, lights, traps, props, obstacles and sound emitters. The
// records live in the static table Object, handed out by the object set.
class KObj
{
public:
    KObj();

    void Reset();
    // The per-frame step, called by the region the object lies in.
    void Activate();

    // Map pixels of the object's position.
    void GetMapPos(int* pnX, int* pnY) const;
    // A negative id becomes 0.
    void SetId(int nId);
    // A direction outside 0..63 becomes 0; both sprites turn to it.
    void SetDir64(int nDir);
    int  GetKind() const { return m_nKind; }
    // A negative state is ignored. Boxes and props remember their life when set to 1. The state.
    int  SetState(int nState, int bWithSound);
    // Takes the object out of the world: its slot is freed by the world message it posts.
    void Remove(int bWithSound);
    // Refused, with an error line, for a null name or one of 80 bytes or more.
    void SetScriptFile(const char* pszName);

    void Paint();
    // The object under the mouse: its picture once more as a yellow outline.
    void PaintHighlight();
    // The name of an item, or the amount of money, centred over the object.
    void PaintName(int nFontSize);

    // Pan and volume (hundredths of a decibel) from the local player's distance.
    int  GetSoundPan() const;
    int  GetSoundVolume() const;
    void PlaySound();
    void PlayLoopSound();
    void PlayRandomSound();

    void SetIndex(int nIndex) { m_nIndex = nIndex; }
    void SetLife(int nLife) { m_nLife = nLife; }
    // The first sprite's frame; the direction follows the frame's.
    void SetCurFrame(int nFrame);
    void Open();
    void Close();
    void SetStateOn();
    void SetStateOff();
    // Squared map-pixel distance to an NPC.
    int  GetNpcDistance2(int nNpc) const;

    int           m_nID;
    int           m_nDataID;          // row of the object table it was made from
    int           m_nKind;
    int           m_nIndex;           // own slot 1..255; 0 while free
    int           m_nRegionId;
    int           m_nSubWorldID;
    int           m_nRegionIdx;       // window slot 0..8, -1 in no region
    int           m_nMapX;            // cell in the region
    int           m_nMapY;
    int           m_nOffX;            // position inside the cell, 1/1024 pixel
    int           m_nOffY;
    int           m_nDir;
    int           m_nState;
    int           m_nLife;            // frames left for bodies, items and money
    int           m_nBackLife;        // the life a box or prop had when it was set to 1
    char          m_szName[OBJ_NAME_SIZE];
    std::uint32_t m_dwScriptID;       // file-name id of the script, 0 none
    int           m_nValue[OBJ_VALUES];   // the server's values 1..8 (value 3 a money amount)
    std::uint32_t m_dwNameColor;      // 0xRRGGBB
    int           m_bExtraFlag;
    char          m_szImageName[OBJ_NAME_SIZE];
    char          m_szSoundName[OBJ_NAME_SIZE];
    KSprControl   m_cImage;
    KSprControl   m_cSecondImage;
    int           m_nSecondState;     // OBJ_SECOND_STATE, items only
    int           m_nHeight;          // pixels above the foot point in which a click picks it
    KDrawPicture  m_Image;            // kept between draws with what the renderer wrote back
    int           m_bHidden;
    KCacheNode*   m_pSoundNode;
    KWavSound*    m_pWave;
    KPolygon      m_Polygon;
    KSceneTreeEntry* m_pSceneEntry;   // the object's place in the scene's drawing order

private:
    void ActivateItem();
    void MoveInScene();
    // Plays a one-shot sprite; true once it stands on its last frame.
    static bool PlayedOnce(KSprControl& spr);
    bool FillPicture(std::uint32_t uColour, std::uint8_t uStyle);
    KWavSound* Sound();
    bool Audible() const;

    KObj(const KObj&) = delete;
    KObj& operator=(const KObj&) = delete;
};

extern KObj Object[MAX_OBJECT];
