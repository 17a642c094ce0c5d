/*
 * Checks the built bootstrap.exe as a file, without starting it. One test reads its bytes and
 * looks at the PE headers; the other maps it as data and lists its resources through enumeration
 * callbacks, which reach the test's local variables through their LONG_PTR parameter.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BootstrapHarness.h"
#include "TestSupport.h"

namespace
{
BOOL CALLBACK CollectType(HMODULE, LPWSTR type, LONG_PTR param)
{
    // Only numbered types are expected; a named one shows as 0.
    reinterpret_cast<std::set<ULONG_PTR>*>(param)->insert(IS_INTRESOURCE(type) ? reinterpret_cast<ULONG_PTR>(type) : 0);
    return TRUE;
}

BOOL CALLBACK CountName(HMODULE, LPCWSTR, LPWSTR, LONG_PTR param)
{
    ++*reinterpret_cast<int*>(param);
    return TRUE;
}

BOOL CALLBACK FirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param)
{
    *reinterpret_cast<LPWSTR*>(param) = name;
    return FALSE;
}

#pragma pack(push, 2)
struct GroupIconHeader
{
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)
}

TEST(ProgramFile, IsA32BitWindowsGuiProgram)
{
    const std::string bytes = tq::ReadWholeFile(bootstrap_test::Utf8(bootstrap_test::BuildFolder() + L"bootstrap.exe"));
    ASSERT_GT(bytes.size(), 512u);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
    // e_lfanew is the offset of the PE header from the start of the file, so it can be added to
    // the raw bytes directly.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes.data() + dos->e_lfanew);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST(ProgramFile, CarriesOneIconGroupOfFourImagesAndNothingElse)
{
    // Mapped as a data file, the program does not run, and its bitness need not match that of the
    // tests.
    HMODULE image = LoadLibraryExW((bootstrap_test::BuildFolder() + L"bootstrap.exe").c_str(), NULL,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);
    std::set<ULONG_PTR> types;
    // The whole set is compared, so one more type fails the test: a version block (16) would give
    // {3, 14, 16} instead of {3, 14}.
    EnumResourceTypesW(image, CollectType, reinterpret_cast<LONG_PTR>(&types));
    EXPECT_EQ(types, (std::set<ULONG_PTR>{reinterpret_cast<ULONG_PTR>(RT_ICON), reinterpret_cast<ULONG_PTR>(RT_GROUP_ICON)}))
        << "no version block, no manifest";

    int groups = 0, icons = 0;
    EnumResourceNamesW(image, RT_GROUP_ICON, CountName, reinterpret_cast<LONG_PTR>(&groups));
    EnumResourceNamesW(image, RT_ICON, CountName, reinterpret_cast<LONG_PTR>(&icons));
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(icons, 4);

    LPWSTR group = nullptr;
    // One group is expected, so the enumeration can stop at the first name.
    EnumResourceNamesW(image, RT_GROUP_ICON, FirstName, reinterpret_cast<LONG_PTR>(&group));
    HRSRC found = FindResourceW(image, group, RT_GROUP_ICON);
    ASSERT_NE(found, nullptr);
    const auto* header = static_cast<const GroupIconHeader*>(LockResource(LoadResource(image, found)));
    EXPECT_EQ(header->type, 1);
    EXPECT_EQ(header->count, 4);
    FreeLibrary(image);
}
