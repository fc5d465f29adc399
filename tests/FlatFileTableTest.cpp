#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/FlatFileTable.h"

namespace {

SFileInfo Rec(int n, const std::wstring& folder = L"C:\\d") {
    const std::wstring name = L"f" + std::to_wstring(n) + L".txt";
    return {name, folder + L"\\" + name, L"2020-01-02 03:04:05", static_cast<uint64_t>(n), L""};
}

}  // namespace

// Hashes are taken mod small numbers so that probe runs collide, wrap and shift back
// as erasing leaves gaps; every record must stay findable by its own hash.
TEST(FlatFileTable, FindsEveryRecordThroughCollisionsErasesAndCompaction) {
    CFolderNames folders;
    CFlatFileTable lone;
    // Enough that the erased records outgrow the rest and a block's worth.
    constexpr int kCount = 12000;
    std::map<int, uint64_t> held;
    const auto hashOf = [](int n) { return static_cast<uint64_t>(n % 97) * 64 + 5; };   // one shard
    for (int n = 0; n < kCount; ++n) {
        lone.Add(hashOf(n), CPackedFile(Rec(n), folders));
        held[n] = hashOf(n);
    }
    const auto find = [&](int n) {
        return lone.Find(hashOf(n), [&](CFlatFileTable::Ref ref) { return lone.At(ref).Size() == static_cast<uint64_t>(n); });
    };
    // Erase most of them: the erased take more room than the rest, so the store
    // writes the rest anew at least once on the way.
    for (int n = 0; n < kCount; ++n) {
        if (n % 5 == 0) continue;
        const CFlatFileTable::Ref ref = find(n);
        ASSERT_NE(CFlatFileTable::kNone, ref) << n;
        lone.Erase(ref);
        held.erase(n);
        if (n % 2000 == 1) {
            for (const auto& [kept, hash] : held)
                ASSERT_NE(CFlatFileTable::kNone, find(kept)) << kept << " after erasing " << n;
        }
    }
    EXPECT_EQ(held.size(), lone.Size());
    for (const auto& [n, hash] : held) {
        const CFlatFileTable::Ref ref = find(n);
        ASSERT_NE(CFlatFileTable::kNone, ref);
        EXPECT_EQ(Rec(n), lone.At(ref).Unpack(folders));
        EXPECT_EQ(L"f" + std::to_wstring(n) + L".txt", lone.ListedName(ref));
    }
    EXPECT_EQ(CFlatFileTable::kNone, find(1));
    size_t visited = 0;
    int last = -1;
    lone.ForEach([&](CFlatFileTable::Ref ref) {
        const int n = static_cast<int>(lone.At(ref).Size());
        EXPECT_LT(last, n);   // in the order added
        last = n;
        ++visited;
    });
    EXPECT_EQ(held.size(), visited);
}

TEST(FlatFileTable, KeepsARecordLargerThanABlock) {
    CFolderNames folders;
    CFlatFileTable lone;
    // Kept whole (no folder in the path), with texts past a block's 256 KiB.
    const std::wstring huge(70000, L'长');
    const SFileInfo odd{huge, huge + L"x", L"yesterday", 5, huge};
    lone.Add(1, CPackedFile(Rec(1), folders));
    lone.Add(2, CPackedFile(odd, folders));
    lone.Add(3, CPackedFile(Rec(3), folders));
    const auto any = [](CFlatFileTable::Ref) { return true; };
    EXPECT_EQ(odd, lone.At(lone.Find(2, any)).Unpack(folders));
    EXPECT_EQ(Rec(3), lone.At(lone.Find(3, any)).Unpack(folders));
    EXPECT_EQ(Rec(1), lone.At(lone.Find(1, any)).Unpack(folders));
}
