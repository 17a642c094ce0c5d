/*
 * Checks that the methods of five interfaces sit in the virtual table in the order their callers
 * count on. Each test hands CallSlot a method's type, for the signature, and the slot number that
 * method should hold. The object behind the interface notes which method was really reached, and
 * the test compares those notes with the list from SlotsUpTo. Calls go in rising slot order, so a
 * method that moved shows up as a number out of place.
 */
#include <gtest/gtest.h>

#include "FakeNetClient.h"
#include "RecordingClientCallback.h"
#include "RecordingFont.h"
#include "RecordingRepresentShell.h"
#include "SlotCall.h"

namespace
{
using tq::CallSlot;
// IUnknown's QueryInterface has a template overload beside the slot.
typedef HRESULT (STDMETHODCALLTYPE IUnknown::*QueryInterfaceSlot)(REFIID, void**);

// The name in decltype supplies only the signature, while the number picks the slot. Reordering
// the interface therefore still compiles, and the fault appears in the recorded list.
TEST(SlotOrder, ClientCallbackKeepsItsTenSlots)
{
    tq::RecordingClientCallback recorder;
    IClientCallback* callback = &recorder;
    // The casts spell out the argument types of the slot, since a bare 0 is an int literal.
    CallSlot<decltype(&IClientCallback::OnCoreNotify)>(callback, 0, 2u, intptr_t(0), intptr_t(0));
    CallSlot<decltype(&IClientCallback::OnChannelMessage)>(callback, 1, 3, "a", "hi", (unsigned short)2,
                                                           static_cast<const char*>(nullptr), (unsigned char)0,
                                                           (unsigned char)1);
    CallSlot<decltype(&IClientCallback::OnPrivateMessage)>(callback, 2, "a", "b", "hi", (unsigned short)2,
                                                           static_cast<const char*>(nullptr), (unsigned char)1);
    CallSlot<decltype(&IClientCallback::OnPrivateChannel)>(callback, 3, "a", 1, 2);
    CallSlot<decltype(&IClientCallback::OnFriendInvite)>(callback, 4, "a");
    CallSlot<decltype(&IClientCallback::OnFriendAddResult)>(callback, 5, "a", (unsigned char)0);
    CallSlot<decltype(&IClientCallback::OnFriendRemoved)>(callback, 6, "a");
    CallSlot<decltype(&IClientCallback::OnFriendOnlineState)>(callback, 7, "a", (unsigned char)1);
    CallSlot<decltype(&IClientCallback::OnFriendEntry)>(callback, 8, "a", "g", "n", 1);
    CallSlot<decltype(&IClientCallback::OnGroupMember)>(callback, 9, "g", "a");
    // One comparison covers order, count and repeats. Raising the constant without adding a call
    // here makes the expected list longer than the log, and the test fails.
    EXPECT_EQ(recorder.Log().Slots(), tq::SlotsUpTo(CLIENT_CALLBACK_SLOT_COUNT));
}

// A method inserted in the middle of iRepresentShell moves all later ones. One added after slot
// 10, for example, would be reached by the call below that means RemoveImage at slot 11.
TEST(SlotOrder, RepresentShellKeepsItsThirtySixSlots)
{
    tq::RecordingRepresentShell recorder;
    iRepresentShell* represent = &recorder;
    // The zeroed structures and the locals below give the slots that take addresses real storage
    // to point at. The test reads none of them back.
    KTextOutParam param{};
    KImageLockInfo lock{};
    KImageInfo info{};
    int offset[2], size[2], x = 0, y = 0;
    std::int16_t cacheIndex = -1;
    KDrawPoint point{};
    // Release holds slot 0 and so is called first, yet the later calls use the same stack object.
    // The recorder's Release must therefore not destroy it.
    CallSlot<decltype(&iRepresentShell::Release)>(represent, 0);
    CallSlot<decltype(&iRepresentShell::Create)>(represent, 1, 800, 600, false, 0);
    CallSlot<decltype(&iRepresentShell::ResetDisplay)>(represent, 2, 800, 600, false);
    CallSlot<decltype(&iRepresentShell::LoadFont)>(represent, 3, "font.asf", 1, 12);
    CallSlot<decltype(&iRepresentShell::DrawText)>(represent, 4, 12, "a", -1, 0, 0, 0u, 0, TEXT_Z_SCREEN, 0u);
    CallSlot<decltype(&iRepresentShell::DrawEncodedText)>(represent, 5, 12, &param, "a", 1, 100);
    CallSlot<decltype(&iRepresentShell::SetViewSize)>(represent, 6, 800, 600);
    CallSlot<decltype(&iRepresentShell::LocateEncodedText)>(represent, 7, 0, 0, 12, &param, "a", 1, 100);
    CallSlot<decltype(&iRepresentShell::IsHardwareDevice)>(represent, 8);
    CallSlot<decltype(&iRepresentShell::UnloadFont)>(represent, 9, 12);
    CallSlot<decltype(&iRepresentShell::CreateImage)>(represent, 10, "img", 4, 4, 0);
    CallSlot<decltype(&iRepresentShell::RemoveImage)>(represent, 11, "other");
    CallSlot<decltype(&iRepresentShell::RemoveAllImages)>(represent, 12);
    CallSlot<decltype(&iRepresentShell::LockImage)>(represent, 13, "img", &lock, 0);
    // A plain nullptr has its own type, std::nullptr_t, so the cast names the pointer type that
    // the slot takes.
    CallSlot<decltype(&iRepresentShell::UnlockImage)>(represent, 14, "img", static_cast<void*>(nullptr));
    CallSlot<decltype(&iRepresentShell::GetImageInfo)>(represent, 15, "img", &info, 0);
    CallSlot<decltype(&iRepresentShell::GetImageFrameInfo)>(represent, 16, "img", 0, offset, size, 0);
    CallSlot<decltype(&iRepresentShell::GetImagePixelAlpha)>(represent, 17, "img", 0, 0, 0, 0);
    CallSlot<decltype(&iRepresentShell::SetImageCacheParams)>(represent, 18, 1, 2);
    CallSlot<decltype(&iRepresentShell::CheckImagePair)>(represent, 19, "a", "b");
    CallSlot<decltype(&iRepresentShell::DrawPrimitives)>(represent, 20, 1, static_cast<void*>(&point), 0u, true);
    CallSlot<decltype(&iRepresentShell::DrawPrimitivesToImage)>(represent, 21, 0, static_cast<void*>(nullptr), 3u,
                                                                "img", 0u, &cacheIndex);
    CallSlot<decltype(&iRepresentShell::ClearImage)>(represent, 22, "img", 0u, -1);
    CallSlot<decltype(&iRepresentShell::SetCamera)>(represent, 23, 0, 0, 0);
    CallSlot<decltype(&iRepresentShell::CopyScreenToImage)>(represent, 24, "img", 0, 0, 0, 0, 1, 1);
    CallSlot<decltype(&iRepresentShell::BeginFrame)>(represent, 25, true, 0u);
    CallSlot<decltype(&iRepresentShell::EndFrame)>(represent, 26);
    CallSlot<decltype(&iRepresentShell::ScreenToWorld)>(represent, 27, &x, &y, 0);
    CallSlot<decltype(&iRepresentShell::SetLightMap)>(represent, 28, 0, 0, static_cast<const void*>(nullptr));
    CallSlot<decltype(&iRepresentShell::SetRenderOption)>(represent, 29, 0, 1);
    CallSlot<decltype(&iRepresentShell::SetInlinePicSink)>(represent, 30, static_cast<IInlinePicEngineSink*>(nullptr));
    CallSlot<decltype(&iRepresentShell::ClearInlinePicSink)>(represent, 31,
                                                             static_cast<IInlinePicEngineSink*>(nullptr));
    CallSlot<decltype(&iRepresentShell::SaveScreenshot)>(represent, 32, "shot.bmp", 0, 90);
    CallSlot<decltype(&iRepresentShell::SetGamma)>(represent, 33, 50);
    CallSlot<decltype(&iRepresentShell::SetAdjustColorList)>(represent, 34, static_cast<const std::uint32_t*>(nullptr),
                                                             0);
    CallSlot<decltype(&iRepresentShell::PrefersCompactImages)>(represent, 35);
    EXPECT_EQ(recorder.Log().Slots(), tq::SlotsUpTo(REPRESENT_SLOT_COUNT));
}

// Here the reference counting comes last, in slots 7 and 8, unlike the COM interfaces below, where
// AddRef and Release are slots 1 and 2.
TEST(SlotOrder, FontKeepsItsNineSlots)
{
    tq::RecordingFont recorder;
    iFont* font = &recorder;
    int w = 0, h = 0;
    CallSlot<decltype(&iFont::Init)>(font, 0, static_cast<void*>(&w));
    CallSlot<decltype(&iFont::Load)>(font, 1, "font.asf");
    CallSlot<decltype(&iFont::Terminate)>(font, 2);
    CallSlot<decltype(&iFont::SetBorderColor)>(font, 3, 0u);
    CallSlot<decltype(&iFont::GetFontSize)>(font, 4, &w, &h);
    CallSlot<decltype(&iFont::SetOutputSize)>(font, 5, 12, 13);
    CallSlot<decltype(&iFont::DrawText)>(font, 6, "a", -1, 0, 0, 0u, 0);
    CallSlot<decltype(&iFont::AddRef)>(font, 7);
    CallSlot<decltype(&iFont::Release)>(font, 8);
    // This count belongs to the recorder, so a new iFont slot needs a call here and a change in
    // RecordingFont.
    EXPECT_EQ(recorder.Log().Slots(), tq::SlotsUpTo(tq::RecordingFont::SLOT_COUNT));
}

// IClient starts with the three slots of IUnknown, so its own methods begin at slot 3 with
// Startup.
TEST(SlotOrder, ClientKeepsItsTenSlots)
{
    tq::FakeNetClient fake;
    IClient* client = &fake;
    void* found = nullptr;
    unsigned length = 1;
    const char* host = "127.0.0.1";
    // The typedef is needed because decltype cannot take the address of an overloaded name without
    // knowing which overload is meant.
    CallSlot<QueryInterfaceSlot>(client, 0, IID_IClient, &found);
    CallSlot<decltype(&IClient::AddRef)>(client, 1);
    CallSlot<decltype(&IClient::Release)>(client, 2);
    CallSlot<decltype(&IClient::Startup)>(client, 3);
    CallSlot<decltype(&IClient::Cleanup)>(client, 4);
    // Connect gets the address of the host pointer, not the text. The parameter type is const
    // void*, so the compiler would accept either one without a warning.
    CallSlot<decltype(&IClient::Connect)>(client, 5, static_cast<const void*>(&host), (unsigned short)6622);
    CallSlot<decltype(&IClient::SetEventCallback)>(client, 6, static_cast<void*>(nullptr),
                                                   static_cast<ClientEventCallback>(nullptr));
    // The length starts at 1, the size of "x" without its terminator, and goes by address.
    // GetPacket is then given the same variable.
    CallSlot<decltype(&IClient::SendPacket)>(client, 7, static_cast<const void*>("x"), &length);
    CallSlot<decltype(&IClient::GetPacket)>(client, 8, &length);
    CallSlot<decltype(&IClient::Disconnect)>(client, 9);
    EXPECT_EQ(fake.Log().Slots(), tq::SlotsUpTo(CLIENT_SLOT_COUNT));
}

// The factory has no fake in the kit: nothing of the logic or the user interface holds one.
class RecordingFactory : public IClientFactory
{
public:
    // Each override logs the slot it is expected to hold. The call arrives through the table, so
    // the logged number tells which method really sits there.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return Log(0); }
    // Log returns S_OK, which is 0, so AddRef and Release both return 0 and no reference count is
    // kept.
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(Log(1)); }
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(Log(2)); }
    HRESULT STDMETHODCALLTYPE SetBufferSize(const unsigned long long*) override { return Log(3); }
    // The output pointer is left untouched even though S_OK is returned, so a caller must not use
    // it.
    HRESULT STDMETHODCALLTYPE CreateClient(REFIID, void**) override { return Log(4); }

    // Slot numbers in the order the calls arrived, repeats included.
    std::vector<int> slots;

private:
    HRESULT Log(int slot)
    {
        slots.push_back(slot);
        return S_OK;
    }
};

// If SetBufferSize and CreateClient changed places, the call to slot 3 would log 4 and the next
// one 3, giving 0, 1, 2, 4, 3 instead of 0 to 4.
TEST(SlotOrder, ClientFactoryKeepsItsFiveSlots)
{
    RecordingFactory recorder;
    IClientFactory* factory = &recorder;
    void* made = nullptr;
    unsigned long long size = 4096;
    CallSlot<QueryInterfaceSlot>(factory, 0, IID_IClientFactory, &made);
    CallSlot<decltype(&IClientFactory::AddRef)>(factory, 1);
    CallSlot<decltype(&IClientFactory::Release)>(factory, 2);
    CallSlot<decltype(&IClientFactory::SetBufferSize)>(factory, 3, static_cast<const unsigned long long*>(&size));
    CallSlot<decltype(&IClientFactory::CreateClient)>(factory, 4, IID_IClient, &made);
    EXPECT_EQ(recorder.slots, tq::SlotsUpTo(CLIENT_FACTORY_SLOT_COUNT));
}
}
