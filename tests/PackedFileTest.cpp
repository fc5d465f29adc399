/*
 * Tests that CPackedFile gives back each record as it went in, whether it was packed or kept
 * whole, both in memory and in its flat byte form, and that CFolderNames keeps each number tied to
 * its text. The first test takes every record through construction, Unpack, HasPath and a flat
 * write and read. The second compares times and digests across packed, whole and probe records.
 * The third fills the folder table and then clears it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/PackedFile.h"

namespace {

// Fields go in the order name, path, time, size, digest; by default the size is 7 and the digest
// is empty.
SFileInfo Rec(const std::wstring& name, const std::wstring& path, const std::wstring& time,
              const std::wstring& md5 = L"", uint64_t size = 7) {
    return {name, path, time, size, md5};
}

}  // namespace

TEST(PackedFile, EveryRecordComesBackAsItWent) {
    CFolderNames folders;
    const std::wstring longName(300, L'名');
    const SFileInfo records[] = {
        Rec(L"a.txt", L"C:\\数据\\a.txt", L"2012-10-14 09:05:03", L"0123456789abcdef0123456789abcdef", 1ull << 40),
        Rec(L"a", L"C:\\数据\\a.txt", L"2012-10-04 19:05:59"),            // extension dropped
        Rec(L"", L"C:\\数据\\.txt", L"2012-10-14 09:05:03"),              // all of it an extension
        Rec(L"noext", L"C:\\x\\noext", L""),                               // no time text
        Rec(longName, L"\\\\?\\C:\\深\\" + longName, L"12345-01-02 03:04:05"),
        // Texts of another form are kept whole.
        Rec(L"b.txt", L"b.txt", L"2012-10-14 09:05:03"),                    // no folder
        Rec(L"other", L"C:\\x\\b.txt", L"2012-10-14 09:05:03"),             // not the listed name
        Rec(L"b.txt", L"C:\\x\\b.txt", L"2012-10-14 9:05:03"),              // "%02d" would give 09
        Rec(L"b.txt", L"C:\\x\\b.txt", L"yesterday"),
        Rec(L"b.txt", L"C:\\x\\b.txt", L"2012-10-14 09:05:03", L"0123456789ABCDEF0123456789ABCDEF"),
        Rec(L"b.txt", L"C:\\x\\b.txt", L"2012-10-14 09:05:03", L"short"),
    };
    for (const SFileInfo& record : records) {
        // Every record is packed through the same folder table, so records in one folder share a
        // folder number.
        const CPackedFile packed(record, folders);
        EXPECT_EQ(record, packed.Unpack(folders)) << record.strPath << L" " << record.strTime;
        // HasPath must match the full path only: one extra unit at the end or a different first
        // unit must both fail, for packed and whole records alike.
        EXPECT_TRUE(packed.HasPath(record.strPath, folders));
        EXPECT_FALSE(packed.HasPath(record.strPath + L"x", folders));
        EXPECT_FALSE(packed.HasPath(L"D" + record.strPath.substr(1), folders));
        // Flat, as the lone files keep it.
        std::vector<uint64_t> flat((packed.FlatBytes() + 7) / 8);
        const auto* bytes = reinterpret_cast<std::byte*>(flat.data());
        packed.WriteFlat(reinterpret_cast<std::byte*>(flat.data()));
        // FlatBytesAt reads the length back from the written bytes alone, so it must agree with
        // FlatBytes.
        EXPECT_EQ(packed.FlatBytes(), CPackedFile::FlatBytesAt(bytes));
        EXPECT_EQ(record, CPackedFile::ReadFlat(bytes).Unpack(folders));
        EXPECT_EQ(packed.ListedName(), CPackedFile::FlatListedName(bytes));
    }
    // Paths share their folder.
    EXPECT_EQ(3u, folders.Count());
}

TEST(PackedFile, ComparesTimesAndDigestsWhicheverWayTheyAreKept) {
    CFolderNames folders;
    const std::wstring sum = L"0123456789abcdef0123456789abcdef";
    // This one has a folder in its path and is packed; the next has none and is kept whole, yet
    // both must compare equal.
    const CPackedFile packed(Rec(L"a", L"C:\\x\\a", L"2012-10-14 09:05:03", sum), folders);
    const CPackedFile whole(Rec(L"a", L"a", L"2012-10-14 09:05:03", sum), folders);
    // Probe records get no folder number; only their size, time and digest count.
    const CPackedFile later = CPackedFile::Probe(Rec(L"", L"", L"2012-10-14 09:05:04", L""));
    // A time of "9:05:03" and the digest "ABC" are not of the usual form, so they never match the
    // packed ones.
    const CPackedFile odd = CPackedFile::Probe(Rec(L"", L"", L"2012-10-14 9:05:03", L"ABC"));
    EXPECT_TRUE(packed.SameTime(whole));
    EXPECT_TRUE(whole.SameTime(packed));
    EXPECT_TRUE(packed.SameDigest(whole));
    EXPECT_FALSE(packed.SameTime(later));
    EXPECT_FALSE(packed.SameDigest(later));
    EXPECT_FALSE(packed.SameTime(odd));
    EXPECT_FALSE(odd.SameDigest(packed));
    // The listed name is the same whether the record is packed or kept whole.
    EXPECT_EQ(L"a", packed.ListedName());
    EXPECT_EQ(L"a", whole.ListedName());
}

// Numbers stay with their texts while the table grows, across blocks, for texts
// longer than a block and for the empty text.
TEST(PackedFile, FolderNumbersKeepTheirTexts) {
    CFolderNames folders;
    const std::wstring huge(40000, L'深');
    std::vector<std::wstring> texts{L"", huge};
    // Lengths vary with i % 50, so texts of many sizes end up in the table.
    for (int i = 0; i < 5000; ++i) texts.push_back(L"C:\\数据\\" + std::to_wstring(i) + std::wstring(i % 50, L'x'));
    std::vector<uint32_t> numbers;
    for (const std::wstring& text : texts) numbers.push_back(folders.Number(text));
    EXPECT_EQ(texts.size(), folders.Count());
    for (size_t i = 0; i < texts.size(); ++i) {
        // Asking again gives back the first number, not a new one.
        EXPECT_EQ(numbers[i], folders.Number(texts[i]));
        EXPECT_EQ(texts[i], folders.Text(numbers[i]));
    }
    // After Clear, numbering starts over from 0.
    folders.Clear();
    EXPECT_EQ(0u, folders.Count());
    EXPECT_EQ(0u, folders.Number(L"C:\\a"));
    EXPECT_EQ(L"C:\\a", folders.Text(0));
}
