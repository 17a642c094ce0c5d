#pragma once

#include "EngineApi.h"

// The NRV2B stream format of compressed package elements and sprite frames, with its bits fetched
// a byte at a time (the 8-bit bit buffer). Plain C++ without Windows types, so that the build
// machine's cross-check against the system's libucl compiles this very code.

// Decodes one whole stream into out, which holds capacity bytes. 1 with *outLen the decoded length;
// 0 with *outLen 0 when the stream is cut short, is followed by further bytes, would write past
// capacity or copies from before the start of out.
ENGINE_API int g_Nrv2bDecompress(const unsigned char* in, unsigned long inLen, unsigned char* out,
                                 unsigned long capacity, unsigned long* outLen);
