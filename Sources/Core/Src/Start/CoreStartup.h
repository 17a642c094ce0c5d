#pragma once

// The logic library's start-up: every table and subsystem of the core, once per process, in a
// fixed order (later steps read what earlier ones loaded). Each step that fails prints its line and
// the start-up goes on with the next.
#include "CoreApi.h"

// Runs the whole start-up; the argument is not used.
CORE_API void g_InitCore(int nParam);
// Prints its line; 1.
int g_InitMath();
// The missile templates of the missile table: a row whose MissleId is 1..999 fills that template.
// The number of data rows.
int g_LoadMissleSettings();
