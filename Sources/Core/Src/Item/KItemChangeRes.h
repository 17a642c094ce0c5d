#pragma once

// The appearance numbers with which the character sprites show an equipped item: weapon, armour,
// helm, horse, gold equipment, hood and cloak parts, from eight tables under "\settings\item".
// The tables hold every number 2 higher than the appearance it stands for.
#include "KTabFile.h"

class KItemChangeRes
{
public:
    enum
    {
        WEAPON_MELEE = 0,
        WEAPON_RANGE = 1,
    };

    // Prints "Init KItemChangeRes\n" and loads the tables in order; the first that fails stops the
    // loading (false). Lookups on a table that did not load give their defaults.
    bool Init();

    // Level 0 reads the melee table's first row for either kind; another kind than melee or ranged
    // gives its level minus 2. With bRemap the weapon remap list applies.
    int GetWeaponRes(int nKind, int nParticular, int nLevel, bool bRemap);
    int GetArmorRes(int nParticular, int nLevel);
    int GetHelmRes(int nParticular, int nLevel);
    // -1 (no horse) for level 0.
    int GetHorseRes(int nParticular, int nLevel);
    // The row named by the gold table row + 1, in the part-number column.
    int GetGoldEquipRes(int nDetailType, int nGoldRow, bool bRemap);
    int GetHoodsRes(int nIndex);
    int GetCloakRes(int nIndex);

    // The weapon remap list as it applies to one appearance number.
    static int RemapWeapon(int nRes);

private:
    enum
    {
        TABLE_MELEE,
        TABLE_RANGE,
        TABLE_ARMOR,
        TABLE_HELM,
        TABLE_HORSE,
        TABLE_GOLD_EQUIP,
        TABLE_HOODS,
        TABLE_CLOAK,
        TABLE_COUNT,
    };

    int ReadRes(int nTable, int nRow, int nDefault);

    KTabFile m_Tables[TABLE_COUNT];
};

extern KItemChangeRes g_ItemChangeRes;
