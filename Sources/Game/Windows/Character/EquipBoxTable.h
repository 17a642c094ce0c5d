#pragma once

// The 27 equipment boxes every window of the worn equipment lays out (the status window, the
// companion window, the gold-equipment page): box i shows the item the core reports at equipment
// position i, in container 9, and reads its layout section.
struct KEquipBox
{
    int         nPosition;
    const char* pszSection;
};

const int EQUIP_BOX_COUNT = 27;

inline constexpr KEquipBox g_EquipBoxTable[EQUIP_BOX_COUNT] = {
    {0, "Cap"},     {1, "Weapon"},  {2, "Necklace"}, {3, "Bangle"}, {4, "Cloth"},   {5, "Sash"},   {6, "Ring1"},
    {7, "Ring2"},   {8, "Pendant"}, {9, "Shoes"},    {10, "Horse"}, {11, "Mask"},   {12, "Mantle"}, {13, "Signet"},
    {14, "Shipin"}, {15, "Hoods"},  {16, "Cloak"},   {17, "DH_0"},  {18, "DH_1"},   {19, "DH_2"},  {20, "DH_3"},
    {21, "DH_4"},   {22, "DH_5"},   {23, "DH_6"},    {24, "DH_7"},  {25, "DH_8"},   {26, "DH_9"},
};
