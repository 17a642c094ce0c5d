#pragma once

// The settings tables that the core's start-up loads and keeps for the life of the process.
#include "KTabFile.h"

extern KTabFile g_OrdinSkillsSetting;   // "\settings\Skills.txt": one row per skill
