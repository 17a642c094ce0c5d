/*
 * Shows a payment picture with its account, receiver and amount for a limited time. OpenWindow
 * splits and checks the data string, makes sure the sprite can be read and has a size, and only
 * then creates or reuses the single window. Arrange sizes everything around the picture, and Tick
 * runs the countdown and hides the window when it ends. Hiding keeps the instance, so the next
 * call reuses the loaded layout.
 */
#include "KUiShowQR.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "Dialogs/KUiInformation.h"
#include "KIniFile.h"
#include "SprLoader.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiMessages.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iRepresentShell.h"

namespace
{
KUiShowQR* s_pSelf = nullptr;

const char kLayoutFile[] = "\\ui\\ui3\\UiShowQR.ini";
const char kSpriteFormat[] = "\\spr\\qr\\%s.qrs";
// Size of the working copy with its terminator, so the data may have at most 199 characters.
const size_t kDataLimit = 200;
const char kAccountLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.@-";
// The receiver becomes part of a file name, so dots, slashes and backslashes are left out, unlike
// the dot in the account's set.
const char kReceiverLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
const char kDigits[] = "0123456789";
const long long kXuLimit = 2147483647;
const int kWidePicture = 428;
const int kFrameWidth = 32;
const int kFrameHeight = 224;
const int kLift = 26;
const int kNoteMargin = 8;
// Opaque: a filled rectangle's top byte is its transparency level, 0 opaque.
const unsigned int kBackColour = 0x00181818;
const unsigned int kNoteColour = 0x00293440;

constexpr KTcvn3Text kCloseCaption(u8"Đóng (ESC)");
constexpr KTcvn3Text kNoteText(u8"       Không cần ghi chú nội dung\n Không cần chụp hình gửi lại cho admin\n"
                               u8"Nhắn OK cho admin check + add xu là được\n     Cám ơn bạn đã ủng hộ server");
// ShowSeconds passes one int to this format, so any new wording must keep exactly one %d.
constexpr KTcvn3Text kCountdownFormat(u8"Mã QR này sẽ hết hạn trong %ds");
const char kFormatMessage[] = "Du lieu QR phai co dang: acc_name,ten_tk,xu";
const char kUnreadableMessage[] = "Khong mo duoc QR: file QRS thieu, sai khoa hoac bi thay doi.";
const char kNoSizeMessage[] = "Khong tim thay SPR QR cho STK da chon.";
const char kNoLayoutMessage[] = "Khong tim thay ui\\ui3\\UiShowQR.ini.";

void Tell(const char* pszText)
{
    g_ShowMessageBox(pszText, nullptr, kCloseCaption.c_str(), nullptr, 0, 0);
}

bool IsPart(const char* pszPart, size_t nMax, const char* pszLetters)
{
    const size_t nLength = std::strlen(pszPart);
    // strspn gives the length of the leading run of permitted letters; the part is good only when
    // that run covers it all. An empty part fails.
    return nLength >= 1 && nLength <= nMax && std::strspn(pszPart, pszLetters) == nLength;
}

// Called before an error about the picture, so that an earlier code does not stay on screen behind
// the message.
void HideIfOpen()
{
    if (s_pSelf)
        s_pSelf->Hide();
}

void Fill(int x1, int y1, int x2, int y2, unsigned int uColour)
{
    KDrawLine rect = {x1, y1, 0, x2, y2, 0, uColour};
    g_pRepresentShell->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
}
}

KUiShowQR::KUiShowQR() : m_uStart(0), m_nShownSeconds(-1)
{
    AddChild(&m_QR);
    AddChild(&m_Note);
    AddChild(&m_CloseBtn);
    AddChild(&m_Detail);
    AddChild(&m_Countdown);
}

