#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/PackedFile.h"

// Packed file records found by a 64-bit hash of the caller's choosing (the files
// waiting for a twin, the digests made so far). A whole disk puts most of its files
// in such a table, so each costs what its record needs and a slot: the records lie
// flat in large blocks (no heap block, no node, no separate name text per file) and
// the slots are open-addressed tables in shards, none of which grows large enough
// to hold its owner's lock long on a rehash. Not locked: the owner's lock guards it.
class CFlatFileTable {
public:
    // A record's place; valid until the next Add or Erase.
    using Ref = uint32_t;
    static constexpr Ref kNone = ~Ref{0};

    CFlatFileTable() = default;
    CFlatFileTable(CFlatFileTable&&) noexcept = default;
    CFlatFileTable& operator=(CFlatFileTable&&) noexcept = default;

    void Add(uint64_t hash, const CPackedFile& file);
    // The first record of this hash that `match` (called with a Ref) accepts.
    template <class Match>
    Ref Find(uint64_t hash, Match&& match) const {
        const Shard& shard = shards_[hash % kShards];
        if (shard.slots.empty()) return kNone;
        const size_t mask = shard.slots.size() - 1;
        for (size_t i = Home(hash, mask); shard.slots[i]; i = (i + 1) & mask) {
            const Ref ref = shard.slots[i] - 1;
            if (HashOf(ref) == hash && match(ref)) return ref;
        }
        return kNone;
    }
    CPackedFile At(Ref ref) const { return CPackedFile::ReadFlat(Record(ref) + kHashBytes); }
    std::wstring_view ListedName(Ref ref) const { return CPackedFile::FlatListedName(Record(ref) + kHashBytes); }
    void Erase(Ref ref);
    // Every record in the order added (visit is called with a Ref; it must not add
    // or erase).
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (size_t c = 0; c < chunks_.size(); ++c)
            for (uint32_t at = 0; at < chunks_[c].used;) {
                const Ref ref = MakeRef(c, at);
                if (!Dead(ref)) visit(ref);
                at += UnitsOf(ref);
            }
    }
    size_t Size() const { return live_; }

private:
    static constexpr size_t kShards = 64;
    static constexpr size_t kHashBytes = 8;
    static constexpr uint32_t kChunkUnits = 1u << 15;   // 8-byte units: 256 KiB
    static constexpr unsigned kOffsetBits = 15;
    // A chunk holds records of up to its size; a larger one gets a chunk of its own.
    // An erased record stays in place, marked in `dead` by its first unit.
    struct Chunk {
        std::unique_ptr<std::byte[]> bytes;
        uint32_t units = 0;
        uint32_t used = 0;
        std::vector<bool> dead;
    };
    struct Shard {
        std::vector<uint32_t> slots;   // Ref + 1; 0 is empty
        size_t count = 0;
    };

    static Ref MakeRef(size_t chunk, uint32_t at) { return static_cast<Ref>(chunk << kOffsetBits | at); }
    static size_t Home(uint64_t hash, size_t mask) { return static_cast<size_t>(hash / kShards) & mask; }
    const std::byte* Record(Ref ref) const {
        return chunks_[ref >> kOffsetBits].bytes.get() + size_t{ref & (kChunkUnits - 1)} * 8;
    }
    uint64_t HashOf(Ref ref) const;
    uint32_t UnitsOf(Ref ref) const;
    bool Dead(Ref ref) const { return chunks_[ref >> kOffsetBits].dead[ref & (kChunkUnits - 1)]; }
    // Room for a record of `bytes` at `at`, counted as held.
    Ref Reserve(size_t bytes, std::byte*& at);
    void Place(Shard& shard, uint64_t hash, Ref ref);
    void Grow(Shard& shard);
    // Writes the records still held into fresh chunks once erased ones take more
    // room than they do.
    void Compact();

    std::vector<Chunk> chunks_;
    std::vector<Shard> shards_ = std::vector<Shard>(kShards);
    size_t live_ = 0;
    size_t liveUnits_ = 0;
    size_t deadUnits_ = 0;
};
