#pragma once

#include "EngineApi.h"
#include "KPolygon.h"

// 1 when a vertex of a lies in b (b's vertices in a are not tried).
ENGINE_API int g_ColliSion(KPolygon a, KPolygon b);

// Which polygon lies above the other where their x ranges meet: -1 a above b, 1 b above a,
// 0 when the ranges do not meet.
ENGINE_API int g_SpaceRelation(KPolygon a, KPolygon b);
