#pragma once

// What the companion window and another player's equipment view share about companions: the
// names of the kinds and groups, the series icons, the experience each level needs, the grade of a
// companion's equipment piece, and the companion's name and picture from the NPC tables, which are
// read as plain files from the program's folder (not from the packages).
class KWndImageTextButton;
class KWndText32;

const int COMPANION_TOP_LEVEL = 99;
const int COMPANION_NAME_SIZE = 80;
const int COMPANION_PICTURE_SIZE = 260;

// Kinds and groups 1..3; null for any other value.
const char* g_CompanionKindName(int nKind);
const char* g_CompanionGroupName(int nGroup);

// The sum of the two halves of a companion piece's grade: -1 for no item, an item the core does
// not know, or one that is not equipment.
int g_CompanionItemGradeSum(int nItemId);

// The experience towards the next level as "%d/%d" on the bar, full with "MAX" at the top level;
// the bar empty outside levels 0..99.
void g_ShowCompanionExperience(KWndImageTextButton& bar, int nLevel, int nExperience);

struct KCompanionFigures
{
    int nIntimacy, nComprehension, nKind, nGroup;
    int anAttributes[4];   // "SM", "TP", "SK", "NC"
};
// Eight texts in a row: intimacy, comprehension, kind and group (an unknown kind or group leaves
// its text as it was), the four attributes.
void g_ShowCompanionFigures(KWndText32* pTexts, const KCompanionFigures& figures);

struct KCompanionLook
{
    char szName[COMPANION_NAME_SIZE];
    char szPicture[COMPANION_PICTURE_SIZE];
};

// The name (column 2) of line nLine of "\settings\NpcS.txt"; false when the line or its name is
// missing or does not fit.
bool g_ReadCompanionName(int nLine, char* pszName, int nSize);
// Name and picture of the companion on line nLine of "\settings\NpcS.txt": its kind key (column
// 13) finds the folder in "\settings\npcres\NpcKinds.txt" (column 3) and the sprite in
// "\settings\npcres\NpcSprites.txt" (column 5). False, the record untouched, when any of them is
// missing, empty or too long.
bool g_ReadCompanionLook(int nLine, KCompanionLook* pLook);
