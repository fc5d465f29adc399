/*
 * Keeps the results' group rows in display order in a list, each mapped to its row data: the four
 * column texts joined with TABs, its file-row count and its packed late files. Two hash-bucket
 * maps sit beside them, one by name and one by the key the current criteria pick. Each bucket
 * stays in display order, so the first row of a bucket whose text really matches is the first one
 * shown. Insert places a row in order_ first and then files it, name bucket before key bucket;
 * Remove unfiles it before its list node and entry go. Public calls take lock_ for the length of
 * the call and the private helpers expect it held, so Rename and OnRowTextChanged read the key and
 * refile in two separate locked calls.
 */
#include "view/GroupRowIndex.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>
#include <utility>

#include "engine/FreeLater.h"

#include "settings/Criteria.h"
#include "view/ResultColumns.h"

// No file name or column text holds a TAB: the tree's labels are split at it.
std::wstring CGroupRowIndex::Joined(const SGroupRowKey& key) {
    std::wstring text;
    // Room for the four texts and their three TABs, so the appends below allocate at most once.
    text.reserve(key.name.size() + key.size.size() + key.time.size() + key.digest.size() + 3);
    text.append(key.name).append(1, L'\t').append(key.size).append(1, L'\t').append(key.time).append(1, L'\t');
    text.append(key.digest);
    return text;
}

SGroupRowKey CGroupRowIndex::Split(const std::wstring& joined) {
    std::wstring parts[4];
    size_t from = 0;
    for (int i = 0; i < 4; ++i) {
        // Only the first three pieces end at a TAB; the fourth takes the rest. A text with fewer
        // TABs leaves the later pieces empty: "a.txt" gives {"a.txt","","",""}.
        const size_t tab = i < 3 ? joined.find(L'\t', from) : std::wstring::npos;
        parts[i] = joined.substr(from, tab == std::wstring::npos ? std::wstring::npos : tab - from);
        if (tab == std::wstring::npos) break;
        from = tab + 1;
    }
    return {std::move(parts[0]), std::move(parts[1]), std::move(parts[2]), std::move(parts[3])};
}

std::wstring_view CGroupRowIndex::NameOf(const std::wstring& joined) {
    // With no TAB, find gives npos and the whole text is the name.
    return std::wstring_view(joined).substr(0, joined.find(L'\t'));
}

// Equal texts always give equal hashes, but different texts may share one, so every look-up
// compares the texts as well.
uint64_t CGroupRowIndex::HashOf(std::wstring_view text) { return std::hash<std::wstring_view>()(text); }

std::wstring CGroupRowIndex::KeyText(const std::wstring& joined) const {
    const SGroupRowKey key = Split(joined);
    // All three TABs are kept and a column the criteria leave out stays empty. With only
    // kSameSize, {"a.txt","10 KB","x","y"} gives "a.txt\t10 KB\t\t", so a size can never be read
    // as a time.
    std::wstring text = key.name;
    text += L'\t';
    if (criteria_ & kSameSize) text += key.size;
    text += L'\t';
    if (criteria_ & kSameTime) text += key.time;
    text += L'\t';
    if (criteria_ & kSameDigest) text += key.digest;
    return text;
}

// The caller holds the lock. FirstWithName and FirstMatching both call this without locking again.
HTREEITEM CGroupRowIndex::FirstNamed(std::wstring_view name) const {
    auto it = byName_.find(HashOf(name));
    if (it == byName_.end()) return nullptr;
    for (HTREEITEM row : it->second)
        if (NameOf(groups_.at(row).key) == name) return row;
    return nullptr;
}

HTREEITEM CGroupRowIndex::FirstWithName(const std::wstring& name) const {
    std::lock_guard<std::mutex> guard(lock_);
    return FirstNamed(name);
}

std::vector<HTREEITEM> CGroupRowIndex::RowsWithName(const std::wstring& name) const {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<HTREEITEM> rows;
    auto it = byName_.find(HashOf(name));
    if (it == byName_.end()) return rows;
    for (HTREEITEM row : it->second)
        if (NameOf(groups_.at(row).key) == name) rows.push_back(row);
    return rows;
}

