/*
 * Drives one AVI file through two independent players, passing calls to the sound before the
 * pictures. Only the pictures decide whether opening succeeded and when the wait is over.
 * WaitForEnd pumps the calling thread's messages, and that same pumping gets the decoded frames
 * drawn.
 */
#include "KMp4Movie.h"

int KMp4Movie::Open(const char* fileName)
{
    m_Sound.Open(fileName);
    return m_Picture.Open(fileName);
}

// The sound starts first: its buffer takes a moment to be heard.
void KMp4Movie::Play(int x, int y, int value)
{
    m_Sound.Play(0);
    Sleep(PICTURE_DELAY_MS);
    m_Picture.Play(x, y, value);
}

void KMp4Movie::Stop()
{
    m_Sound.Stop();
    m_Picture.Stop();
}

void KMp4Movie::Rewind()
{
    m_Sound.Rewind();
    m_Picture.Rewind();
}

void KMp4Movie::Seek(int percent)
{
    m_Sound.Seek(percent);
    m_Picture.Seek(percent);
}

void KMp4Movie::Close()
{
    m_Sound.Close();
    m_Picture.Close();
}

void KMp4Movie::WaitForEnd()
{
    MSG message;
    while (m_Picture.IsPlaying())
    {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == -1)
            return;
        if (got == 0)
        {
            // The quit belongs to the loop that called us.
            PostQuitMessage(0);
            return;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE)
        {
            Close();
            return;
        }
        // The end message is taken here and not dispatched. The second test covers a Stop or Close
        // made by whoever shares this thread.
        if (m_Picture.IsEndMessage(message) || !m_Picture.IsPlaying())
            return;
        DispatchMessageA(&message);
    }
}
