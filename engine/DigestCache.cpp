/*
 * Remembers file digests in a flat table keyed by the hash of the path, with folder texts packed
 * through folders_, under one mutex taken inside each call. Find gives a digest back only when the
 * stored size and time still match the caller's. Store replaces whatever the path had before.
 * Clear hands the whole table to FreeLater and then empties the folder names.
 */
#include "engine/DigestCache.h"

#include <utility>

#include "engine/FreeLater.h"

namespace {

// The name is the text after the last backslash, or the whole path when there is none:
// "C:\d\a.txt" gives "a.txt".
SFileInfo Record(const std::wstring& path, uint64_t size, const std::wstring& time, const std::wstring& digest) {
    const size_t slash = path.rfind(L'\\');
    return {slash == std::wstring::npos ? path : path.substr(slash + 1), path, time, size, digest};
}

}  // namespace

CFlatFileTable::Ref CDigestCache::EntryOf(const std::wstring& path) const {
    // Several paths can share a hash, so each candidate is confirmed by comparing its full path.
    return entries_.Find(std::hash<std::wstring>{}(path),
                         [&](CFlatFileTable::Ref ref) { return entries_.At(ref).HasPath(path, folders_); });
}

std::optional<std::wstring> CDigestCache::Find(const std::wstring& path, uint64_t size,
                                               const std::wstring& time) const {
    std::lock_guard<std::mutex> guard(lock_);
    const CFlatFileTable::Ref ref = EntryOf(path);
    if (ref == CFlatFileTable::kNone) return std::nullopt;
    const CPackedFile entry = entries_.At(ref);
    // The time is compared through a probe packed from a record of the same shape as stored ones;
    // the digest is left empty because only size and time decide validity.
    if (entry.Size() != size || !entry.SameTime(CPackedFile::Probe(Record(path, size, time, L""))))
        return std::nullopt;
    return entry.DigestText();
}

void CDigestCache::Store(const std::wstring& path, uint64_t size, const std::wstring& time,
                         const std::wstring& digest) {
    std::lock_guard<std::mutex> guard(lock_);
    CPackedFile packed(Record(path, size, time, digest), folders_);
    // Dropping the earlier entry first keeps one entry per path, so EntryOf cannot return an
    // out-of-date digest.
    entries_.Erase(EntryOf(path));
    entries_.Add(std::hash<std::wstring>{}(path), packed);
}

void CDigestCache::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    // The entries go before the folder names they were packed against are cleared.
    FreeLater(std::exchange(entries_, {}));
    folders_.Clear();
}
