/*
 * Builds small "PACKAGE" files in memory and checks how KPakData opens, searches, reads and
 * decodes them. MakePackage lays out header, index and data, Open writes the result to a scratch
 * file and loads it, and ReadElement chains Search, Seek and Read. Read returns an element's bytes
 * as stored; decoding is a separate step through Decode, which follows the method in the package
 * header.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FileNameId.h"
#include "FilePath.h"
#include "KIniFile.h"
#include "KPakData.h"
#include "KPakTool.h"
#include "TestSupport.h"

namespace
{
struct Element
{
    std::string path;   // the package path: lower case, no leading separator
    std::string bytes;
};

// Copies the record's memory as it stands, so it suits only plain structures. The offsets in
// MakePackage count on 16 bytes for the header and 12 for each entry.
template <typename T> std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

// A "PACKAGE" file: header, index sorted by id, then the elements one after another.
std::string MakePackage(const std::vector<Element>& elements, std::int32_t method)
{
    std::vector<TPakDataEntry> index;
    std::string data;
    // Data begins behind the header and the whole index: with two elements at 16 + 2 * 12 = 40.
    const std::uint32_t start = static_cast<std::uint32_t>(16 + 12 * elements.size());
    for (const Element& e : elements)
    {
        // Offsets count from the start of the file and are taken before the element is appended.
        // For "alpha" and "bravo!" in a package of two they are 40 and 45.
        index.push_back({g_FileName2Id(e.path.c_str()), static_cast<std::uint32_t>(start + data.size()),
                         static_cast<std::uint32_t>(e.bytes.size())});
        data += e.bytes;
    }
    // Only the index is reordered. The data can stay in the order given, because each entry
    // carries its own offset.
    std::sort(index.begin(), index.end(),
              [](const TPakDataEntry& a, const TPakDataEntry& b) { return a.dwId < b.dwId; });
    TPakDataHeader header = {{'P', 'A', 'C', 'K', 'A', 'G', 'E', '?'}, static_cast<std::int32_t>(elements.size()),
                             method};
    std::string file = Bytes(header);
    for (const TPakDataEntry& entry : index)
        file += Bytes(entry);
    return file + data;
}

class PakData : public ::testing::Test
{
protected:
    // The current file path is global state, so it is saved here and put back in TearDown;
    // otherwise it would carry over into later tests.
    void SetUp() override
    {
        g_GetFilePath(m_szFilePath);
        g_SetFilePath("\\");
    }
    void TearDown() override { g_SetFilePath(m_szFilePath); }

    std::string Path() const { return m_Dir.File("old.pak"); }
    int Open(const std::string& bytes)
    {
        tq::WriteWholeFile(Path(), bytes);
        return m_Pak.Open(Path().c_str());
    }
    std::string ReadElement(const char* name)
    {
        unsigned long offset = 0, length = 0;
        // The marker returned for a failed search is text that no test element contains, so it
        // cannot be mistaken for content.
        if (!m_Pak.Search(name, &offset, &length))
            return "<missing>";
        std::string bytes(length, '\0');
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_EQ(m_Pak.Seek(static_cast<long>(offset), 0), offset);
        EXPECT_EQ(m_Pak.Read(&bytes[0], length), length);
        return bytes;
    }

    // Declared before m_Pak so that it is destroyed after it: the package object is gone before
    // its scratch folder.
    tq::ScratchDir m_Dir;
    KPakData m_Pak;
    char m_szFilePath[260];
};
}

TEST_F(PakData, ElementsAreFoundByName)
{
    ASSERT_EQ(Open(MakePackage({{"a.txt", "alpha"}, {"b.txt", "bravo!"}, {"ui\\x.ini", "[S]"}}, 0)), 1);
    EXPECT_EQ(ReadElement("a.txt"), "alpha");
    EXPECT_EQ(ReadElement("b.txt"), "bravo!");
    EXPECT_EQ(ReadElement("c.txt"), "<missing>");
    EXPECT_EQ(ReadElement("\\A.TXT"), "alpha") << "leading separator dropped, letters lowered";
    EXPECT_EQ(ReadElement("\\UI\\X.INI"), "[S]");
    // The position is left at the end of the last element read: 16 for the header, 3 * 12 for the
    // index, 5 + 6 for the two texts and 3 for "[S]", 66 in all.
    EXPECT_EQ(m_Pak.Tell(), 16u + 36u + 11u + 3u);
    m_Pak.Close();
    EXPECT_EQ(ReadElement("a.txt"), "<missing>") << "nothing is found once closed";
}

TEST_F(PakData, ElementsPackedByThePackToolAreDecoded)
{
    const std::string text = "[S]\r\nA=1\r\nB=2\r\n" + std::string(3000, ';') + "\r\n";
    tq::WriteWholeFile(m_Dir.File("x.ini"), text);
    KPakTool tool;
    ASSERT_EQ(tool.Pack(m_Dir.File("x.ini").c_str(), m_Dir.File("x.pack").c_str(), 2), 1);
    const std::string packed = tq::ReadWholeFile(m_Dir.File("x.pack"));
    ASSERT_EQ(Open(MakePackage({{"settings\\x.ini", packed}, {"other.txt", "plain"}}, 2)), 1);

    const std::string element = ReadElement("\\settings\\x.ini");
    // Reading does not unpack, even though the package header names method 2.
    ASSERT_EQ(element, packed);
    TPackHeader header;
    memcpy(&header, element.data(), sizeof(header));
    std::string out(header.dwDataLen, '\0');
    // The input starts 16 bytes in, since Decode wants the bare stream without the pack header.
    // dwDataLen holds the room in the output on entry and the decoded length afterwards.
    TCodeInfo info = {reinterpret_cast<unsigned char*>(&out[0]), header.dwDataLen,
                      reinterpret_cast<unsigned char*>(const_cast<char*>(element.data())) + 16, header.dwPackLen};
    ASSERT_EQ(m_Pak.Decode(&info), 1);
    EXPECT_EQ(info.dwDataLen, text.size());
    EXPECT_EQ(out, text);

    // Set again because Decode uses this field for its result. One byte less than the text needs
    // must already make it fail.
    info.dwDataLen = header.dwDataLen - 1;
    EXPECT_EQ(m_Pak.Decode(&info), 0) << "too little room";
}

TEST_F(PakData, BadFilesDoNotOpen)
{
    const std::string good = MakePackage({{"a.txt", "alpha"}, {"b.txt", "bravo"}}, 2);
    TPakDataHeader header;
    memcpy(&header, good.data(), sizeof(header));
    const std::string rest = good.substr(16);
    // Changes only the count and keeps signature, index and data, so that a refusal can come from
    // nothing else.
    auto withCount = [&](std::int32_t count) {
        TPakDataHeader changed = header;
        changed.nCount = count;
        return Bytes(changed) + rest;
    };
    // The good file has 16 + 24 + 10 = 50 bytes, while 100 entries would need 1216. The huge count
    // times 12 does not fit in 32 bits and would wrap to 0xFFFFFFF4, so a size check has to hold
    // up against overflow.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short header", good.substr(0, 15)},
        {"wrong signature", "PACKAGF" + good.substr(7)},
        {"negative count", withCount(-1)},
        {"index beyond the file", withCount(100)},
        {"huge count", withCount(0x7FFFFFFF)},
        {"index cut short", good.substr(0, 16 + 12 + 5)},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Open(c.bytes), 0) << c.what;
        EXPECT_EQ(ReadElement("a.txt"), "<missing>") << c.what;
    }
    EXPECT_EQ(m_Pak.Open(m_Dir.File("missing.pak").c_str()), 0);
    ASSERT_EQ(Open(good), 1);
    // Opened straight after a good package: the entries of the earlier one must not remain
    // searchable.
    EXPECT_EQ(Open(withCount(0)), 1) << "an empty index";
    EXPECT_EQ(ReadElement("a.txt"), "<missing>");
}

TEST_F(PakData, EntriesPointingOutsideTheFileAreNotFound)
{
    std::string file = MakePackage({{"a.txt", "alpha"}, {"b.txt", "bravo"}}, 0);
    TPakDataEntry entries[2];
    memcpy(entries, file.data() + 16, sizeof(entries));
    for (TPakDataEntry& entry : entries)
    {
        // The index is sorted by id, so the entry is recognised by its id and not by its place.
        // "alpha" lies at 40 to 44 and the file is cut to 45 bytes below, so a length of 6 reaches
        // one byte too far.
        if (entry.dwId == g_FileName2Id("a.txt"))
            entry.dwLength = 6;   // one byte past the end of the file
        else
            entry.dwOffset = 0xFFFFFFF0;
    }
    memcpy(&file[16], entries, sizeof(entries));
    file.resize(file.size() - 5);   // drops "bravo"; "alpha" now ends the file
    // Bad entries do not stop the package from opening; they are turned down when they are
    // searched for.
    ASSERT_EQ(Open(file), 1);
    unsigned long offset = 7, length = 7;
    EXPECT_EQ(m_Pak.Search("a.txt", &offset, &length), 0);
    EXPECT_EQ(m_Pak.Search("b.txt", &offset, &length), 0);
    EXPECT_EQ(offset + length, 14u) << "outputs untouched";
}

TEST_F(PakData, UnknownMethodOpensButDoesNotDecode)
{
    // The method matters only to Decode. Searching and reading need no codec, so an unknown number
    // leaves them working.
    ASSERT_EQ(Open(MakePackage({{"a.txt", "alpha"}}, 9)), 1);
    EXPECT_EQ(ReadElement("a.txt"), "alpha");
    unsigned char out[8];
    unsigned char in[5] = {'a', 'l', 'p', 'h', 'a'};
    TCodeInfo info = {out, sizeof(out), in, sizeof(in)};
    EXPECT_EQ(m_Pak.Decode(&info), 0);
}
