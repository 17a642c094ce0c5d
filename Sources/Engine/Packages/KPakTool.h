#pragma once

#include "EngineApi.h"

class KCodec;

// Packs one file into the packed-file form of packed INI files (a 16-byte "PACK" header and the packed
// data) and unpacks it again. Both return 0 on any failure, and the target is then as it was.
class ENGINE_API KPakTool
{
public:
    KPakTool();
    ~KPakTool();

    // The source must be more than 16 bytes long and not packed already.
    int Pack(const char* source, const char* target, int method);
    int UnPack(const char* source, const char* target);

private:
    void FreeCodec();

    KCodec* m_pCodec;
    int     m_nMethod;

    KPakTool(const KPakTool&) = delete;
    KPakTool& operator=(const KPakTool&) = delete;
};
