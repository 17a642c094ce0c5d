/*
 * Compresses a file behind a TPackHeader and restores it, working wholly in memory. Pack and
 * UnPack each load the source, run the codec for the method, and write the target as their last
 * step, so an earlier failure does not touch it. The codec is meant to live for one call: it is
 * freed once it has run, and one left by a call that returned early is freed by the next call or
 * the destructor.
 */
#include "KPakTool.h"

#include <cstring>

#include "Diagnostics.h"
#include "KCodec.h"
#include "KFile.h"
#include "KIniFile.h"
#include "KMemClass.h"
#include "KTimer.h"
#include "WriteFileViaTemp.h"

KPakTool::KPakTool() : m_pCodec(nullptr), m_nMethod(0) {}

KPakTool::~KPakTool()
{
    FreeCodec();
}

void KPakTool::FreeCodec()
{
    g_FreeCodec(&m_pCodec, m_nMethod);
}

int KPakTool::Pack(const char* source, const char* target, int method)
{
    // Must come before m_nMethod changes, because g_FreeCodec is given the method along with the
    // codec it belongs to.
    FreeCodec();
    KFile file;
    if (!file.Open(source))
        return 0;
    const unsigned long size = file.Size();
    if (size <= sizeof(TPackHeader))
        return 0;
    m_nMethod = method;
    g_InitCodec(&m_pCodec, m_nMethod);
    if (!m_pCodec)
        return 0;
    KMemClass data;
    KMemClass packed;
    // The order matters: both buffers must exist before the read, and the signature can be
    // compared only once the data is loaded. The size test above ensures that there are four bytes
    // to compare.
    if (!data.Alloc(size) || !packed.Alloc(m_pCodec->GetPackLen(size)) || file.Read(data.GetMemPtr(), size) != size ||
        memcmp(data.GetMemPtr(), "PACK", 4) == 0)
        return 0;
    // The source is in memory by now. Closing it here means this method no longer holds it open
    // when the target is written, which matters if both names are the same.
    file.Close();

    TCodeInfo info = {static_cast<unsigned char*>(data.GetMemPtr()), size,
                      static_cast<unsigned char*>(packed.GetMemPtr()), 0};
    KTimer timer;
    timer.Start();
    const int encoded = m_pCodec->Encode(&info);
    g_DebugLog("Encode time = %d ms", static_cast<int>(timer.GetElapse()));
    FreeCodec();
    if (!encoded)
        return 0;
    const TPackHeader header = {{'P', 'A', 'C', 'K'}, size, info.dwPackLen, method};
    return g_WriteFileViaTemp(target, &header, sizeof(header), info.lpPack, info.dwPackLen);
}

// The header comes from outside: its lengths must fit the file, and the data must decode to exactly
// the unpacked length it names.
int KPakTool::UnPack(const char* source, const char* target)
{
    FreeCodec();
    KFile file;
    if (!file.Open(source))
        return 0;
    const unsigned long size = file.Size();
    TPackHeader header;
    // The size test comes first because the last subtraction is unsigned: for a 10-byte file it
    // would wrap to a huge limit. A 100-byte file may claim at most 84 packed bytes.
    if (size <= sizeof(header) || file.Read(&header, sizeof(header)) != sizeof(header) ||
        memcmp(header.szSignature, "PACK", 4) != 0 || header.dwPackLen > size - sizeof(header))
        return 0;
    m_nMethod = header.nMethod;
    g_InitCodec(&m_pCodec, m_nMethod);
    // The method number comes from the file, so this is where one that yields no codec ends the
    // call.
    if (!m_pCodec)
        return 0;
    KMemClass packed;
    KMemClass data;
    if (!packed.Alloc(header.dwPackLen) || !data.Alloc(header.dwDataLen) ||
        file.Read(packed.GetMemPtr(), header.dwPackLen) != header.dwPackLen)
        return 0;
    file.Close();

    TCodeInfo info = {static_cast<unsigned char*>(data.GetMemPtr()), header.dwDataLen,
                      static_cast<unsigned char*>(packed.GetMemPtr()), header.dwPackLen};
    KTimer timer;
    timer.Start();
    const int decoded = m_pCodec->Decode(&info);
    g_DebugLog("Decode time = %d ms", static_cast<int>(timer.GetElapse()));
    FreeCodec();
    // Decode gets info by pointer and can change dwDataLen, which went in as the buffer size;
    // hence the second comparison with the header.
    if (!decoded || info.dwDataLen != header.dwDataLen)
        return 0;
    return g_WriteFileViaTemp(target, info.lpData, info.dwDataLen, nullptr, 0);
}