HTREEITEM CGroupRowIndex::FirstMatching(const SGroupRowKey& key, unsigned char criteria) {
    std::lock_guard<std::mutex> guard(lock_);
    // Bits other than these three are dropped, so a change in them does not rebuild the key
    // buckets.
    criteria &= kSameTime | kSameSize | kSameDigest;
    if (criteria != criteria_) {
        criteria_ = criteria;   // other criteria than the last search: file every row anew
        // A walk over every group row, done only when the criteria differ from the last call.
        RebuildKeys();
    }
    // With no criteria the key is the name alone and byKey_ stays empty, so the name buckets
    // answer.
    if (!criteria_) return FirstNamed(key.name);
    // The wanted key goes through Joined and KeyText just as a filed one does, so both have the
    // same shape.
    const std::wstring wanted = KeyText(Joined(key));
    auto it = byKey_.find(HashOf(wanted));
    if (it == byKey_.end()) return nullptr;
    for (HTREEITEM row : it->second)
        if (KeyText(groups_.at(row).key) == wanted) return row;
    return nullptr;
}

bool CGroupRowIndex::KeyOf(HTREEITEM row, SGroupRowKey& key) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto g = groups_.find(row);
    if (g == groups_.end()) return false;
    key = Split(g->second.key);
    return true;
}

void CGroupRowIndex::RebuildKeys() {
    byKey_.clear();
    if (!criteria_) return;
    // Walking order_ leaves each bucket in display order with no sorting.
    for (HTREEITEM row : order_) byKey_[HashOf(KeyText(groups_.at(row).key))].push_back(row);
}

void CGroupRowIndex::File(Buckets& buckets, uint64_t hash, HTREEITEM row, HTREEITEM after, bool last,
                          const std::function<std::vector<HTREEITEM>()>& above) {
    std::vector<HTREEITEM>& rows = buckets[hash];
    if (last) {
        rows.push_back(row);   // last in display order, so last of its bucket too
        return;
    }
    // Directly after `after` in display order: directly after it in its bucket too.
    auto same = after ? std::find(rows.begin(), rows.end(), after) : rows.end();
    if (same != rows.end()) {
        rows.insert(same + 1, row);
        return;
    }
    // Otherwise after the nearest row of its text above it; only their order counts.
    const std::vector<HTREEITEM> candidates = above();
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        auto pos = std::find(rows.begin(), rows.end(), *it);
        if (pos == rows.end()) continue;
        rows.insert(pos + 1, row);
        return;
    }
    rows.insert(rows.begin(), row);
}

void CGroupRowIndex::FileRow(HTREEITEM row, HTREEITEM after) {
    const Group& g = groups_.at(row);
    // g.at is the row's node in order_, already placed by Insert; the row is last when nothing
    // follows it.
    const bool last = std::next(g.at) == order_.end();
    const std::wstring_view name = NameOf(g.key);
    // The rows of its name above it: a walk up the display order.
    const auto named = [&] {
        std::vector<HTREEITEM> above;
        // reverse_iterator(g.at) starts at the row just above this one. The walk gathers the rows
        // nearest first, and the reverse below turns them into display order, nearest last, as
        // File expects.
        for (auto it = std::list<HTREEITEM>::reverse_iterator(g.at); it != order_.rend(); ++it)
            if (NameOf(groups_.at(*it).key) == name) above.push_back(*it);
        std::reverse(above.begin(), above.end());
        return above;
    };
    // Filed in the name bucket first, because the key bucket's lambda below reads that bucket and
    // stops at this row.
    File(byName_, HashOf(name), row, after, last, named);
    if (!criteria_) return;
    // Rows of one key share their name: those above it are the named ones with its
    // key, in the order of its name's bucket.
    const std::wstring text = KeyText(g.key);
    File(byKey_, HashOf(text), row, after, last, [&] {
        std::vector<HTREEITEM> above;
        const std::vector<HTREEITEM>& rows = byName_.at(HashOf(name));
        for (HTREEITEM r : rows) {
            // This row was just placed in byName_, so only rows above it are gathered.
            if (r == row) break;
            // Comparing the whole KeyText also passes over rows of other names that share this
            // name's hash.
            if (KeyText(groups_.at(r).key) == text) above.push_back(r);
        }
        return above;
    });
}