KUiShowQR::~KUiShowQR()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiShowQR* KUiShowQR::OpenWindow(const char* pszQrData)
{
    if (!pszQrData || !pszQrData[0] || strnlen(pszQrData, kDataLimit) >= kDataLimit)
        return nullptr;
    char szData[kDataLimit];
    std::snprintf(szData, sizeof szData, "%s", pszQrData);
    // The first two commas divide the data: "acc_1,12345,500" gives account acc_1, receiver 12345
    // and amount 500. A third comma stays in the amount and fails the digit test below.
    char* pszReceiver = std::strchr(szData, ',');
    char* pszXu = pszReceiver ? std::strchr(pszReceiver + 1, ',') : nullptr;
    if (!pszXu)
    {
        Tell(kFormatMessage);
        return nullptr;
    }
    *pszReceiver++ = 0;
    *pszXu++ = 0;
    // A part that breaks its rule ends the call without a message, and a window that is already
    // open stays as it is.
    if (!IsPart(szData, 63, kAccountLetters) || !IsPart(pszReceiver, 64, kReceiverLetters) ||
        !IsPart(pszXu, 10, kDigits))
        return nullptr;
    // Ten digits at most cannot overflow a long long. The limit then keeps the value within a
    // 32-bit long, which the cast further down relies on.
    const long long nXu = std::strtoll(pszXu, nullptr, 10);
    if (nXu < 1 || nXu > kXuLimit)
        return nullptr;

    char szSprite[96];
    // The longest name takes 8 + 64 + 4 characters and a terminator, 77 of the 96 bytes.
    std::snprintf(szSprite, sizeof szSprite, kSpriteFormat, pszReceiver);
    SPROFFS* pOffsets = nullptr;
    // The header is loaded only to find out whether the sprite can be read, and is released at
    // once; the size comes from GetImageInfo.
    SPRHEAD* pHeader = SprGetHeader(szSprite, pOffsets);
    if (!pHeader)
    {
        HideIfOpen();
        Tell(kUnreadableMessage);
        return nullptr;
    }
    SprReleaseHeader(pHeader);
    KImageInfo info = {};
    if (!g_pRepresentShell || !g_pRepresentShell->GetImageInfo(szSprite, &info, IMAGE_TYPE_SPRITE) ||
        info.width == 0 || info.height == 0)
    {
        HideIfOpen();
        Tell(kNoSizeMessage);
        return nullptr;
    }

    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiShowQR;
        if (!s_pSelf)
            return nullptr;
        if (!s_pSelf->LoadLayout())
        {
            // The destructor sets s_pSelf back to null, so a later call tries the layout again.
            // The window is registered as a top window only after the layout has loaded.
            delete s_pSelf;
            Tell(kNoLayoutMessage);
            return nullptr;
        }
        g_AddTopWindow(s_pSelf, WL_NORMAL);
    }
    s_pSelf->Arrange(szSprite, info.width, info.height, szData, pszReceiver, static_cast<long>(nXu));
    // Set before Show, because Tick would measure a reused window from its old start and hide it
    // at once. Each call therefore starts the full time again.
    s_pSelf->m_uStart = g_GetUiTickCount();
    s_pSelf->ShowSeconds(SHOW_MS / 1000);
    s_pSelf->Show();
    s_pSelf->BringToTop();
    return s_pSelf;
}

void KUiShowQR::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiShowQR* KUiShowQR::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

bool KUiShowQR::LoadLayout()
{
    KIniFile ini;
    if (!ini.Load(kLayoutFile))
        return false;
    Init(&ini, "Main");
    m_QR.Init(&ini, "QR");
    m_Note.Init(&ini, "Note");
    m_CloseBtn.Init(&ini, "CloseBtn");
    m_Detail.Init(&ini, "Detail");
    m_Countdown.Init(&ini, "Countdown");
    return true;
}

