#pragma once

// A music player that plays on no device, for code that drives the game program's music player
// (such as the logic's g_pMusic): every Open (with the file name), Play (with the loop flag), Stop
// and SetVolume (hundredths of a decibel) is logged by its slot in KMusic. Open succeeds for every
// name but the refused ones, or with OpenOnlyGameFiles only for files of the game folder; a piece
// plays from Play until Stop, the next Open or Finish.
//
//   tq::RecordingMusic music;
//   g_pMusic = &music;
//   ... the code under test plays ...
//   EXPECT_EQ(music.Opened(), (std::vector<std::string>{"\\music\\day.mp3"}));
//   music.Finish();   // the piece has come to its end
#include <set>
#include <string>
#include <vector>

#include "CallLog.h"
#include "KMusic.h"

namespace tq
{
class RecordingMusic : public KMusic
{
public:
    enum
    {
        SLOT_OPEN = 1,
        SLOT_PLAY = 3,
        SLOT_STOP = 4,
        SLOT_SET_VOLUME = 6,
    };

    void Refuse(const std::string& fileName) { m_Refused.insert(fileName); }
    void OpenOnlyGameFiles() { m_bGameFilesOnly = true; }
    void Finish() { m_bPlaying = false; }
    // 0 makes every Open fail, 1 lets the names through again.
    void SetOpenResult(int result) { m_nOpenResult = result; }

    const CallLog& Log() const { return m_Log; }
    void Clear() { m_Log.Clear(); }
    // Every call as a line: "open <file>", "stop", "volume <hundredths of a decibel>", "play <loop>".
    std::vector<std::string> Calls() const;
    // The names opened successfully, in order.
    std::vector<std::string> Opened() const;
    const std::string& File() const { return m_File; }
    int  Volume() const { return m_nLastVolume; }
    bool Playing() const { return m_bPlaying; }
    bool Looping() const { return m_bLoop != 0; }

    int  Open(const char* fileName) override;
    void Play(int loop) override;
    void Stop() override;
    void SetVolume(int volume) override;
    int  IsPlaying() override { return m_bPlaying ? 1 : 0; }

private:
    CallLog m_Log;
    std::set<std::string> m_Refused;
    std::string m_File;
    bool m_bGameFilesOnly = false;
    bool m_bOpen = false;
    bool m_bPlaying = false;
    int m_nLastVolume = 0;
    int m_nOpenResult = 1;
};
}
