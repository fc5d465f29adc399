/*
 * Stores each record as its 8-byte hash followed by the file's flat form, in 8-byte units inside
 * chunks, and finds it through one of 64 open-addressed shards chosen by hash % 64. Add reserves
 * room, writes the record and then places its Ref in the shard. Erase closes the slot's gap by
 * shifting later slots back and marks the record dead where it lies. Compact copies the live
 * records into a fresh table once the dead units exceed both a chunk's size and the live units.
 */
#include "engine/FlatFileTable.h"

#include <cstring>
#include <new>
#include <utility>

uint64_t CFlatFileTable::HashOf(Ref ref) const {
    uint64_t hash;
    std::memcpy(&hash, Record(ref), sizeof hash);
    return hash;
}

uint32_t CFlatFileTable::UnitsOf(Ref ref) const {
    // A record's length in 8-byte units, rounded up: a hash and a 44-byte flat form take (8 + 44 +
    // 7) / 8 = 7 units, and ForEach steps by this to reach the next record.
    return static_cast<uint32_t>((kHashBytes + CPackedFile::FlatBytesAt(Record(ref) + kHashBytes) + 7) / 8);
}

CFlatFileTable::Ref CFlatFileTable::Reserve(size_t bytes, std::byte*& at) {
    const auto units = static_cast<uint32_t>((bytes + 7) / 8);
    if (chunks_.empty() || chunks_.back().units - chunks_.back().used < units) {
        // A Ref keeps 15 bits of offset, which leaves 17 bits for the chunk number.
        if (chunks_.size() >> (32 - kOffsetBits)) throw std::bad_alloc();   // past what a Ref can name
        Chunk chunk;
        // A record larger than a standard chunk gets a chunk sized to it; the room left in the
        // previous last chunk is never used afterwards.
        chunk.units = units > kChunkUnits ? units : kChunkUnits;
        chunk.bytes = std::make_unique_for_overwrite<std::byte[]>(size_t{chunk.units} * 8);
        chunk.dead.resize(chunk.units);
        chunks_.push_back(std::move(chunk));
    }
    Chunk& chunk = chunks_.back();
    at = chunk.bytes.get() + size_t{chunk.used} * 8;
    const Ref ref = MakeRef(chunks_.size() - 1, chunk.used);
    chunk.used += units;
    ++live_;
    liveUnits_ += units;
    return ref;
}

void CFlatFileTable::Add(uint64_t hash, const CPackedFile& file) {
    std::byte* at = nullptr;
    const Ref ref = Reserve(kHashBytes + file.FlatBytes(), at);
    std::memcpy(at, &hash, sizeof hash);
    file.WriteFlat(at + kHashBytes);
    Place(shards_[hash % kShards], hash, ref);
}

void CFlatFileTable::Place(Shard& shard, uint64_t hash, Ref ref) {
    // At most three quarters full, so a probe meets an empty slot soon.
    if ((shard.count + 1) * 4 > shard.slots.size() * 3) Grow(shard);
    const size_t mask = shard.slots.size() - 1;
    // The shard was chosen by hash % 64, so Home uses hash / 64: hash 1000 goes to shard 40 and,
    // with 16 slots, to home 15 & 15 = 15.
    size_t i = Home(hash, mask);
    while (shard.slots[i]) i = (i + 1) & mask;
    shard.slots[i] = ref + 1;
    ++shard.count;
}

void CFlatFileTable::Grow(Shard& shard) {
    std::vector<uint32_t> old = std::exchange(shard.slots, std::vector<uint32_t>(shard.slots.empty() ? 16 : shard.slots.size() * 2));
    const size_t mask = shard.slots.size() - 1;
    for (uint32_t slot : old) {
        if (!slot) continue;
        size_t i = Home(HashOf(slot - 1), mask);
        while (shard.slots[i]) i = (i + 1) & mask;
        shard.slots[i] = slot;
    }
}

void CFlatFileTable::Erase(Ref ref) {
    if (ref == kNone || Dead(ref)) return;
    const uint64_t hash = HashOf(ref);
    Shard& shard = shards_[hash % kShards];
    const size_t mask = shard.slots.size() - 1;
    size_t i = Home(hash, mask);
    while (shard.slots[i] && shard.slots[i] != ref + 1) i = (i + 1) & mask;
    if (!shard.slots[i]) return;
    // Linear probing without tombstones: later slots of the run move back over the
    // gap when their home lies at or before it.
    for (size_t j = (i + 1) & mask; shard.slots[j]; j = (j + 1) & mask) {
        const size_t home = Home(HashOf(shard.slots[j] - 1), mask);
        // With mask 15 and the gap at 5, an entry at 7 whose home is 6 stays, since moving it
        // would put it before its home; one whose home is 4 moves. The second test covers a run
        // that wrapped past slot 0.
        const bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
        if (movable) {
            shard.slots[i] = shard.slots[j];
            i = j;
        }
    }
    shard.slots[i] = 0;
    --shard.count;
    const uint32_t units = UnitsOf(ref);
    chunks_[ref >> kOffsetBits].dead[ref & (kChunkUnits - 1)] = true;
    --live_;
    liveUnits_ -= units;
    deadUnits_ += units;
    if (deadUnits_ > kChunkUnits && deadUnits_ > liveUnits_) Compact();
}

void CFlatFileTable::Compact() {
    CFlatFileTable fresh;
    ForEach([&](Ref ref) {
        const size_t bytes = size_t{UnitsOf(ref)} * 8;
        std::byte* at = nullptr;
        // Each live record gets a new Ref in fresh, so Refs taken before Compact no longer name
        // it.
        const Ref moved = fresh.Reserve(bytes, at);
        std::memcpy(at, Record(ref), bytes);
        const uint64_t hash = HashOf(ref);
        fresh.Place(fresh.shards_[hash % kShards], hash, moved);
    });
    *this = std::move(fresh);
}