// The frame grows with the picture, never narrower than the note needs.
void KUiShowQR::Arrange(const char* pszSprite, int nWidth, int nHeight, const char* pszAccount,
                        const char* pszReceiver, long nXu)
{
    // A picture 428 wide gives a window of 460 with a margin of 16 on each side; a narrower one
    // gets WINDOW_MIN_WIDTH.
    const int nWindowWidth = nWidth < kWidePicture ? WINDOW_MIN_WIDTH : nWidth + kFrameWidth;
    const int nWindowHeight = nHeight + kFrameHeight;
    SetSize(nWindowWidth, nWindowHeight);
    m_QR.SetImage(IMAGE_TYPE_SPRITE, pszSprite, true);
    m_QR.SetFrame(0);
    // Vertical places for a picture of height h: picture 40 to h + 40, note h + 56 to h + 128,
    // countdown h + 140 to h + 160, detail h + 172 to h + 220, window end h + 224. Changing one
    // part means moving those below it and kFrameHeight.
    m_QR.SetPosition((nWindowWidth - nWidth) / 2, 40);
    m_CloseBtn.SetPosition(nWindowWidth - 28, 4);
    m_Note.SetPosition(75, nHeight + 56);
    m_Note.SetSize(nWindowWidth - 48, 72);
    m_Note.SetText(kNoteText.c_str(), -1);
    m_Countdown.SetPosition(12, nHeight + 140);
    m_Countdown.SetSize(nWindowWidth - 24, 20);
    m_Detail.SetPosition(50, nHeight + 172);
    m_Detail.SetSize(nWindowWidth - 24, 48);
    char szDetail[256];
    std::snprintf(szDetail, sizeof szDetail, "Tai khoan: %s\nSTK: %s - Xu: %ld", pszAccount, pszReceiver, nXu);
    m_Detail.SetText(szDetail, -1);
    int nScreenWidth = 0, nScreenHeight = 0;
    g_GetScreenSize(&nScreenWidth, &nScreenHeight);
    // Centred, then raised by kLift: a 460 by 524 window on a 1024 by 768 screen lands at 282, 96.
    SetPosition((nScreenWidth - nWindowWidth) / 2, (nScreenHeight - nWindowHeight) / 2 - kLift);
}

void KUiShowQR::ShowSeconds(int nSeconds)
{
    char szText[64];
    std::snprintf(szText, sizeof szText, kCountdownFormat.c_str(), nSeconds);
    m_Countdown.SetText(szText, -1);
    // Remembered so that Tick sets the text only when the number changes, not on each frame.
    m_nShownSeconds = nSeconds;
}

void KUiShowQR::Tick()
{
    if (!IsVisible())
        return;
    // The unsigned difference also holds when the tick count wraps.
    const unsigned int uElapsed = g_GetUiTickCount() - m_uStart;
    if (uElapsed >= static_cast<unsigned int>(SHOW_MS))
    {
        Hide();
        return;
    }
    // Rounds up: 1001 ms left shows 2 and 1 ms left shows 1, so 0 is never shown. The test above
    // keeps uElapsed below SHOW_MS, so the unsigned subtraction cannot wrap.
    const int nSeconds = static_cast<int>((SHOW_MS + 999 - uElapsed) / 1000);
    if (nSeconds != m_nShownSeconds)
        ShowSeconds(nSeconds);
}

void KUiShowQR::PaintWindow()
{
    if (g_pRepresentShell)
    {
        int x = 0, y = 0, w = 0, h = 0;
        GetAbsolutePos(&x, &y);
        GetSize(&w, &h);
        // Both rectangles are drawn before the base class paints, so that its image lies on top of
        // them.
        Fill(x, y, x + w, y + h, kBackColour);
        m_Note.GetAbsolutePos(&x, &y);
        m_Note.GetSize(&w, &h);
        // x, y, w and h now hold the note's area, which is widened by kNoteMargin on all four
        // sides.
        Fill(x - kNoteMargin, y - kNoteMargin, x + w + kNoteMargin, y + h + kNoteMargin, kNoteColour);
    }
    KWndImage::PaintWindow();
}

int KUiShowQR::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK && wParam == reinterpret_cast<std::uintptr_t>(&m_CloseBtn))
    {
        Hide();
        return 1;
    }
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE)
    {
        Hide();
        return 1;
    }
    return KWndImage::WndProc(uMsg, wParam, lParam);
}
