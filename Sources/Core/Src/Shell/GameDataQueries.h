#pragma once

// The parts of the core shell's data queries (KCoreShell::GetGameData) that live in files of their
// own: the preview items and item links, and the character sheet with the task values. Each
// answers the codes it owns and 0 for every other one.
#include <cstdint>

class KItem;
struct KUiObjectEntry;

int g_QueryPreviewData(unsigned uCode, void* pOut, intptr_t p1, int p2);
int g_QuerySheetData(unsigned uCode, void* pOut, intptr_t p1);

// Item records 1..1499 of the table; null for any other index.
KItem* g_GameDataItem(intptr_t nIndex);

// Preview items are made only while this many records of the item table stay free, so that the
// server's items always find a record.
const int PREVIEW_ITEM_RESERVE = 200;
// KItemSet::Add for an item that only a window shows; 0 when the table keeps too few free records.
int g_AddPreviewItem(int nNature, int nGenre, int nSeries, int nLevel, int nLuck, int nDetailType,
                     int nParticularType, const int* pnParam, int nGenKey, int nSeed);

// An entry of a listing: the genre, the item index, a cell and the item's size.
void g_FillItemEntry(KUiObjectEntry& entry, int nGenre, int nIndex, int nX, int nY);
