#pragma once

// The eight meridians of a character, each a path of sixteen points opened one after another:
// what each point raises, its name, and the bonus that completing a meridian gives. The
// meridians are the skills MERIDIAN_FIRST_SKILL onwards, in order.
const int MERIDIAN_COUNT = 8;
const int MERIDIAN_POINTS = 16;
const int MERIDIAN_FIRST_SKILL = 1850;
// A point's tip text holds at most this many characters.
const int MERIDIAN_TIP_LIMIT = 127;

// The point's name (TCVN3); meridian 0..7, point 0..15.
const char* g_MeridianPointName(int nMeridian, int nPoint);
// What the point raises, "<attribute>: +<value><unit>"; the last point of a meridian adds its
// completion bonus in green. Tags unconverted, TCVN3, cut to MERIDIAN_TIP_LIMIT characters and
// the buffer; the length written.
int g_MeridianPointTip(int nMeridian, int nPoint, char* pszOut, int nSize);
