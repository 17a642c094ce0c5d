#pragma once

#include <cstdint>

#include "iRepresentShell.h"
#include "KNpcResNode.h"
#include "KSprControl.h"

class KCacheNode;
class KNpcResList;
struct KSceneTreeEntry;
class KStateEffectTable;
class KWavSound;
struct KUiAvatarPaint;

enum
{
    NPC_STATE_EFFECTS = 18,        // six slots each for head, body and foot effects
    NPC_STATE_EFFECT_SLOTS = 6,
    NPC_INSTANT_SLOTS = 3,
    NPC_TRAIL_SNAPSHOTS = 7,
    NPC_DRAW_RECORDS = 29,
    NPC_PART_NAME_OUT = 256,       // a name of GetPartSprFiles
};

// What the appearance needs of its NPC when it draws, handed in by the NPC.
struct KNpcResDrawInfo
{
    bool bHidden;        // the display option that draws only the local player hides this NPC
    bool bHideState;     // the NPC's hide state runs: the parts are half transparent
    bool bHeadText;      // a title or a guild name is written above the head
    bool bFeature;       // the NPC shows a changed appearance
};

// The appearance of one NPC on screen: the sprite each of its 20 body parts shows for the current
// action, direction, frame and equipment, its shadow, the effects of its states, one-shot effects,
// the head sprite of a special state, afterimages and the sound of its action. The static data is
// the character type's node; every sprite runs on a controller of its own.
class KNpcRes
{
public:
    KNpcRes();

    // Binds to a character type and starts from action 0 and variant 0 of every part; false, and
    // unbound, for an empty name or a type that cannot be read.
    bool Bind(const char* pszType, KNpcResList& list);
    // Another type with the equipment already set.
    bool Rebind(const char* pszType, KNpcResList& list);

    // The NPC's values, handed in every frame; false without a type (and for negative values).
    bool SetAction(int nActionCode);
    bool SetRideHorse(bool bRide);
    bool SetArmorType(int nArmor, int nFifth);
    bool SetHelmType(int nHelm);
    bool SetHorseType(int nHorse, int nHorseEffect);
    bool SetWeaponType(int nWeaponKind);

    void SetStateEffects(const int anIds[NPC_STATE_EFFECTS], const KStateEffectTable& table);
    // Status sprite 1..8 in instant slot 0..2 as a looping effect; 0 clears the slot.
    void SetStatusSpr(int nType, int nSlot);
    // A sprite played once in instant slot 0..2.
    void SetInstantSpr(const char* pszFile, int nSlot);
    // Empties the slot while it shows that sprite.
    void ClearInstantSpr(const char* pszFile, int nSlot);
    void SetSpecialStateSpr(int nState);
    void ForceSpecialState(bool bOn);
    bool IsSpecialStateForced() const { return m_bSpecialForced != 0; }

    void SetTrailFlag(bool bOn) { m_bTrail = bOn; }
    // Afterimages of the parts last drawn along a rush of that distance in the direction 0..63,
    // which ended where the figure stands.
    void AddRushTrail(int nDistance, int nDir64);

    // The NPC's map position; the local player's figure moves the view's focus with it.
    void UpdateScenePos(int x, int y, int z, bool bFocus);
    // Moves the NPC's entry in the scene's drawing order to the recorded position (body and head
    // layers; the local player's carries its light), and takes it out again.
    void PlaceInScene(int nNpcIndex, bool bLocalPlayer);
    void RemoveFromScene();
    const KSceneTreeEntry* SceneEntry() const { return m_pSceneEntry; }

    // Draws the figure for the direction 0..63 and frame f of an action of c frames (c below 1:
    // every sprite runs by time).
    void Draw(int nDir64, int nActionFrames, int nActionFrame, bool bWithShadow, const KNpcResDrawInfo& info);
    // The special state's head sprite 10 units above the height; the height + 10.
    int  DrawSpecialState(int nHeight);
    // Afterimage snapshot 0..6, as the scene draws it.
    void DrawTrail(int nSnapshot);
    // The parts of the last draw once more, brightened: the highlight of the player's target.
    void DrawPartsHighlighted();
    // The figure into an avatar record of the user interface; false when it drew nothing.
    bool PaintToUi(const KUiAvatarPaint* pAvatar);

