/*
 * Checks on a small test desktop that the image cache makes a DirectDraw surface for a 16-bit
 * bitmap, hands it out on lookup, and refuses one for a 32-bit bitmap or an unknown name.
 */
#include <gtest/gtest.h>

#include "KImageCache2.h"
#include "VideoDesktop.h"
#include "iRepresentShell.h"

namespace
{
TEST(BlitSurfaceDevice, OnlyBitmapsMadeByCreateGetOne)
{
    video::Desktop desktop(64, 32);
    ASSERT_TRUE(desktop.Started());
    KImageCache2 cache;
    ASSERT_NE(cache.Create("stretch", 8, 4, IMAGE_TYPE_BITMAP16), 0u);
    ASSERT_NE(cache.Create("wide", 8, 4, IMAGE_TYPE_BITMAP32), 0u);
    std::uint32_t uId = 0;
    int nIndex = -1;
    ASSERT_TRUE(cache.MakeBlitSurface("stretch", uId, nIndex));

    // The bitmap's lookup hands out the surface, of the image's size; a second call keeps it.
    void* pSurface = nullptr;
    ASSERT_NE(cache.FindOrLoad("stretch", uId, nIndex, 0, IMAGE_TYPE_BITMAP16, &pSurface), nullptr);
    ASSERT_NE(pSurface, nullptr);
    DDSURFACEDESC desc = {};
    // DirectDraw requires the structure's size to be filled in before the call and rejects the
    // description otherwise.
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(static_cast<IDirectDrawSurface*>(pSurface)->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 8u);
    EXPECT_EQ(desc.dwHeight, 4u);
    // The name matches whatever its case, so this finds the same image.
    EXPECT_TRUE(cache.MakeBlitSurface("STRETCH", uId, nIndex));
    void* pAgain = nullptr;
    cache.FindOrLoad("stretch", uId, nIndex, 0, IMAGE_TYPE_BITMAP16, &pAgain);
    EXPECT_EQ(pAgain, pSurface);

    for (const char* name : {"wide", "missing"})
    {
        std::uint32_t uOther = 0;
        int nAt = -1;
        EXPECT_FALSE(cache.MakeBlitSurface(name, uOther, nAt)) << name;
    }
    // Removing the image releases its surface with it.
    cache.Remove("stretch");
    // Only "wide" is left: the failed call for "missing" added no entry.
    EXPECT_EQ(cache.GetCount(), 1);
}
}
