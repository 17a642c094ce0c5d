#pragma once

#include <cstdint>
#include <vector>

#include "KNode.h"

class KActionNameTable;
class KIniFile;
class KTabFile;

enum
{
    NPC_RES_PARTS = 20,
    NPC_RES_NAME_SIZE = 80,
    NPC_RES_PART_NAME_SIZE = 32,
    NPC_RES_SOUNDS = 128,
    NPC_RES_ORDER_DIRS = 16,    // render-order lines of one action, one per direction
};

// The body parts and their groups. Ordinary types have only the body.
enum NPC_RES_PART
{
    NPC_PART_HELM = 0,          // 0..3
    NPC_PART_ARMOR = 4,         // 4..7
    NPC_PART_BODY = 5,
    NPC_PART_WEAPON = 8,        // 8..11
    NPC_PART_LEFT_EFFECT = 10,
    NPC_PART_RIGHT_EFFECT = 11,
    NPC_PART_HORSE = 12,        // 12..15
    NPC_PART_FIFTH = 16,        // 16..19
};

// One sprite of a part for one action and equipment variant, and the effect sprite drawn over it
// (horse parts).
struct KNpcResSprite
{
    int           nFrames;
    int           nDirections;
    int           nInterval;
    std::uint32_t uColour;      // ARGB; 0 none
    char          szFile[NPC_RES_NAME_SIZE];
    char          szEffect[NPC_RES_NAME_SIZE];
    int           nEffectFrames;
    int           nEffectDirections;
    int           nEffectInterval;
};

struct KNpcResShadow
{
    char szFile[NPC_RES_NAME_SIZE];
    int  nFrames;
    int  nDirections;
    int  nInterval;
    int  nRefX;
    int  nRefY;
};

// The appearance data of one character type, read once from the tables under "\settings\npcres"
// and shared by every NPC of the type: the sprites of its parts per action and variant, the order
// the parts are drawn in, the weapon-dependent action numbers, the shadows and the sounds.
class KNpcResNode : public KNode
{
public:
    KNpcResNode();

    // False when NpcKinds.txt or the type's row is missing, or the type's own sprite table (an
    // ordinary type) or part file (a player-like type).
    bool Init(const char* pszName, const KActionNameTable& playerActions, const KActionNameTable& npcActions);

    bool        HasPart(int nPart) const;
    // The sprite of the first part that has one for a resource action (variant 0), with
    // bDirections only one with a positive direction count; null when none.
    const KNpcResSprite* FirstPartSprite(int nAction, bool bDirections) const;
    // Out of range: an empty name, nDefault, or no colour.
    const char* GetSprFile(int nPart, int nAction, int nVariant, bool bEffect = false) const;
    int         GetTotalFrames(int nPart, int nAction, int nVariant, int nDefault, bool bEffect = false) const;
    int         GetTotalDirs(int nPart, int nAction, int nVariant, int nDefault, bool bEffect = false) const;
    int         GetInterval(int nPart, int nAction, int nVariant, int nDefault, bool bEffect = false) const;
    std::uint32_t GetColor(int nPart, int nAction, int nVariant) const;
    // The resource action of an NPC action code with a weapon kind; -1 where the maps have none.
    int  GetActionIndex(int nActionCode, int nWeaponKind, bool bRiding) const;
    // nCount part numbers in drawing order, -1 after the last.
    void GetRenderOrder(int nAction, int nDirIndex, int nFrame, int* pnOut, int nCount) const;
    // The action's sound file; empty outside 0..127.
    const char* GetActionSound(int nAction) const;
    // False outside the actions.
    bool GetShadow(int nAction, KNpcResShadow* pShadow) const;

    const char* GetName() const { return m_szName; }
    bool IsNormal() const { return m_bNormal != 0; }
    int  GetPartCount() const { return m_nPartCount; }

private:
    struct Part
    {
        int  bPresent;
        char szName[NPC_RES_PART_NAME_SIZE];
        char szSprTable[NPC_RES_NAME_SIZE];
        char szSprInfo[NPC_RES_NAME_SIZE];
        int  nVariants;
        int  nActions;
        std::vector<KNpcResSprite> Grid;   // variant after variant
    };

    // One line of the render order: a key (a frame for the Line entries) and the parts to draw.
    struct OrderLine
    {
        int nKey;
        std::vector<int> Parts;
    };
    struct ActionOrder
    {
        int nDirLines;                     // first of its 16 direction lines, -1 none
        int nFirstLine;                    // its Line entries
        int nLineCount;
    };

    bool InitNormal(KTabFile& kinds, int nRow, const KActionNameTable& npcActions);
    bool InitPlayer(KTabFile& kinds, int nRow, const KActionNameTable& playerActions);
    void LoadPart(int nPart, const KActionNameTable& playerActions);
    void LoadPartEffects(Part& part, const KActionNameTable& playerActions);
    void LoadWeaponActions(int nMap, const char* pszFile, const KActionNameTable& playerActions);
    void LoadRenderOrder(const char* pszFile, const KActionNameTable& playerActions);
    void LoadPlayerShadows(const KActionNameTable& playerActions);
    void LoadPlayerSounds();
    void ReadOrderLine(KIniFile& ini, const char* pszSection, const char* pszKey, OrderLine& line) const;
    const KNpcResSprite* Sprite(int nPart, int nAction, int nVariant) const;

    char m_szName[NPC_RES_NAME_SIZE];
    int  m_bNormal;                        // 1 an ordinary type, 0 a player-like one
    int  m_nPartCount;
    char m_szResPath[NPC_RES_NAME_SIZE];
    Part m_Part[NPC_RES_PARTS];
    // Weapon kind x NPC action code -> resource action; 0 on foot, 1 riding.
    std::vector<int> m_WeaponActions[2];
    int  m_nWeaponActionCodes[2];
    std::vector<OrderLine>   m_OrderLines;
    std::vector<ActionOrder> m_ActionOrder;
    std::vector<KNpcResShadow> m_Shadow;
    char m_szSound[NPC_RES_SOUNDS][NPC_RES_NAME_SIZE];
};