void CGroupRowIndex::Unfile(Buckets& buckets, uint64_t hash, HTREEITEM row) {
    auto it = buckets.find(hash);
    if (it == buckets.end()) return;
    auto& rows = it->second;
    rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
    // A bucket never stays empty, so a look-up for a text with no rows finds no bucket.
    if (rows.empty()) buckets.erase(it);
}

void CGroupRowIndex::Unfile(HTREEITEM row) {
    // The stored key must still be the text the row was filed under; that is why Refile unfiles
    // before it stores the new key.
    const std::wstring& key = groups_.at(row).key;
    Unfile(byName_, HashOf(NameOf(key)), row);
    // byKey_ holds rows only while criteria_ is set, the same condition FileRow files them under.
    if (criteria_) Unfile(byKey_, HashOf(KeyText(key)), row);
}

void CGroupRowIndex::Insert(HTREEITEM row, const SGroupRowKey& key, HTREEITEM after) {
    if (!row) return;
    std::lock_guard<std::mutex> guard(lock_);
    // A row already known keeps its place and key.
    if (groups_.count(row)) return;
    // An `after` the index does not know, such as a deleted group row or a file row, puts the row
    // at the end, filed as if it had no anchor.
    auto anchor = after ? groups_.find(after) : groups_.end();
    const bool known = anchor != groups_.end();
    // List nodes stay valid while other rows come and go, so g.at can be kept.
    auto at = known ? order_.insert(std::next(anchor->second.at), row) : order_.insert(order_.end(), row);
    Group& g = groups_[row];   // may rehash: anchor is not used after this
    g.at = at;
    g.key = Joined(key);
    FileRow(row, known ? after : nullptr);
}

void CGroupRowIndex::Remove(HTREEITEM row) {
    std::lock_guard<std::mutex> guard(lock_);
    auto child = parentOf_.find(row);
    // A file row: only its group's child count drops, and the group stays.
    if (child != parentOf_.end()) {
        auto g = groups_.find(child->second);
        // The count never goes below zero, even if it disagrees with parentOf_.
        if (g != groups_.end() && g->second.children) --g->second.children;
        parentOf_.erase(child);
        return;
    }
    auto g = groups_.find(row);
    if (g == groups_.end()) return;
    // The tree deletes a row's children before the row; should a file row be left,
    // it goes with its group.
    if (g->second.children) std::erase_if(parentOf_, [row](const auto& entry) { return entry.second == row; });
    // The group's late files leave the total together with it.
    lateCount_ -= g->second.lateFiles;
    Unfile(row);
    // Unfile has already run, since it reads the key from groups_.
    order_.erase(g->second.at);
    groups_.erase(g);
}

void CGroupRowIndex::Rename(HTREEITEM row, const std::wstring& name) {
    SGroupRowKey key;
    // KeyOf releases the lock before Refile takes it again; std::mutex is not recursive.
    if (!KeyOf(row, key) || key.name == name) return;
    key.name = name;
    Refile(row, key);
}

void CGroupRowIndex::Refile(HTREEITEM row, const SGroupRowKey& key) {
    std::lock_guard<std::mutex> guard(lock_);
    auto g = groups_.find(row);
    if (g == groups_.end()) return;
    // With no anchor, File puts the row after the nearest row of its new text above it, or first
    // in its bucket.
    Unfile(row);
    g->second.key = Joined(key);
    FileRow(row, nullptr);
}

void CGroupRowIndex::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    // A whole disk's rows take long to free: another thread does it.
    FreeLater(std::make_tuple(std::exchange(groups_, {}), std::exchange(order_, {}), std::exchange(byName_, {}),
                              std::exchange(byKey_, {}), std::exchange(parentOf_, {})));
    lateCount_ = 0;
    lateFolders_.Clear();
}

