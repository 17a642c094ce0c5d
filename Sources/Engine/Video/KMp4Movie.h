#pragma once

#include "EngineApi.h"
#include "KMp4Audio.h"
#include "KMp4Video.h"

// A movie: the sound track and the pictures of one AVI file, with a modal wait on the calling
// thread until it ends. Used from the thread that draws.
class ENGINE_API KMp4Movie
{
public:
    // 1 when the pictures opened; a movie without a sound track plays silent.
    int  Open(const char* fileName);
    void Play(int x, int y, int value);
    void Stop();
    void Rewind();
    void Seek(int percent);
    void Close();
    // Runs this thread's messages until the pictures end, Escape is pressed or the program quits.
    void WaitForEnd();

    enum { PICTURE_DELAY_MS = 750 };

private:
    KMp4Audio m_Sound;
    KMp4Video m_Picture;
};