    // Up to four distinct sprite files of a part group (0 weapon, 1 helm, 2 armor, 3 horse,
    // 4 fifth, 7 horse effects) for the current action; the count.
    int  GetPartSprFiles(int nKind, char aszOut[4][NPC_PART_NAME_OUT]) const;
    // The sprite of the first part the type has for a resource action; false when none.
    bool GetFirstPartSpr(int nAction, char* pszOut, int nSize) const;
    // The full-body rule: the armor covers helm, weapon and the fifth group.
    bool IsFullBodyArmor() const;

    void LoadActionSound();
    void StopSound();

    const KNpcResNode* GetNode() const { return m_pNode; }
    int  GetActionIndex() const { return m_nActionIndex; }

    int m_nColorIndex;   // 0 none, else 1-based into the core's adjust colours

private:
    struct StateEffect
    {
        int         nId;
        int         nPosition;
        int         bPlayOnce;
        int         nRangeStart;
        int         nRangeEnd;
        KSprControl Spr;
    };
    struct Instant
    {
        int         bLoop;
        int         nStatus;     // the status sprite type shown, 0 none
        KSprControl Spr;
    };
    struct Snapshot
    {
        KDrawPicture Picture[NPC_RES_PARTS];
        int          nCount;
        int          nFade;
    };

    void Clear();
    void RefreshAll();
    void LoadPart(int nPart, int nVariant);
    void LoadGroup(int nFirst, int nVariant);
    void LoadShadow();
    void LoadHorseEffects();
    int  HorseEffectVariant() const;
    bool PartShown(int nPart) const;
    int  DirectionStep() const;
    void SetPartFrame(KSprControl& spr, int nDir64, int nActionFrames, int nActionFrame) const;
    int  AddPicture(KDrawPicture* pOut, const KSprControl& spr, int z, std::uint8_t uStyle,
                    std::uint32_t uColour) const;
    void AdvanceFrames(int nDir64, int nActionFrames, int nActionFrame, int* pnOrderDir, int* pnOrderFrame);
    int  AddStateEffects(int n, int nPosition, int z);
    int  AddBodyEffects(int n, bool bBehind);
    int  AddParts(int nOrderDir, int nOrderFrame, const KNpcResDrawInfo& info);
    void DrawGroup(int nCount);
    void PlayActionSound();
    void StoreTrail(int nParts);
    void StoreSnapshot(const KDrawPicture* pPictures, int nCount, int nFade);
    void FadeTrail();

    int m_nXpos, m_nYpos, m_nZpos;  // the NPC's map position and height
    KSceneTreeEntry* m_pSceneEntry = nullptr;   // the NPC's place in the scene's drawing order
    int m_nAction;                 // the NPC's sprite action
    int m_nActionIndex;            // the resource action: the column in the node's tables
    int m_bNormal;
    int m_nHelmType;
    int m_nArmorType;
    int m_nWeaponType;
    int m_nHorseType;              // -1 none
    int m_nHorseEffect;            // -1: the horse's own variant
    int m_nFifthType;              // as handed in; the tables' variant is one less
    int m_bRideHorse;
    int m_bTrail;
    char        m_szSoundName[NPC_RES_NAME_SIZE];
    KCacheNode* m_pSoundNode;
    KWavSound*  m_pWave;
    KSprControl m_Part[NPC_RES_PARTS];
    KSprControl m_Shadow;
    StateEffect m_StateEffect[NPC_STATE_EFFECTS];
    Instant     m_Instant[NPC_INSTANT_SLOTS];
    KSprControl m_SpecialSpr;
    int m_nSpecialState;
    int m_nOldSpecialState;
    int m_bSpecialForced;
    KDrawPicture m_Work[NPC_DRAW_RECORDS];
    Snapshot m_Trail[NPC_TRAIL_SNAPSHOTS];
    Snapshot m_LastParts;          // the parts of the last draw, for a rush's afterimages
    int m_nTrailDraws;             // draw calls counted in periods of three
    int m_nTrailWrite;
    int m_bTrailActive;
    const KNpcResNode* m_pNode;
    const KNpcResList* m_pList;    // the list the node came from, with its state-effect sprites
    KSprControl m_HorseEffect[4];

    KNpcRes(const KNpcRes&) = delete;
    KNpcRes& operator=(const KNpcRes&) = delete;
};