size_t CGroupRowIndex::Position(HTREEITEM row) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto g = groups_.find(row);
    if (g == groups_.end()) return order_.size();
    // A walk from the front of the list, so the cost grows with the row's position.
    return static_cast<size_t>(std::distance(order_.begin(), std::list<HTREEITEM>::const_iterator(g->second.at)));
}

size_t CGroupRowIndex::Size() const {
    std::lock_guard<std::mutex> guard(lock_);
    return order_.size();
}

std::vector<HTREEITEM> CGroupRowIndex::Rows() const {
    std::lock_guard<std::mutex> guard(lock_);
    return {order_.begin(), order_.end()};
}

bool CGroupRowIndex::Contains(HTREEITEM row) const {
    std::lock_guard<std::mutex> guard(lock_);
    return groups_.count(row) != 0;
}

bool CGroupRowIndex::Knows(HTREEITEM row) const {
    std::lock_guard<std::mutex> guard(lock_);
    // Unlike Contains, file rows count here too.
    return groups_.count(row) != 0 || parentOf_.count(row) != 0;
}

HTREEITEM CGroupRowIndex::GroupOf(HTREEITEM row) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (groups_.count(row)) return row;
    auto child = parentOf_.find(row);
    return child == parentOf_.end() ? nullptr : child->second;
}

void CGroupRowIndex::AddChild(HTREEITEM group, HTREEITEM child) {
    if (!child) return;
    std::lock_guard<std::mutex> guard(lock_);
    auto g = groups_.find(group);
    if (g == groups_.end()) return;
    // A child already filed under any group is not counted again, because emplace then leaves both
    // the map and the count alone.
    if (parentOf_.emplace(child, group).second) ++g->second.children;
}

int CGroupRowIndex::ChildCount(HTREEITEM group) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto g = groups_.find(group);
    // -1 keeps an unknown group apart from one with no file rows.
    return g == groups_.end() ? -1 : static_cast<int>(g->second.children);
}

void CGroupRowIndex::AddLate(HTREEITEM group, const SFileInfo& file) {
    std::lock_guard<std::mutex> guard(lock_);
    auto g = groups_.find(group);
    if (g == groups_.end()) return;
    Group& to = g->second;
    const CPackedFile packed(file, lateFolders_);
    const size_t at = to.late.size();
    // Each record is padded to whole 8-byte words: 21 bytes take (21 + 7) / 8 = 3 words, and
    // UnpackLate steps over 24 bytes.
    to.late.resize(at + (packed.FlatBytes() + 7) / 8);
    packed.WriteFlat(reinterpret_cast<std::byte*>(to.late.data() + at));
    ++to.lateFiles;
    // Ticks, once any are held, keep one entry per late file. An empty list means none are ticked
    // and needs no entry.
    if (to.rare && !to.rare->lateTicks.empty()) to.rare->lateTicks.push_back(false);
    ++lateCount_;
}

bool CGroupRowIndex::HasLate(HTREEITEM group) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto g = groups_.find(group);
    return g != groups_.end() && g->second.lateFiles != 0;
}

std::vector<SFileInfo> CGroupRowIndex::TakeLate(HTREEITEM group, std::vector<bool>* ticks) {
    std::lock_guard<std::mutex> guard(lock_);
    auto g = groups_.find(group);
    if (g == groups_.end()) return {};
    Group& from = g->second;
    // Unpacked before lateFiles is zeroed, because UnpackLate reads lateFiles records.
    std::vector<SFileInfo> late = UnpackLate(from);
    lateCount_ -= from.lateFiles;
    from.lateFiles = 0;
    // Swapping with an empty vector gives the memory back, not just the size.
    std::vector<uint64_t>().swap(from.late);
    if (ticks) {
        *ticks = from.rare ? std::move(from.rare->lateTicks) : std::vector<bool>();
        // Padded with false to one tick per file, so ticks[i] exists for every file handed over.
        ticks->resize(late.size(), false);
    }
    // The ticks leave with the files, while a held count text stays until DropLateCount.
    if (from.rare) std::vector<bool>().swap(from.rare->lateTicks);
    return late;
}

