#pragma once

#include <cstdint>

// One animated sprite: its file, its frames split into directions, the current frame and how the
// frame moves on with the game loop. The owner draws the frame it yields; the controller draws
// nothing. Direction d owns frames d * f .. d * f + f - 1, f being the frames per direction.
class KSprControl
{
public:
    enum { NAME_SIZE = 80 };

    KSprControl();

    void Reset();
    // A null name changes nothing, an empty one resets, the current name keeps the animation running.
    void SetSprFile(const char* pszName, int nTotalFrames, int nDirections, int nInterval, int nValue = 0);
    void SetFileName(const char* pszName);
    void SetTotalFrame(int nFrames);
    void SetTotalDir(int nDirections);
    void SetInterval(std::uint32_t uInterval);
    void SetRefPoint(int x, int y);
    void SetCurFrame(int nFrame);
    // True when the direction is the current one already (nothing restarts then).
    bool SetCurDir(int nDir);
    // The movement direction 0..63 rounded to the nearest of the sprite's directions.
    bool SetDir64(int nDir64);
    // The frame the time since the cycle began selects; false without a sprite.
    bool NextFrameByTime(bool bLoop);
    // One frame back once an interval has passed; false without a sprite or before that.
    bool PrevFrame(bool bLoop);
    bool IsLastFrame() const;
    void RestartDir();
    int  GetFramesPerDir() const;

    bool HasSprite() const { return m_szName[0] != 0; }

    int           m_nTotalFrame;
    int           m_nCurFrame;
    int           m_nTotalDir;
    int           m_nCurDir;
    std::uint32_t m_dwTimer;      // the game loop the current cycle or step began at
    std::uint32_t m_dwInterval;   // game loops per cycle of a direction, or per step back
    int           m_nRefX;        // the owner's reference point of the sprite
    int           m_nRefY;
    char          m_szName[NAME_SIZE];
    std::uint32_t m_dwNameId;     // file-name id of the name
    int           m_nValue;       // what the owner stored with the file
};
