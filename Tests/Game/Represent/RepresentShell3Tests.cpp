/*
 * Checks what the renderer works out without a device: the gamma ramp, the memory recommendation,
 * the light of points and vertices, the splitting of lit quads and the camera math. The light and
 * quad tests call a renderer that a Shell3 creates and releases, and the light tests feed it a
 * table whose colours name their own cells, so a wrong lookup shows in the result. The memory test
 * puts fixed figures behind a global function pointer. The math test runs the same inputs through
 * two implementations and keeps the matrices of its first steps as input for the inverses and
 * projections that follow.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "D3DXMath.h"
#include "KRepresentShell2.h"
#include "KRepresentShell3.h"
#include "TestSupport.h"

namespace
{
// The 64-bit type matters to the products below: 4096 * kMiB is 2 to the power of 32, which would
// wrap to 0 in 32 bits.
const std::uint64_t kMiB = 1 << 20;

// A renderer that was never created: its view and light need no device.
class Shell3
{
public:
    Shell3() : m_pShell(static_cast<KRepresentShell3*>(Prax_CreateRepresentShell3())) {}
    ~Shell3() { m_pShell->Release(); }
    KRepresentShell3* operator->() const { return m_pShell; }
    // A copy would hold the same pointer, and both destructors would release it.
    Shell3(const Shell3&) = delete;
    Shell3& operator=(const Shell3&) = delete;

private:
    KRepresentShell3* m_pShell;
};

TEST(RepresentShell3, TheGammaRampScalesByTheLevelAndSaturatesAbove100Percent)
{
    // The expected values follow index * (156 + 2 * level), capped at 65535. Level 73 gives 302
    // per step, so index 100 is 30200; level 100 gives 356, so index 184 is 65504 and index 185,
    // at 65860, is the first to be capped.
    const struct
    {
        int level;
        unsigned index;
        unsigned value;
    } cases[] = {{50, 0, 0}, {50, 1, 256}, {50, 128, 32768}, {50, 255, 65280}, {0, 255, 39780},
                 {100, 184, 65504}, {100, 185, 65535}, {100, 255, 65535}, {73, 100, 30200}};
    for (const auto& c : cases)
    {
        D3DGAMMARAMP ramp = {};
        ASSERT_TRUE(KRepresentShell3::MakeGammaRamp(c.level, ramp)) << c.level;
        EXPECT_EQ(ramp.red[c.index], c.value) << "level " << c.level << " at " << c.index;
        EXPECT_EQ(ramp.green[c.index], c.value);
        EXPECT_EQ(ramp.blue[c.index], c.value);
    }
    for (int level : {101, -1, 1000})
    {
        D3DGAMMARAMP ramp;
        // A marker in one entry shows whether a refused level wrote to the ramp.
        ramp.red[7] = 12345;
        EXPECT_FALSE(KRepresentShell3::MakeGammaRamp(level, ramp)) << level;
        EXPECT_EQ(ramp.red[7], 12345) << "level " << level << " changes nothing";
    }
}

// The memory figures of the machine, as the test says them.
struct Machine
{
    // Static, because the hook is a plain function pointer and has no object to read the figures
    // from.
    static inline bool s_bDisplay = true;
    static inline std::uint64_t s_uVideo = 0;
    static inline std::uint64_t s_uPhysical = 0;
    static bool Figures(std::uint64_t& uVideo, std::uint64_t& uPhysical)
    {
        uVideo = s_uVideo;
        uPhysical = s_uPhysical;
        return s_bDisplay;
    }
};

TEST(RepresentShell3, TheRendererIsRecommendedFrom32MiBOfVideoAnd128MiBOfPhysicalMemory)
{
    // Puts the real function back when the test ends, even if an expectation fails.
    tq::Restore<decltype(g_pfnRepresentMemoryFigures)> seam(g_pfnRepresentMemoryFigures);
    g_pfnRepresentMemoryFigures = &Machine::Figures;
    // Both limits are inclusive, and each is tried one byte short while the other is just met. The
    // last case has plenty of memory but a hook that returns false, which alone must refuse the
    // renderer.
    const struct
    {
        bool display;
        std::uint64_t video, physical;
        bool recommended;
    } cases[] = {{true, 32 * kMiB, 128 * kMiB, true},      {true, 32 * kMiB - 1, 128 * kMiB, false},
                 {true, 32 * kMiB, 128 * kMiB - 1, false}, {true, 256 * kMiB, 4096 * kMiB, true},
                 {false, 256 * kMiB, 4096 * kMiB, false}};
    for (const auto& c : cases)
    {
        Machine::s_bDisplay = c.display;
        Machine::s_uVideo = c.video;
        Machine::s_uPhysical = c.physical;
        EXPECT_EQ(RepresentIsModuleRecommended(), c.recommended)
            << c.display << " " << c.video << " bytes of video, " << c.physical << " physical";
    }
}

TEST(RepresentShell3, OnlyTheDirect3DRendererIsTakenForIt)
{
    iRepresentShell* pShell3 = Prax_CreateRepresentShell3();
    iRepresentShell* pShell2 = Prax_CreateRepresentShell2();
    EXPECT_TRUE(g_IsRepresentShell3(pShell3));
    EXPECT_FALSE(g_IsRepresentShell3(pShell2));
    EXPECT_FALSE(g_IsRepresentShell3(nullptr));
    pShell2->Release();
    pShell3->Release();
}

// A table of 48 x 96 cells, each its own colour: red the column, green the row.
std::vector<std::uint32_t> NumberedCells()
{
    // The cell in column 5 and row 7 becomes 0x7F050710. Blue is 0x10 everywhere, so a blend with
    // anything outside the table shows there as well.
    std::vector<std::uint32_t> table(LIGHT_MAP_COLUMNS * LIGHT_MAP_ROWS);
    for (int r = 0; r < LIGHT_MAP_ROWS; ++r)
        for (int c = 0; c < LIGHT_MAP_COLUMNS; ++c)
            table[r * LIGHT_MAP_COLUMNS + c] = 0x7F000000u | std::uint32_t(c) << 16 | std::uint32_t(r) << 8 | 0x10;
    return table;
}

TEST(RepresentShell3, LightIsMixedFromTheFourCellsAroundAPoint)
{
    Shell3 shell;
    const std::vector<std::uint32_t> table = NumberedCells();
    shell->SetLightMap(1000, 2000, table.data());
    // Cells are 32 units wide and the table starts at (1000, 2000). Channels are weighted by
    // distance and truncated, and a neighbour outside the table counts as 0x40. Half a cell past
    // column 47, red is (0x2F + 0x40) / 2 = 55.5, so 0x37, green is 0x20 and blue 0x28. At x =
    // 999, blue is 16 * 31/32 + 64 * 1/32 = 17.5, so 0x11.
    const struct
    {
        int x, y;
        std::uint32_t light;
        const char* what;
    } cases[] = {
        {1000 + 32 * 5, 2000 + 32 * 7, 0xFF050710, "a cell corner gives the cell, opaque"},
        {1000 + 32 * 5 + 16, 2000 + 32 * 7, 0xFF050710, "half way to the next column: 5.5 truncated"},
        {1000 + 32 * 6 - 8, 2000 + 32 * 7 + 16, 0xFF050710, "three quarters right and half down: 5.75, 7.5"},
        {1000 + 32 * 47, 2000, 0xFF2F0010, "the last column"},
        {1000 + 32 * 47 + 16, 2000, 0xFF372028, "half way to the right of the table: 0x40 comes in by 1/2"},
        {999, 2000, 0xFF020211, "left of the table: the origin's cell by 31/32, 0x40 by 1/32"},
        {968, 1968, 0xFF404040, "a whole cell left and above: all outside"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell->SampleLight(c.x, c.y), c.light) << std::hex << c.what;

    // A null table takes the light map away, so a point that had its own cell above now gives the
    // default.
    shell->SetLightMap(0, 0, nullptr);
    EXPECT_EQ(shell->SampleLight(1000 + 32 * 5, 2000 + 32 * 7), LIGHT_MAP_DEFAULT) << "cleared";
    EXPECT_EQ(shell->SampleLight(968, 1968), LIGHT_MAP_DEFAULT);
}

TEST(RepresentShell3, AVertexTakesTheCellUnderItTintedByTheColourWord)
{
    Shell3 shell;
    const std::vector<std::uint32_t> table = NumberedCells();
    shell->SetLightMap(-64, 0, table.data());
    // Unlike SampleLight, this takes one cell unmixed and keeps its alpha of 0x7F. Coordinates
    // lose their fraction towards zero before the cell is found: -0.5 becomes 0, which is 64 units
    // from the origin and so column 2, and -64.5 still falls in column 0. The table ends at x =
    // -64 + 48 * 32 = 1472 and y = 96 * 32 = 3072. The tint scales red, green and blue, 0x80
    // halving them, and its own alpha has no effect.
    const struct
    {
        float x, y;
        std::uint32_t tint, colour;
    } cases[] = {{-64.0f, 0.0f, 0xFFFFFFFF, 0x7F000010}, {-0.5f, 40.0f, 0xFFFFFFFF, 0x7F020110},
                 {-64.5f, 0.0f, 0xFFFFFFFF, 0x7F000010}, {-65.0f, 0.0f, 0xFFFFFFFF, LIGHT_MAP_DEFAULT},
                 {1472.0f, 0.0f, 0xFFFFFFFF, LIGHT_MAP_DEFAULT}, {0.0f, 3072.0f, 0xFFFFFFFF, LIGHT_MAP_DEFAULT},
                 {0.0f, 0.0f, 0x00800000, 0x7F010000}, {-65.0f, 0.0f, 0x00808080, 0xFF202020}};
    for (const auto& c : cases)
    {
        KWorldVertex lit;
        shell->LightVertex(lit, {c.x, c.y, 7.0f, 0, 0.25f, 0.5f}, c.tint);
        EXPECT_EQ(lit.colour, c.colour) << std::hex << c.x << "," << c.y << " tint " << c.tint;
        EXPECT_EQ(lit.z, 7.0f);
        EXPECT_EQ(lit.v, 0.5f);
    }
    // The point used next lies inside the table, in column 2, so only the switched-off option can
    // account for the default colour.
    shell->SetRenderOption(0, 0);
    KWorldVertex unlit;
    shell->LightVertex(unlit, {0.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f}, 0xFFFFFFFF);
    EXPECT_EQ(unlit.colour, LIGHT_MAP_DEFAULT) << "unlit";
}

TEST(RepresentShell3, ALitQuadIsOneStripOverA32UnitGrid)
{
    Shell3 shell;
    auto corner = [](float x, float y, float z, float u, float v) { return KWorldVertex{x, y, z, 0, u, v}; };
    std::vector<KWorldVertex> out(3000);
    // Standing, 100 across and 64 high: 4 bands of 3 pairs.
    const KWorldVertex standing[4] = {corner(0, 0, 64, 0, 0), corner(100, 0, 64, 1, 0), corner(100, 0, 0, 1, 1),
                                      corner(0, 0, 0, 0, 1)};
    // The bands are cut at x = 0, 32, 64, 96 and 100, and each has pairs at z = 64, 32 and 0. They
    // run down and up in turn, so each one starts where the last ended and the whole quad stays
    // one strip. The fourth band runs up, which is why vertex 23 is at the top.
    ASSERT_EQ(shell->TessellateLitQuad(standing, out.data(), 3000, 0xFFFFFFFF), 4 * 2 * 3);
    EXPECT_EQ(out[0].x, 0.0f);
    EXPECT_EQ(out[0].z, 64.0f);
    EXPECT_FLOAT_EQ(out[1].x, 32.0f);
    EXPECT_FLOAT_EQ(out[1].u, 0.32f);
    EXPECT_EQ(out[5].z, 0.0f) << "the first band runs down";
    EXPECT_FLOAT_EQ(out[6].x, 32.0f) << "the next one starts at the bottom";
    EXPECT_EQ(out[6].z, 0.0f);
    EXPECT_EQ(out[23].x, 100.0f) << "the last band ends on the edge";
    EXPECT_EQ(out[23].z, 64.0f);
    EXPECT_EQ(out[23].v, 0.0f);
    // Flat, 40 across and 33 deep: 2 bands of 3 pairs.
    const KWorldVertex flat[4] = {corner(0, 0, 5, 0, 0), corner(40, 0, 5, 1, 0), corner(40, 33, 5, 1, 1),
                                  corner(0, 33, 5, 0, 1)};
    // A flat quad is cut into bands along y, at 0, 32 and 33, with pairs at x = 0, 32 and 40. The
    // first band runs right and the second back left, ending at x = 0.
    ASSERT_EQ(shell->TessellateLitQuad(flat, out.data(), 3000, 0xFFFFFFFF), 2 * 2 * 3);
    EXPECT_FLOAT_EQ(out[0].y, 32.0f) << "the lower vertex first";
    EXPECT_EQ(out[1].y, 0.0f);
    EXPECT_EQ(out[5].x, 40.0f);
    EXPECT_EQ(out[6].x, 40.0f) << "the second band starts on the right";
    EXPECT_EQ(out[6].y, 33.0f);
    EXPECT_EQ(out[11].x, 0.0f);
    EXPECT_EQ(out[11].colour, LIGHT_MAP_DEFAULT);
    // The quad needs 12 vertices; with room for 11 the call returns 0 instead of a shortened
    // strip.
    EXPECT_EQ(shell->TessellateLitQuad(flat, out.data(), 11, 0xFFFFFFFF), 0) << "one vertex too many";
}

// The platform's own functions, as Wine's extension library gives them.
class PlatformMath
{
public:
    PlatformMath() : m_hLibrary(LoadLibraryA("d3dx9_43.dll")) {}
    ~PlatformMath()
    {
        if (m_hLibrary)
            FreeLibrary(m_hLibrary);
    }
    // Gives null when the library or the function is absent. The pointers are good only while this
    // object lives, since its destructor drops the library.
    template <typename Function>
    Function Get(const char* pszName) const
    {
        return m_hLibrary ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(m_hLibrary, pszName)))
                          : nullptr;
    }

private:
    HMODULE m_hLibrary;
};

using LookAt = D3DMATRIX*(WINAPI*)(D3DMATRIX*, const D3DVECTOR*, const D3DVECTOR*, const D3DVECTOR*);
using Inverse = D3DMATRIX*(WINAPI*)(D3DMATRIX*, float*, const D3DMATRIX*);
using Perspective = D3DMATRIX*(WINAPI*)(D3DMATRIX*, float, float, float, float);
using Ortho = D3DMATRIX*(WINAPI*)(D3DMATRIX*, float, float, float, float);
using Project = D3DVECTOR*(WINAPI*)(D3DVECTOR*, const D3DVECTOR*, const D3DVIEWPORT9*, const D3DMATRIX*,
                                   const D3DMATRIX*, const D3DMATRIX*);

// Lists the values that differ by more than 1e-4, taken relative to the expected value once that
// exceeds 1: 0.5 may be off by 0.0001, and 20000 by 2. An empty text means a match.
std::string Differences(const float* pOurs, const float* pTheirs, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        if (std::fabs(pOurs[i] - pTheirs[i]) > 1e-4f * std::max(1.0f, std::fabs(pTheirs[i])))
            text += "[" + std::to_string(i) + "] " + std::to_string(pOurs[i]) + " against " +
                    std::to_string(pTheirs[i]) + " ";
    return text;
}

std::string Differences(const D3DMATRIX& ours, const D3DMATRIX& theirs)
{
    return Differences(&ours.m[0][0], &theirs.m[0][0], 16);
}

TEST(RepresentShell3, TheCameraMathMatchesThePlatformsOnATableOfCases)
{
    const PlatformMath platform;
    const LookAt pfnLookAt = platform.Get<LookAt>("D3DXMatrixLookAtLH");
    const Inverse pfnInverse = platform.Get<Inverse>("D3DXMatrixInverse");
    const Perspective pfnPerspective = platform.Get<Perspective>("D3DXMatrixPerspectiveFovLH");
    const Ortho pfnOrtho = platform.Get<Ortho>("D3DXMatrixOrthoLH");
    const Project pfnProject = platform.Get<Project>("D3DXVec3Project");
    ASSERT_TRUE(pfnLookAt && pfnInverse && pfnPerspective && pfnOrtho && pfnProject) << "no d3dx9_43.dll";

    const D3DVECTOR up = {0, 0, 1};
    const struct
    {
        D3DVECTOR eye, at;
    } views[] = {{{100, 4200, 2320}, {100, 200, 0}}, {{-5000, 1e6f, 2400}, {-5000, 996000, 80}},
                 {{0, 0, 10}, {3, -4, 0}}, {{7, 7, 7}, {7, 7, 7}}};
    // The order counts, because the projections below pick by index: 0 to 3 are the views, then
    // each lens adds its perspective and its ortho matrix, so 4 and 5 belong to the first lens.
    std::vector<D3DMATRIX> matrices;
    for (const auto& v : views)
    {
        D3DMATRIX ours, theirs;
        D3DXMatrixLookAtLH(&ours, &v.eye, &v.at, &up);
        pfnLookAt(&theirs, &v.eye, &v.at, &up);
        EXPECT_EQ(Differences(ours, theirs), "") << "look at from " << v.eye.x << "," << v.eye.y << "," << v.eye.z;
        matrices.push_back(ours);
    }
    const struct
    {
        float fov, aspect, zn, zf;
    } lenses[] = {{0.13089970f, 1.3333f * 1.37f, 1, 20000}, {1.0f, 1.0f, 0.5f, 100}, {2.5f, 0.2f, 10, 11}};
    for (const auto& l : lenses)
    {
        D3DMATRIX ours, theirs;
        D3DXMatrixPerspectiveFovLH(&ours, l.fov, l.aspect, l.zn, l.zf);
        pfnPerspective(&theirs, l.fov, l.aspect, l.zn, l.zf);
        EXPECT_EQ(Differences(ours, theirs), "") << "perspective " << l.fov;
        matrices.push_back(ours);
        D3DXMatrixOrthoLH(&ours, l.aspect * 600, l.fov * 600, l.zn, l.zf);
        pfnOrtho(&theirs, l.aspect * 600, l.fov * 600, l.zn, l.zf);
        EXPECT_EQ(Differences(ours, theirs), "") << "ortho " << l.fov;
        matrices.push_back(ours);
    }
    D3DMATRIX general = {2, 0.5f, -1, 0, 3, 4, 1, 2, 0, -2, 5, 1, 7, 1, 0, 3};
    // The second row is twice the first, so the determinant is 0.
    D3DMATRIX singular = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 5, 5, 5};
    matrices.push_back(general);
    for (size_t i = 0; i < matrices.size(); ++i)
    {
        const D3DMATRIX& m = matrices[i];
        // Both start as zeros, so that where neither side finds an inverse, results left unwritten
        // still compare equal.
        D3DMATRIX ours = {}, theirs = {};
        float fOurs = 0, fTheirs = 0;
        const bool bOurs = D3DXMatrixInverse(&ours, &fOurs, &m) != nullptr;
        const bool bTheirs = pfnInverse(&theirs, &fTheirs, &m) != nullptr;
        ASSERT_EQ(bOurs, bTheirs);
        EXPECT_EQ(Differences(ours, theirs), "") << "inverse of matrix " << i;
        EXPECT_EQ(Differences(&fOurs, &fTheirs, 1), "") << "determinant";
    }
    // Starts from known values, so that a failed inversion writing into its output would be
    // noticed.
    D3DMATRIX kept = general;
    EXPECT_EQ(D3DXMatrixInverse(&kept, nullptr, &singular), nullptr) << "no inverse";
    EXPECT_EQ(Differences(kept, general), "") << "left as it was";

    const D3DVIEWPORT9 viewport = {10, 20, 800, 600, 0.0f, 1.0f};
    const D3DVECTOR points[] = {{100, 200, 0}, {150, 230, 40}, {-300, 500, 900}, {100, 4100, 2300}};
    // Pairs the first two views with the perspective and the ortho matrix of the first lens. The
    // null last argument stands for no world matrix; the case after the loops passes one.
    for (size_t v = 0; v < 2; ++v)
        for (size_t p = 4; p < 6; ++p)
            for (const D3DVECTOR& point : points)
            {
                D3DVECTOR ours, theirs;
                D3DXVec3Project(&ours, &point, &viewport, &matrices[p], &matrices[v], nullptr);
                pfnProject(&theirs, &point, &viewport, &matrices[p], &matrices[v], nullptr);
                EXPECT_EQ(Differences(&ours.x, &theirs.x, 3), "") << "projected " << point.x << "," << point.y << ","
                                                                  << point.z << " view " << v << " projection " << p;
            }
    D3DVECTOR ours, theirs;
    D3DXVec3Project(&ours, &points[1], &viewport, &matrices[4], &matrices[0], &general);
    pfnProject(&theirs, &points[1], &viewport, &matrices[4], &matrices[0], &general);
    EXPECT_EQ(Differences(&ours.x, &theirs.x, 3), "") << "with a world matrix";
}
}
