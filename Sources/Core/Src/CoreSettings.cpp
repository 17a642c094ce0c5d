#include "CoreSettings.h"

KTabFile g_OrdinSkillsSetting;
