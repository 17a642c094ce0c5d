#pragma once

// Hands out and takes back the records of the item table, fills new ones through the item
// generator, finds items by their server id, and keeps the wear and repair settings of
// "\settings\item\AbradeRate.ini".
#include "KLinkArray.h"

class KItem;

enum
{
    ITEM_WEAR_PLACES = 27,   // equipment places 0..26
    WEAR_ATTACK = 0,
    WEAR_DEFEND = 1,
    WEAR_MOVE = 2,
};

class KItemSet
{
public:
    KItemSet();

    // Prints "Init KItemSet\n", frees every record and reads the wear and repair settings; their
    // defaults stay when the file cannot be read.
    void Init();
    // A free record filled by the generator of the genre (0..6) after the seed and generation key;
    // its index, 0 when none is free. The record starts empty of what its previous item held, so
    // a kind without a generator or a missing table row gives an item of that kind with no data.
    int Add(int nNature, int nGenre, int nSeries, int nLevel, int nLuck, int nDetailType, int nParticularType,
            const int* pnParam, int nGenKey, int nSeed);
    // A free record made a copy of the item; its index, 0 when none is free.
    int AddCopy(const KItem* pItem);
    // Gives a record in use back to the free ones.
    void Remove(int nIndex);
    // The first item in use with the server id, 0 when none.
    int SearchID(unsigned uServerId) const;
    // The wear of a kind (WEAR_*) at an equipment place; 0 outside the ranges and for the horse.
    int GetAbradeRate(int nKind, int nPlace) const;
    // Gives the item the next local id.
    void GenerateID(int nIndex);
    // The record the next Add takes, without taking it; 0 when none is free.
    int GetFreeItem() const { return m_FreeItems.GetNext(0); }

    int m_nNextId;
    KLinkArray m_FreeItems;
    KLinkArray m_UsedItems;
    int m_anAttackWear[ITEM_WEAR_PLACES];
    int m_anDefendWear[ITEM_WEAR_PLACES];
    int m_anMoveWear[ITEM_WEAR_PLACES];
    int m_nItemPriceScale;
    int m_nMagicPriceScale;
    int m_nGoldPriceScale;
    int m_nPlatinaPriceScale;
    int m_nWarningBaseline;

private:
    void SetDefaults();
    void ReadSettings();
    // Takes the first free record into use; 0 when none is free.
    int TakeFree();
    bool IsUsed(int nIndex) const;
};

extern KItemSet g_ItemSet;
