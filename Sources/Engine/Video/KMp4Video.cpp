/*
 * Decodes the MPEG-4 frames of an AVI file into a 16-bit picture and shows them from another
 * thread. Open checks the format, makes the buffers, starts the decoder and creates a message-only
 * window before Init starts the playback thread. From then on NextFrame reads into the input
 * buffer, decodes into the output buffer and posts a draw request, which DrawFrame answers on the
 * window's thread. The inherited lock covers reading, decoding, drawing and moving the file
 * position, so a picture is not overwritten while it is drawn.
 */
#include "KMp4Video.h"

#include <mmsystem.h>

#include <cstring>

#include "Diagnostics.h"
#include "KAutoMutex.h"
#include "KCanvas.h"
#include "KDirectDraw.h"
#include "KOutsideModule.h"
#include "Mp4LibRecords.h"

namespace
{
// The largest picture whose two frame buffers are made: 4096 x 4096 pixels.
const long long kMaxPixels = 1 << 24;
const char kFrameWindowClass[] = "KMp4VideoFrames";

// The outside decoder, process-wide, bound on the thread that opens a video.
Mp4Decore s_pDecore = nullptr;

const KModuleEntry kMp4LibEntries[] = {g_ModuleEntry(kMp4Decore, s_pDecore)};
KOutsideModule s_Mp4Lib("\\mp4lib.dll", kMp4LibEntries, 1,
                        {"Can't load mp4lib.dll!", "There are errors in mp4lib.dll!", "mp4lib.dll load Ok!"});

// The tick count, kept rising: two videos opened in the same millisecond must not share a decoder.
unsigned long NewDecoderHandle()
{
    static std::atomic<unsigned long> s_uLast{0};
    unsigned long last = s_uLast.load();
    unsigned long handle;
    do
    {
        handle = GetTickCount();
        // With a last handle of 5000 and a tick count still at 5000, the result is 5001. Zero is
        // skipped because m_uDecoder uses it for "none".
        if (handle <= last)
            handle = last + 1;
        if (handle == 0)
            handle = 1;
    } while (!s_uLast.compare_exchange_weak(last, handle));
    return handle;
}

int DisplayIs555()
{
    return g_pDirectDraw && g_pDirectDraw->GetRGBBitCount() == 16 &&
           g_pDirectDraw->GetRGBBitMask32() == KBLEND_MASK_555;
}

HINSTANCE EngineModule()
{
    // The address of a function in this module finds the module that holds this code, whether that
    // is the program or a DLL. The reference count is left alone, so nothing has to be freed.
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&NewDecoderHandle), &module);
    return module;
}
}

KMp4Video::KMp4Video() : m_uDecoder(0), m_hFrameWindow(nullptr), m_bFramePosted(0) {}

KMp4Video::~KMp4Video()
{
    Close();
}

int KMp4Video::Open(const char* fileName)
{
    // An input buffer means an earlier Open got that far, so its thread, decoder and window must
    // go before the file is replaced.
    if (m_InputBuffer.GetMemPtr())
        Close();
    if (!m_AviFile.Open(fileName) || !m_AviFile.GetVideoIndex())
        return 0;
    DivXExit();
    if (!DivXInit() || !CreateFrameWindow())
        return 0;
    return Init();
}

// The order matters: the base class waits for the playback thread first, since that thread uses
// the decoder, the window and the buffers released after it.
void KMp4Video::Close()
{
    KVideo::Close();
    DivXExit();
    DestroyFrameWindow();
    m_InputBuffer.Free();
    m_OutputBuffer.Free();
    m_pInputBuffer = nullptr;
    m_pOutputBuffer = nullptr;
}

void KMp4Video::Rewind()
{
    KAutoMutex hold(&m_Lock);
    m_AviFile.Rewind();
}

void KMp4Video::Seek(int percent)
{
    KAutoMutex hold(&m_Lock);
    m_AviFile.VideoSeek(percent);
}

int KMp4Video::IsEndMessage(const MSG& message) const
{
    return message.message == WM_VIDEO_END && message.hwnd && message.hwnd == m_hFrameWindow;
}

int KMp4Video::DivXInit()
{
    if (!s_Mp4Lib.Load())
        return 0;
    char method[5];
    m_AviFile.GetCompressMethod(method);
    BITMAPINFOHEADER format;
    m_AviFile.GetBitmapInfoHeader(&format);
    if (strcmp(method, "divx") != 0 || format.biCompression != mmioFOURCC('D', 'I', 'V', 'X'))
    {
        g_MessageBox("KMp4Video: Not a MPEG-4 compressed AVI file");
        return 0;
    }
    m_nFrameRate = m_AviFile.FrameRate();
    // This is 1000 / rate rounded up: 25 frames a second give 1024 / 25 = 40 ms, and 30 give 1029
    // / 30 = 34 ms. The time lost by rounding is made up by the late test in NextFrame.
    m_nFrameInterval = static_cast<int>((static_cast<long long>(m_nFrameRate) + 999) / m_nFrameRate);

    // The product is taken in 64 bits so that it cannot wrap before the comparison. The limit also
    // keeps the byte count below within 32 MB.
    if (format.biWidth <= 0 || format.biHeight <= 0 ||
        static_cast<long long>(format.biWidth) * format.biHeight > kMaxPixels)
        return 0;
    m_nWidth = format.biWidth;
    m_nHeight = format.biHeight;
    // Two bytes per pixel: 640 x 480 gives 614400 bytes. The input buffer gets the same size,
    // which is therefore the largest compressed frame that can be read.
    const unsigned long bytes = static_cast<unsigned long>(m_nWidth) * m_nHeight * 2;
    m_pInputBuffer = static_cast<unsigned char*>(m_InputBuffer.Alloc(bytes));
    m_pOutputBuffer = static_cast<unsigned char*>(m_OutputBuffer.Alloc(bytes));
    if (!m_pInputBuffer || !m_pOutputBuffer)
        return 0;
    m_OutputBuffer.Zero();

    if (!m_uDecoder)
        m_uDecoder = NewDecoderHandle();
    Mp4StartRecord start = {m_nWidth, m_nHeight, 0, DisplayIs555() ? MP4_OUTPUT_555 : MP4_OUTPUT_565};
    if (s_pDecore(m_uDecoder, MP4_START, &start, nullptr) != 0)
    {
        // Cleared so that DivXExit does not send MP4_END for a decoder that failed to start.
        m_uDecoder = 0;
        g_MessageBox("KMp4Video: MPEG-4 decoder init fail");
        return 0;
    }
    return 1;
}

