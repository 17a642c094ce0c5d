/*
 * Keeps the current frame of a directional sprite in step with the game loop. The setters choose
 * file, direction or frame and restart the timer when they change the direction or frame;
 * NextFrameByTime then derives the frame from the time elapsed, while PrevFrame steps back one at
 * a time. Both work inside the frame range of the current direction and share one timer, so the
 * interval means a whole cycle for the first and a single step for the second.
 */
#include "KSprControl.h"

#include <cstring>

#include "FileNameId.h"
#include "World/KSubWorldSet.h"
#include "StringFunctions.h"

namespace
{
std::uint32_t Now()
{
    return static_cast<std::uint32_t>(g_SubWorldSet.GetGameTime());
}

int AtLeast(int n, int least)
{
    return n < least ? least : n;
}
}

KSprControl::KSprControl()
{
    Reset();
}

void KSprControl::Reset()
{
    m_nTotalFrame = 1;
    m_nCurFrame = 0;
    m_nTotalDir = 1;
    m_nCurDir = 0;
    m_dwTimer = 0;
    m_dwInterval = 1;
    m_nRefX = 0;
    m_nRefY = 0;
    m_szName[0] = 0;
    m_dwNameId = 0;
    m_nValue = 0;
}

void KSprControl::SetSprFile(const char* pszName, int nTotalFrames, int nDirections, int nInterval, int nValue)
{
    if (!pszName)
        return;
    if (!pszName[0])
    {
        Reset();
        return;
    }
    // The same name returns before anything is stored, so new frame counts or intervals passed
    // with it are ignored.
    if (strncmp(pszName, m_szName, NAME_SIZE) == 0)
        return;
    m_nValue = nValue;
    g_StrCpyLen(m_szName, pszName, NAME_SIZE);
    m_dwNameId = g_FileName2Id(m_szName);
    m_nTotalDir = AtLeast(nDirections, 1);
    // At least one frame per direction: 4 frames with 8 directions are stored as 8.
    m_nTotalFrame = AtLeast(AtLeast(nTotalFrames, m_nTotalDir), 1);
    m_dwInterval = static_cast<std::uint32_t>(nInterval);
    m_dwTimer = Now();
}

void KSprControl::SetFileName(const char* pszName)
{
    if (!pszName)
        return;
    if (!pszName[0])
        Reset();
    else
        g_StrCpyLen(m_szName, pszName, NAME_SIZE);
}

void KSprControl::SetTotalFrame(int nFrames)
{
    if (nFrames > 0)
        m_nTotalFrame = nFrames;
}

void KSprControl::SetTotalDir(int nDirections)
{
    if (nDirections > 0)
        m_nTotalDir = nDirections;
}

void KSprControl::SetInterval(std::uint32_t uInterval)
{
    m_dwInterval = uInterval;
}

void KSprControl::SetRefPoint(int x, int y)
{
    m_nRefX = x;
    m_nRefY = y;
}

int KSprControl::GetFramesPerDir() const
{
    return m_nTotalDir ? m_nTotalFrame / m_nTotalDir : 1;
}

void KSprControl::SetCurFrame(int nFrame)
{
    if (nFrame < 0 || nFrame >= m_nTotalFrame || !m_nTotalDir)
        return;
    const int f = GetFramesPerDir();
    m_nCurFrame = nFrame;
    // The direction follows the frame: with 4 frames per direction, frame 17 lies in direction 4.
    m_nCurDir = f ? nFrame / f : 0;
    m_dwTimer = Now();
}

bool KSprControl::SetCurDir(int nDir)
{
    if (nDir == m_nCurDir)
        return true;
    if (nDir < 0)
        return false;
    if (nDir < m_nTotalDir)
    {
        m_nCurDir = nDir;
        m_nCurFrame = nDir * GetFramesPerDir();
        m_dwTimer = Now();
    }
    // False covers both a direction just changed and one beyond the sprite's range.
    return false;
}

bool KSprControl::SetDir64(int nDir64)
{
    // More directions than 64 have no step in the 64 movement directions.
    if (nDir64 < 0 || nDir64 > 63 || m_nTotalDir < 1 || m_nTotalDir > 64)
        return false;
    const int nStep = 64 / m_nTotalDir;
    // Adding half a step rounds to the nearest. With 8 directions the step is 8 and the half 4, so
    // 13 gives 17 / 8 = 2.
    int d = (nDir64 + 32 / m_nTotalDir) / nStep;
    // Directions close to a full turn round up to the first one: 61 gives 65 / 8 = 8, which
    // becomes 0.
    if (d >= m_nTotalDir)
        d -= m_nTotalDir;
    if (d == m_nCurDir)
        return true;
    m_nCurDir = d;
    m_nCurFrame = d * GetFramesPerDir();
    m_dwTimer = Now();
    return false;
}

bool KSprControl::NextFrameByTime(bool bLoop)
{
    if (!m_szName[0] || !m_nTotalDir)
        return false;
    if (m_dwInterval == 0)
        m_dwInterval = 1;
    const std::uint32_t uNow = Now();
    // Unsigned subtraction stays right when the counter wraps.
    const std::uint32_t uElapsed = uNow - m_dwTimer;
    const int f = GetFramesPerDir();
    const int nFirst = m_nCurDir * f;
    if (uElapsed < m_dwInterval)
        m_nCurFrame = nFirst + static_cast<int>(static_cast<std::uint64_t>(uElapsed) * f / m_dwInterval);
    else if (bLoop)
    {
        m_dwTimer = uNow;
        m_nCurFrame = nFirst;
    }
    else
        m_nCurFrame = nFirst + f - 1;
    return true;
}

bool KSprControl::PrevFrame(bool bLoop)
{
    if (!m_szName[0] || !m_nTotalDir)
        return false;
    const std::uint32_t uNow = Now();
    if (uNow - m_dwTimer < m_dwInterval)
        return false;
    m_dwTimer = uNow;
    const int f = GetFramesPerDir();
    const int nFirst = m_nCurDir * f;
    // With 4 frames in direction 2, stepping back from frame 8 goes to 11 when looping and
    // otherwise stays at 8.
    if (--m_nCurFrame < nFirst)
        m_nCurFrame = bLoop ? nFirst + f - 1 : nFirst;
    return true;
}

bool KSprControl::IsLastFrame() const
{
    // Last within the current direction, not the file: frame 11 for direction 2 with 4 frames
    // each.
    return m_nTotalDir && m_nCurFrame + 1 == GetFramesPerDir() * (m_nCurDir + 1);
}

void KSprControl::RestartDir()
{
    if (!m_nTotalDir)
        return;
    m_nCurFrame = GetFramesPerDir() * m_nCurDir;
    m_dwTimer = Now();
}
