#pragma once

#include "KMpaBitReader.h"
#include "KMpaHeader.h"
#include "KMpaSynthesis.h"

// Layers I and II: bit allocation, scale factors and requantised subband samples of one frame,
// sent through the synthesis filter banks. These layers keep no state between frames.
class KMpaLayer12
{
public:
    // reader stands after the header and check word. Writes header.SamplesPerFrame() samples per
    // channel, interleaved when stereo.
    static void DecodeLayer1(const KMpaHeader& header, KMpaBitReader& reader, KMpaSynthesis* synthesis, short* pcm);
    // frameBytes gives a free-format frame its bit rate, which chooses the allocation table.
    static void DecodeLayer2(const KMpaHeader& header, unsigned long frameBytes, KMpaBitReader& reader,
                             KMpaSynthesis* synthesis, short* pcm);
};
