#include "PackedFile.h"

#include <cstring>

#include "KCodec.h"
#include "KIniFile.h"
#include "KPakFile.h"

// The header comes from outside: lengths beyond the file or the limit are refused before anything is
// allocated or decoded, and the data must decode to exactly the length it names.
KPackedRead g_ReadPackedFile(const char* fileName, unsigned long maxLength, KMemClass& data, unsigned long& length)
{
    length = 0;
    KPakFile file;
    if (!fileName || !fileName[0] || !file.Open(fileName))
        return PACKED_NOT_FOUND;
    TPackHeader header;
    if (file.Read(&header, sizeof(header)) != sizeof(header) || memcmp(header.szSignature, "PACK", 4) != 0)
        return PACKED_NOT_FOUND;
    if (header.dwDataLen > maxLength || header.dwPackLen > file.Size() - sizeof(header))
        return PACKED_DAMAGED;
    KCodec* codec = nullptr;
    g_InitCodec(&codec, header.nMethod);
    if (!codec)
        return PACKED_DAMAGED;
    KMemClass packed;
    unsigned char* text = static_cast<unsigned char*>(data.Alloc(header.dwDataLen + 2));
    TCodeInfo info = {text, header.dwDataLen, static_cast<unsigned char*>(packed.Alloc(header.dwPackLen)),
                      header.dwPackLen};
    int decoded = 0;
    if (text && (info.lpPack || header.dwPackLen == 0) &&
        file.Read(info.lpPack, header.dwPackLen) == header.dwPackLen)
    {
        memset(text, 0, header.dwDataLen + 2);
        decoded = codec->Decode(&info);
    }
    g_FreeCodec(&codec, header.nMethod);
    if (!decoded || info.dwDataLen != header.dwDataLen)
    {
        data.Free();
        return PACKED_DAMAGED;
    }
    length = header.dwDataLen;
    return PACKED_OK;
}