int KMp4Video::DivXDecode(int render)
{
    Mp4FrameRecord frame = {m_pOutputBuffer, m_pInputBuffer, m_nFrameLength, render};
    return s_pDecore(m_uDecoder, MP4_FRAME, &frame, nullptr) == 0;
}

void KMp4Video::DivXExit()
{
    if (m_uDecoder && s_pDecore)
        s_pDecore(m_uDecoder, MP4_END, nullptr, nullptr);
    m_uDecoder = 0;
}

// Runs on the playback thread. A frame too large for the input buffer is passed over; a frame the
// decoder refuses leaves the picture as it was.
int KMp4Video::NextFrame()
{
    KAutoMutex hold(&m_Lock);
    const int got = m_AviFile.NextFrame(m_pInputBuffer, m_InputBuffer.GetMemLen());
    if (got == KAviFile::NO_INDEX || got == KAviFile::NO_FRAME)
    {
        // The timer is still set at this point, so IsPlaying stays true and this message is what
        // tells the waiting loop of the end. Returning 0 ends the playback thread.
        PostMessageA(m_hFrameWindow, WM_VIDEO_END, 0, 0);
        return 0;
    }
    ++m_nFramesPlayed;
    if (got == KAviFile::FRAME_TOO_LARGE)
        return 1;
    m_nFrameLength = got;
    // At 25 frames a second with 10 frames handled, 480 ms is late (10000 < 12000), while 400 ms
    // is on time (10000 < 10000 is false).
    const int late = static_cast<long long>(m_nFramesPlayed) * 1000 <
                     static_cast<long long>(m_nFrameRate) * m_Timer.GetElapse();
    // Setting the event here makes the thread take the next frame at once instead of waiting for
    // the timer.
    if (late)
        SetEvent(m_hEvent[EVENT_FRAME]);
    // Late frames are decoded too, because later MPEG-4 frames may be predicted from them. The
    // flag is tested last, so it is set only when a message really follows. If one is already
    // waiting, it will draw the newer picture from the shared buffer.
    if (DivXDecode(!late) && !late && !m_bFramePosted.exchange(1))
        PostMessageA(m_hFrameWindow, WM_VIDEO_FRAME, 0, 0);
    return 1;
}

void KMp4Video::DrawFrame()
{
    KAutoMutex hold(&m_Lock);
    // Cleared under the lock, so the next decoded frame can post again.
    m_bFramePosted = 0;
    if (!g_pCanvas || !m_pOutputBuffer)
        return;
    g_pCanvas->Changed(1);
    // The decoder writes the top row first.
    g_pCanvas->DrawBitmap16(m_nX, m_nY, m_nWidth, m_nHeight, m_pOutputBuffer);
    g_pCanvas->UpdateCanvas();
    g_pCanvas->UpdateScreen();
}

int KMp4Video::CreateFrameWindow()
{
    DestroyFrameWindow();
    // The static initializer registers the class once, and later videos reuse the result.
    static const ATOM s_FrameWindowClass = [] {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &KMp4Video::FrameWindowProc;
        windowClass.hInstance = EngineModule();
        windowClass.lpszClassName = kFrameWindowClass;
        return RegisterClassA(&windowClass);
    }();
    if (!s_FrameWindowClass)
        return 0;
    m_hFrameWindow = CreateWindowExA(0, kFrameWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, EngineModule(),
                                     nullptr);
    if (!m_hFrameWindow)
        return 0;
    // Stored only after creation, so messages sent while the window is being created find no video
    // and get default processing.
    SetWindowLongPtrA(m_hFrameWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_bFramePosted = 0;
    return 1;
}

// A window of another thread cannot be destroyed from here: it forgets the video and closes on its own thread.
void KMp4Video::DestroyFrameWindow()
{
    if (m_hFrameWindow)
    {
        SetWindowLongPtrA(m_hFrameWindow, GWLP_USERDATA, 0);
        if (!DestroyWindow(m_hFrameWindow))
            PostMessageA(m_hFrameWindow, WM_CLOSE, 0, 0);
    }
    m_hFrameWindow = nullptr;
    m_bFramePosted = 0;
}

// A window that has forgotten its video lands in the default processing, where WM_CLOSE destroys
// it.
LRESULT CALLBACK KMp4Video::FrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    KMp4Video* video = reinterpret_cast<KMp4Video*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_VIDEO_FRAME && video)
    {
        video->DrawFrame();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
