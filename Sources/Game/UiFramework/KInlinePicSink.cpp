/*
 * Maps 16-bit picture numbers to animated sprite records for measuring and drawing. Load has to
 * supply the renderer first, since lookups and additions fail without it. Measuring and drawing
 * share one lookup, Record, which splits the numbers at 512 into two pairs of parallel vectors, a
 * draw record and its size information at the same index. Drawing also advances the record, so a
 * picture that appears several times animates as one.
 */
#include "KInlinePicSink.h"

#include <windows.h>

#include <cstdio>

#include "KIniFile.h"
#include "iRepresentShell.h"

namespace
{
// "\spr\Ui3\表情\%02d.spr" in GBK.
const char kEmoticonSprite[] = "\\spr\\Ui3\\\xB1\xED\xC7\xE9\\%02d.spr";
// Numbers run from 512 to 65534, which makes 65023 slots.
const int  kMaxCustomSlots = 0xFFFF - KInlinePicSink::FIRST_CUSTOM_PIC;   // 0xFFFF stays "no picture"

KImageDrawRecord PictureRecord(const char* pszFile)
{
    KImageDrawRecord record;
    record.Reset();
    record.imageType = IMAGE_TYPE_SPRITE;
    record.flags = PICTURE_FLAG_CENTRE;
    std::snprintf(record.name, sizeof(record.name), "%s", pszFile);
    return record;
}
}

KInlinePicSink::KInlinePicSink() : m_pRenderer(nullptr)
{
}

// The pointers lead into the vectors, so they hold only until a picture is added or Load rebuilds
// the emoticons.
KImageDrawRecord* KInlinePicSink::Record(unsigned short nPic, KImageInfo** ppInfo)
{
    if (!m_pRenderer)
        return nullptr;
    if (nPic < FIRST_CUSTOM_PIC)
    {
        if (nPic >= m_Emoticons.size())
            return nullptr;
        *ppInfo = &m_EmoticonInfo[nPic];
        return &m_Emoticons[nPic];
    }
    const size_t nSlot = nPic - FIRST_CUSTOM_PIC;
    if (nSlot >= m_Custom.size() || !m_Custom[nSlot].name[0])
        return nullptr;
    *ppInfo = &m_CustomInfo[nSlot];
    return &m_Custom[nSlot];
}

int KInlinePicSink::GetPicSize(unsigned short nPic, int* pnWidth, int* pnHeight)
{
    KImageInfo* pInfo = nullptr;
    if (!Record(nPic, &pInfo))
        return E_FAIL;
    if (pnWidth)
        *pnWidth = pInfo->width;
    if (pnHeight)
        *pnHeight = pInfo->height;
    return 0;
}

int KInlinePicSink::DrawPic(unsigned short nPic, int x, int y)
{
    KImageInfo*       pInfo = nullptr;
    KImageDrawRecord* pRecord = Record(nPic, &pInfo);
    if (!pRecord)
        return E_FAIL;
    pRecord->x = x;
    pRecord->y = y;
    m_pRenderer->DrawPrimitives(1, pRecord, DRAW_GENRE_PICTURE, true);
    pRecord->NextFrame(false);
    return 0;
}

int KInlinePicSink::AddCustomPic(unsigned short* pnPic, const char* pszFile)
{
    if (pnPic)
        *pnPic = 0xFFFF;
    KImageInfo info = {};
    if (!pszFile || !pszFile[0] || !m_pRenderer || !m_pRenderer->GetImageInfo(pszFile, &info, IMAGE_TYPE_SPRITE))
        return E_FAIL;
    size_t nSlot = 0;
    // The first free slot is taken, so a removed picture's number may come back naming another
    // sprite.
    while (nSlot < m_Custom.size() && m_Custom[nSlot].name[0])
        ++nSlot;
    if (nSlot == m_Custom.size())
    {
        if (nSlot >= static_cast<size_t>(kMaxCustomSlots))
            return E_FAIL;
        // Both vectors grow together, because one index serves both.
        m_Custom.emplace_back();
        m_CustomInfo.emplace_back();
    }
    m_Custom[nSlot] = PictureRecord(pszFile);
    m_CustomInfo[nSlot] = info;
    const int nPic = FIRST_CUSTOM_PIC + static_cast<int>(nSlot);
    if (pnPic)
        *pnPic = static_cast<unsigned short>(nPic);
    return nPic;
}

int KInlinePicSink::RemoveCustomPic(unsigned short nPic)
{
    if (nPic < FIRST_CUSTOM_PIC)
        return E_FAIL;
    const size_t nSlot = nPic - FIRST_CUSTOM_PIC;
    if (nSlot >= m_Custom.size() || !m_Custom[nSlot].name[0])
        return E_FAIL;
    // Only the name is cleared: erasing the element would shift the numbers of the pictures after
    // it.
    m_Custom[nSlot].name[0] = 0;
    return 0;
}

bool KInlinePicSink::Load(iRepresentShell* pRenderer)
{
    // Kept even when the list cannot be read, so pictures can still be added without the
    // emoticons.
    m_pRenderer = pRenderer;
    if (!pRenderer)
        return false;
    KIniFile ini;
    if (!ini.Load("\\Ui\\TextPic.ini"))
        return false;
    int nCount = 0;
    ini.GetInteger("List", "Total", 0, &nCount);
    nCount = nCount > MAX_EMOTICONS ? MAX_EMOTICONS : nCount;
    m_Emoticons.clear();
    m_EmoticonInfo.clear();
    for (int n = 1; n <= nCount; ++n)
    {
        char szName[sizeof(KDrawPicture::name)];
        std::snprintf(szName, sizeof(szName), kEmoticonSprite, n);
        KImageInfo info = {};
        // A sprite that cannot be read still takes its place, with zero size, so the numbers after
        // it do not shift: file 03 stays number 2.
        if (!pRenderer->GetImageInfo(szName, &info, IMAGE_TYPE_SPRITE))
            info = {};
        m_Emoticons.push_back(PictureRecord(szName));
        m_EmoticonInfo.push_back(info);
    }
    // The engine is asked only after the renderer has accepted.
    return pRenderer->SetInlinePicSink(this) == 0 && AdviseEngine(this) == 0;
}

bool KInlinePicSink::Release()
{
    return m_pRenderer && m_pRenderer->ClearInlinePicSink(this) == 0 && UnAdviseEngine(this) == 0;
}
