#pragma once

// A sound effect of a sound cache that plays on no device: it takes the place of the cache's sound
// of one file name while it lives and records what the engine's KWavSound asked of its buffers
// (pan, volume in hundredths of a decibel as the buffer was set, loop). A buffer plays from Play
// until Stop or Finish.
//
//   tq::RecordingSound hurt(g_SoundCache, "\\sound\\hurt.wav");
//   ... the code under test plays it ...
//   ASSERT_EQ(hurt.Plays().size(), 1u);
//   EXPECT_EQ(hurt.Plays()[0].nPan, 1000);
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <memory>
#include <string>
#include <vector>

#include "KWavSound.h"

class KCache;
class KCacheNode;

namespace tq
{
class RecordingSound : public KWavSound
{
public:
    struct Play
    {
        long nPan;
        long nVolume;   // as the buffer got it, after the engine's master volume
        bool bLoop;
    };

    RecordingSound(KCache& cache, const std::string& fileName);
    ~RecordingSound();
    RecordingSound(const RecordingSound&) = delete;
    RecordingSound& operator=(const RecordingSound&) = delete;

    const std::vector<Play>& Plays() const { return m_Plays; }
    int Stops() const { return m_nStops; }
    // Every buffer comes to its end.
    void Finish();
    // The pan and volume of a playing buffer as they are now (changed since its Play, say); false
    // when none plays.
    bool Playing(long& nPan, long& nVolume) const;

private:
    class Buffer;

    std::unique_ptr<Buffer> m_Buffers[BUFFER_COUNT];
    KCacheNode* m_pNode;
    std::vector<Play> m_Plays;
    int m_nStops = 0;
};
}
