/*
 * Checks how the program folder is cut from a module name, hashed, and turned into a mutex name.
 * The steps build on each other: the mutex name carries the folder's hash in decimal, so two
 * spellings share a mutex exactly when their hashes agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "BootstrapFolder.h"

namespace
{
// The published FNV-1a 64 over bytes: what the folder hash must equal for ASCII folders.
unsigned long long Fnv1a64OfBytes(const std::string& bytes)
{
    // XOR comes before the multiplication; the other order would be plain FNV-1, with different
    // results.
    unsigned long long state = 0xCBF29CE484222325ull;
    for (unsigned char byte : bytes)
        state = (state ^ byte) * 0x100000001B3ull;
    return state;
}
}

// The last two names hold no separator, so their folder is empty, even with a drive letter in
// front.
TEST(ProgramFolder, EndsAtTheLastSeparatorOfEitherKind)
{
    const struct
    {
        const wchar_t* name;
        const wchar_t* folder;
    } cases[] = {
        {L"C:\\Games\\Zuzo\\bootstrap.exe", L"C:\\Games\\Zuzo\\"},
        {L"C:\\Games/Zuzo/bootstrap.exe", L"C:\\Games/Zuzo/"},
        {L"C:/Games\\bootstrap.exe", L"C:/Games\\"},
        {L"\\\\server\\share\\bootstrap.exe", L"\\\\server\\share\\"},
        {L"bootstrap.exe", L""},
        {L"C:bootstrap.exe", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramFolderFromModuleName(c.name, static_cast<unsigned long>(wcslen(c.name))), c.folder) << c.name;
}

TEST(ProgramFolder, IsEmptyWhenTheNameIsMissingOrMayBeCut)
{
    // A length of 32768 may mean a cut name and is refused, while 32767 is accepted. The only
    // separator is at index 3, so the folder is the first four characters.
    std::wstring full(32768, L'a');
    full[3] = L'\\';
    EXPECT_EQ(ProgramFolderFromModuleName(L"", 0), L"");
    EXPECT_EQ(ProgramFolderFromModuleName(full.c_str(), 32768), L"");
    EXPECT_EQ(ProgramFolderFromModuleName(full.c_str(), 32767), L"aaa\\");
}

TEST(FolderHash, IsFnv1a64WithAsciiLettersLowered)
{
    // Published FNV-1a 64 test values.
    EXPECT_EQ(HashProgramFolder(L""), 0xCBF29CE484222325ull);
    EXPECT_EQ(HashProgramFolder(L"a"), 0xAF63DC4C8601EC8Cull);
    EXPECT_EQ(HashProgramFolder(L"foobar"), 0x85944171F73967E8ull);
    EXPECT_EQ(HashProgramFolder(L"FooBAR"), 0x85944171F73967E8ull);
    EXPECT_EQ(HashProgramFolder(L"C:\\Games\\Zuzo Vivari\\"), Fnv1a64OfBytes("c:\\games\\zuzo vivari\\"));
}

TEST(FolderHash, TakesOtherCharactersAsWholeUnitsUnlowered)
{
    const unsigned long long basis = 0xCBF29CE484222325ull, prime = 0x100000001B3ull;
    // The 16-bit unit goes in with one XOR and one multiplication, not as two bytes.
    EXPECT_EQ(HashProgramFolder(L"\u0110"), (basis ^ 0x0110) * prime);   // Đ stays Đ
    EXPECT_NE(HashProgramFolder(L"\u0110"), HashProgramFolder(L"\u0111"));
    EXPECT_NE(HashProgramFolder(L"\u00C9"), HashProgramFolder(L"\u00E9"));
}

TEST(MutexName, IsTheLocalPrefixAndTheDecimalHash)
{
    // This is 0xAF63DC4C8601EC8C, the hash of "a" above, in decimal.
    EXPECT_EQ(MakeBootstrapMutexName(L"a"), L"Local\\HRZN-Bootstrap-12638187200555641996");
    EXPECT_EQ(MakeBootstrapMutexName(L""), L"Local\\HRZN-Bootstrap-14695981039346656037");
}

TEST(MutexName, IsSharedByCaseFormsOfAsciiLettersOnly)
{
    const std::wstring folder = L"C:\\Games\\Zuzo Vivari\\\u0110\u1EA1i\\";
    EXPECT_EQ(MakeBootstrapMutexName(folder), MakeBootstrapMutexName(L"c:\\GAMES\\zUZO vIVARI\\\u0110\u1EA1I\\"));
    // Slashes are not folded into backslashes, so this spelling gets another mutex.
    EXPECT_NE(MakeBootstrapMutexName(folder), MakeBootstrapMutexName(L"C:/Games/Zuzo Vivari/\u0110\u1EA1i/"));
    EXPECT_NE(MakeBootstrapMutexName(folder), MakeBootstrapMutexName(L"C:\\Games\\Zuzo Vivari\\\u0111\u1EA1i\\"));
}
