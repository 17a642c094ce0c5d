#pragma once

// The time automatic play keeps its schedules by: the game's local time, UTC+7, whatever the
// computer's time zone.

struct KLocalTime
{
    int nWeekday;   // 0 Sunday .. 6 Saturday
    int nHour;
    int nMinute;
};

// The system time in seconds since 1970 (UTC); tests put their own clock here.
extern unsigned (*g_pfnSystemSeconds)();

KLocalTime g_GetLocalTime();