std::vector<SFileInfo> CGroupRowIndex::LateFiles(HTREEITEM group) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto g = groups_.find(group);
    return g == groups_.end() ? std::vector<SFileInfo>() : UnpackLate(g->second);
}

std::vector<SFileInfo> CGroupRowIndex::UnpackLate(const Group& group) const {
    std::vector<SFileInfo> late;
    late.reserve(group.lateFiles);
    const auto* at = reinterpret_cast<const std::byte*>(group.late.data());
    for (uint32_t i = 0; i < group.lateFiles; ++i) {
        late.push_back(CPackedFile::ReadFlat(at).Unpack(lateFolders_));
        // Steps over the padding AddLate wrote: the record's size rounded up to a multiple of 8
        // bytes.
        at += (CPackedFile::FlatBytesAt(at) + 7) / 8 * 8;
    }
    return late;
}

std::vector<bool> CGroupRowIndex::LateTicks(HTREEITEM group) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto g = groups_.find(group);
    if (g == groups_.end()) return {};
    std::vector<bool> ticks = g->second.rare ? g->second.rare->lateTicks : std::vector<bool>();
    // Lengthened or cut to one entry per late file, so an empty stored list reads as all false.
    ticks.resize(g->second.lateFiles, false);
    return ticks;
}

void CGroupRowIndex::SetLateTicks(HTREEITEM group, std::vector<bool> ticks) {
    std::lock_guard<std::mutex> guard(lock_);
    auto g = groups_.find(group);
    if (g == groups_.end()) return;
    ticks.resize(g->second.lateFiles, false);
    // All false is stored as empty, which means the same as none ticked, so no Rare is made just
    // for it.
    if (std::none_of(ticks.begin(), ticks.end(), [](bool t) { return t; })) ticks.clear();
    // A Rare that already exists, perhaps for a count text, still gets the empty list below.
    if (ticks.empty() && !g->second.rare) return;
    if (!g->second.rare) g->second.rare = std::make_unique<Rare>();
    g->second.rare->lateTicks = std::move(ticks);
}

size_t CGroupRowIndex::LateCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lateCount_;
}

void CGroupRowIndex::OnRowTextChanged(HTREEITEM row, int column, const std::wstring& text) {
    // Only the four key columns refile a row; the count and path columns return here.
    if (column < kNameColumn || column == kPathColumn || column > kDigestColumn) return;   // counts, paths
    SGroupRowKey key;
    // False for a file row or an unknown row, since only group rows are filed.
    if (!KeyOf(row, key)) return;
    std::wstring& part = column == kNameColumn ? key.name
                         : column == kSizeColumn ? key.size
                         : column == kTimeColumn ? key.time
                                                 : key.digest;
    // The same text as filed: the row stays where it is in every bucket.
    if (part == text) return;
    part = text;
    Refile(row, key);
}

void CGroupRowIndex::SetLateCount(HTREEITEM group, const std::wstring& count) {
    std::lock_guard<std::mutex> guard(lock_);
    auto g = groups_.find(group);
    if (g == groups_.end()) return;
    // Rare is made on first use, because most group rows never need it.
    if (!g->second.rare) g->second.rare = std::make_unique<Rare>();
    g->second.rare->lateCount = count;
}

bool CGroupRowIndex::LateCountOf(HTREEITEM group, std::wstring& count) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto g = groups_.find(group);
    // An empty text means no count is held, so false is returned rather than an empty count.
    if (g == groups_.end() || !g->second.rare || g->second.rare->lateCount.empty()) return false;
    count = g->second.rare->lateCount;
    return true;
}

void CGroupRowIndex::DropLateCount(HTREEITEM group) {
    std::lock_guard<std::mutex> guard(lock_);
    auto g = groups_.find(group);
    if (g != groups_.end() && g->second.rare) g->second.rare->lateCount.clear();
}
