#pragma once

// A music player for the logic's map music that plays nothing and records what it was asked:
// "open <file>", "stop", "volume <hundredths of a decibel>", "play <loop>". Open answers as set
// (1 unless told otherwise).
//
//   tq::RecordingMusic music;
//   g_pMusic = &music;
//   ... the code under test plays ...
//   EXPECT_EQ(music.Calls(), (std::vector<std::string>{"stop", "open \\music\\a.mp3", ...}));
#include <string>
#include <vector>

#include "KMusic.h"

namespace tq
{
class RecordingMusic : public KMusic
{
public:
    int  Open(const char* fileName) override;
    void Play(int loop) override;
    void Stop() override;
    void SetVolume(int volume) override;
    int  IsPlaying() override { return m_bPlaying; }

    const std::vector<std::string>& Calls() const { return m_Calls; }
    void SetOpenResult(int result) { m_nOpenResult = result; }

private:
    std::vector<std::string> m_Calls;
    int m_nOpenResult = 1;
    int m_bPlaying = 0;
};
}
