#pragma once

#include <algorithm>
#include <cstdint>

#include "DrawTarget.h"

#include "RunWalk.h"
