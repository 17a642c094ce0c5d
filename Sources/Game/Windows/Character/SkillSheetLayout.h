#pragma once

// Where the skill sheet puts the character's fight skills: four rows of seven boxes, a row per
// group of skills with its caption, the support skills last; or, in list mode, the skills one
// after another without captions. Group codes name their group through a fixed table.
#include "KUiSkillData.h"

const int SKILL_SHEET_ROWS = 4;
const int SKILL_SHEET_COLUMNS = 7;
const int SKILL_SHEET_BOXES = SKILL_SHEET_ROWS * SKILL_SHEET_COLUMNS;

struct KSkillSheetLayout
{
    KUiSkillData aBox[SKILL_SHEET_BOXES];           // genre 0: an empty box
    const char*  apszCaption[SKILL_SHEET_ROWS];     // TCVN3; null: the caption is hidden
};

// The caption of a group code's group (TCVN3): "Hỗ Trợ" for a code of no other group.
const char* g_SkillGroupCaption(int nGroupCode);
// Lays out the first SKILL_SHEET_BOXES entries of the core's skill list.
void g_LayOutSkillSheet(const KUiSkillData* pEntries, int nCount, bool bListMode, KSkillSheetLayout& out);
