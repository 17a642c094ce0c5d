#pragma once

struct SPRFRAME;

// The length in bytes (its 8-byte head included) of a frame that the engine read from a package:
// the package reader hands out only frames whose runs cover the frame exactly and end at the
// block's last byte, so walking them finds that end.
unsigned long g_FetchedSprFrameBytes(const SPRFRAME* pFrame);
