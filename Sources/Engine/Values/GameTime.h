#pragma once

#include "EngineApi.h"

// Item and activity times: seconds since 2016-01-01 00:00 at UTC+7 (add 1451581200 for Unix time).
ENGINE_API int ZNT_GetCurSec();

// Seam for tests: the calendar clock (Unix seconds) behind ZNT_GetCurSec; null restores time().
typedef long long (*KCalendarClock)();
ENGINE_API KCalendarClock g_SetCalendarClock(KCalendarClock clock);
