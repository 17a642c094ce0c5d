#pragma once

#include <vector>

typedef std::vector<unsigned char> Bytes;

// NRV2B compression (8-bit bit buffer) through the system's libucl. Level 1 (fast) to 10 (small).
// Exits with a message when libucl fails, which only happens when it has no memory.
Bytes UclCompress(const Bytes& in, int level);
