/*
 * Groups search results by a key that MakeKey builds from the current criteria, and keeps those
 * groups in a vector indexed by the number the map stores for each key. Outside similar mode, a
 * key met once waits in the flat m_lone table and only gets a map group when a second file
 * arrives. Every method takes the recursive m_lock, and the atomic tallies are adjusted around
 * each change to a group. TakeFile and PutBack carry m_clears across a removal, so nothing returns
 * after a ClearGroups. NoteSize and NoteBlocks keep the first file of each size, or of each size
 * and signature, waiting until a twin comes.
 */
#include "engine/FileInfoMap.h"

#include <tuple>

#include "engine/FileDigest.h"
#include "engine/FileError.h"
#include "engine/FileStatus.h"
#include "engine/FreeLater.h"
#include "settings/Criteria.h"

using Guard = std::lock_guard<std::recursive_mutex>;

namespace {

// Units are read as unsigned 16-bit values so the order does not depend on the sign of wchar_t;
// only 'A' to 'Z' fold, so 'Q' gives 'q' and 'É' stays as it is.
inline unsigned FoldAscii(wchar_t c) {
    unsigned u = static_cast<unsigned short>(c);
    return (u >= L'A' && u <= L'Z') ? u + (L'a' - L'A') : u;
}

// Name before its last "." (whole name when it has none).
std::wstring StrippedName(const std::wstring& name) {
    size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

// The longer string must contain the shorter one: "report" and "report copy" are similar. An empty
// string is contained in anything.
bool Similar(const std::wstring& a, const std::wstring& b) {
    return a.size() >= b.size() ? a.find(b) != std::wstring::npos
                                : b.find(a) != std::wstring::npos;
}

}  // namespace

// For example, "ABC" against "abd": 'c' and 'd' are the first to differ, so the result is true;
// "ab" comes before "abc" because it is shorter.
bool c_less_ty::operator()(const std::wstring& a, const std::wstring& b) const {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned x = FoldAscii(a[i]), y = FoldAscii(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

uint64_t CFileInfoMap::KeyHash(const std::wstring& key) {
    // FNV-1a over the folded units: keys the map holds equal hash equal.
    uint64_t h = 14695981039346656037ull;
    for (wchar_t c : key) {
        h ^= FoldAscii(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Equality under c_less_ty, not ==, so keys that differ only in ASCII case match, just as a find
// in the map would.
bool CFileInfoMap::SameKey(const std::wstring& a, const std::wstring& b) const {
    const c_less_ty less;
    return !less(a, b) && !less(b, a);
}

CFlatFileTable::Ref CFileInfoMap::FindLone(const std::wstring& key) const {
    // A lone file's key is rebuilt from its record with the current criteria and then compared,
    // which settles any hash collision.
    return m_lone.Find(KeyHash(key), [&](CFlatFileTable::Ref ref) {
        return SameKey(MakeKey(m_lone.At(ref).Unpack(m_folderTexts)), key);
    });
}

void CFileInfoMap::GroupLoneFiles() {
    // Keyed as the present criteria key them, as their groups would have been.
    m_lone.ForEach([&](CFlatFileTable::Ref ref) {
        const SFileInfo record = m_lone.At(ref).Unpack(m_folderTexts);
        // When the key is already in the map, its group number is kept; otherwise the next number,
        // size(), is used, so numbers run from 0 to size()-1.
        iterator it = emplace(MakeKey(record), static_cast<uint32_t>(size())).first;
        CFileInfoV& group = GroupAt(it);
        // Holds keeps a path from entering a group that already lists it.
        if (!Holds(group, record.strPath)) Add(group, group.size(), record);
    });
    m_lone = CFlatFileTable();
}

void CFileInfoMap::SetCriteria(unsigned char bits) {
    Guard guard(m_lock);
    // Lone files are stored under the hash of their old key, while FindLone hashes the key built
    // from the new criteria, so they are moved into groups before the bits change.
    if (bits != nCriteria) GroupLoneFiles();
    nCriteria = bits;
}

void CFileInfoMap::SetSimilarName(int flag) {
    Guard guard(m_lock);
    if (flag != bSimilarName) GroupLoneFiles();
    bSimilarName = flag;
}

// With kSameTime and kSameSize set, "a.txt" with time T and size 42 gives "a.txt|T|42"; with a
// digest criterion and a digest present, the key is the digest alone.
std::wstring CFileInfoMap::MakeKey(const SFileInfo& record) const {
    Guard guard(m_lock);
    if ((nCriteria & kSameDigest) && !record.strMD5.empty()) return record.strMD5;
    std::wstring key = bSimilarName ? StrippedName(record.strName) : record.strName;
    if (nCriteria & kSameTime) {
        key += L'|';
        key += record.strTime;
    }
    if (nCriteria & kSameSize) {
        key += L'|';
        key += std::to_wstring(record.nSize);
    }
    return key;
}

// Similar matching applies only when the key is not a digest.
bool CFileInfoMap::SimilarMode(const SFileInfo& record) const {
    return bSimilarName && (!(nCriteria & kSameDigest) || record.strMD5.empty());
}

CFileInfoMap::const_iterator CFileInfoMap::Locate(const SFileInfo& record) const {
    const_iterator found = find(MakeKey(record));
    if (found != end() || !SimilarMode(record)) return found;

    // Similar mode: the first group in key order whose name part and the record's
    // stripped name contain one another, and that accepts the record.
    const std::wstring stripped = StrippedName(record.strName);
    const CPackedFile probe = CPackedFile::Probe(record);
    for (const_iterator it = begin(); it != end(); ++it) {
        // The name part is the text before the first '|', because MakeKey appends time and size
        // after bars.
        size_t bar = it->first.find(L'|');
        std::wstring namePart = bar == std::wstring::npos ? it->first : it->first.substr(0, bar);
        if (Similar(namePart, stripped) && GroupAt(it).Accepts(nCriteria, probe, record.strPath, m_folderTexts))
            return it;
    }
    return end();
}

CFileInfoMap::iterator CFileInfoMap::Locate(const SFileInfo& record) {
    const_iterator it = static_cast<const CFileInfoMap&>(*this).Locate(record);
    return erase(it, it);   // the standard way to drop const from a map iterator
}

CFileInfoV& CFileInfoMap::GroupAt(const_iterator it) {
    // Numbers past the end, for example after ClearGroups empties the vector while the keys stay,
    // name empty groups that are grown on first use.
    if (it->second >= m_groups.size()) m_groups.resize(it->second + 1);
    return m_groups[it->second];
}

const CFileInfoV& CFileInfoMap::GroupAt(const_iterator it) const {
    static const CFileInfoV kEmpty;
    // The const version cannot grow the vector, so it answers with a shared empty group.
    return it->second < m_groups.size() ? m_groups[it->second] : kEmpty;
}

bool CFileInfoMap::Holds(const CFileInfoV& group, const std::wstring& path) const {
    return group.HasPath(path, m_folderTexts);
}

void CFileInfoMap::Add(CFileInfoV& group, size_t at, const SFileInfo& record) {
    Tally(group, false);
    group.Insert(at, CPackedFile(record, m_folderTexts), record.strPath, m_folderTexts);
    Tally(group, true);
}

void CFileInfoMap::Tally(const CFileInfoV& group, bool in) {
    // Groups of fewer than two files count for nothing: when a group goes from 1 to 2, the removal
    // is skipped and the addition counts one group plus its spare bytes.
    if (group.size() < 2) return;
    if (in) {
        ++m_tallyGroups;
        m_tallySpare += group.Spare();
    } else {
        --m_tallyGroups;
        m_tallySpare -= group.Spare();
    }
}

int CFileInfoMap::AddFile(const SFileInfo& record) {
    int size;
    SFileInfo first;
    return AddFile(record, size, first);
}

// Lookup order: exact key, then, in similar mode, a walk over the groups, then the lone table, and
// last a new group.
int CFileInfoMap::AddFile(const SFileInfo& record, int& groupSize, SFileInfo& first) {
    Guard guard(m_lock);
    groupSize = 0;
    std::wstring key = MakeKey(record);
    iterator it = find(key);
    if (it == end() && SimilarMode(record)) it = Locate(record);
    if (it != end()) {
        // A similar group can let a record in through a member ahead of the one
        // with its own path: a group still never lists a file twice.
        if (Holds(GroupAt(it), record.strPath)) return -1;
        // The member that let the record in comes before it, so a later lookup of the
        // record finds this same group.
        CFileInfoV& group = GroupAt(it);
        Add(group, group.size(), record);
        groupSize = static_cast<int>(group.size());
        first = group.At(0, m_folderTexts);
        return 0;
    }
    // A new key waits in m_lone as a group of one; a key already there turns the waiting file into
    // a map group.
    if (!SimilarMode(record)) {
        const CFlatFileTable::Ref ref = FindLone(key);
        if (ref == CFlatFileTable::kNone) {
            m_lone.Add(KeyHash(key), CPackedFile(record, m_folderTexts));
            groupSize = 1;
            first = record;
            return 1;
        }
        const CPackedFile lone = m_lone.At(ref);
        if (lone.HasPath(record.strPath, m_folderTexts)) return -1;
        // The second file of the key: the group is made with the first one as it
        // would have been when that came.
        const SFileInfo waiting = lone.Unpack(m_folderTexts);
        m_lone.Erase(ref);
        // The group takes the first file's own key, which can differ in ASCII case from this
        // record's key.
        it = emplace(MakeKey(waiting), static_cast<uint32_t>(size())).first;
        CFileInfoV& group = GroupAt(it);
        // The waiting file goes first, so members keep their arrival order.
        Add(group, 0, waiting);
        Add(group, 1, record);
        groupSize = 2;
        first = waiting;
        return 0;
    }
    // In similar mode m_lone is not used: a lone file gets a map group at once, so later names can
    // be matched against it.
    it = emplace(std::move(key), static_cast<uint32_t>(size())).first;
    Add(GroupAt(it), 0, record);
    groupSize = 1;
    first = record;
    return 1;
}

int CFileInfoMap::GetGroupSize(const SFileInfo& record) const {
    Guard guard(m_lock);
    const_iterator it = Locate(record);
    // A file waiting in m_lone counts as a group of 1.
    if (it == end()) return FindLone(MakeKey(record)) != CFlatFileTable::kNone ? 1 : 0;
    return static_cast<int>(GroupAt(it).size());
}

bool CFileInfoMap::GetFirstFile(const SFileInfo& record, SFileInfo& first) const {
    Guard guard(m_lock);
    const_iterator it = Locate(record);
    if (it == end()) {
        const CFlatFileTable::Ref lone = FindLone(MakeKey(record));
        if (lone == CFlatFileTable::kNone) return false;
        first = m_lone.At(lone).Unpack(m_folderTexts);
        return true;
    }
    // After ClearGroups a key can still name an empty group.
    if (GroupAt(it).empty()) return false;
    first = GroupAt(it).At(0, m_folderTexts);
    return true;
}

// Only the criteria are read under the lock; the status and digest reads from disk run unlocked.
bool CFileInfoMap::RecordFromDisk(const std::wstring& name, const std::wstring& path, SFileInfo& record) const {
    unsigned char criteria;
    {
        Guard guard(m_lock);
        criteria = nCriteria;
    }
    record.strName = name;
    record.strPath = path;
    const bool status = ReadFileStatus(path, record.nSize, record.strTime);
    if (criteria & kSameDigest) record.strMD5 = DigestOfFile(path);
    return status;
}

void CFileInfoMap::RemoveFile(const std::wstring& name, const std::wstring& path) { TakeFile(name, path); }

SRemovedFile CFileInfoMap::TakeFile(const std::wstring& name, const std::wstring& path) {
    SFileInfo record;
    SRemovedFile removed;
    // When the status cannot be read, found stays false and nothing is removed.
    if (!RecordFromDisk(name, path, record)) return removed;
    Guard guard(m_lock);
    iterator it = Locate(record);
    // The count of clears is recorded even when nothing is found, so PutBack can tell whether a
    // clear came in between.
    removed.clears = m_clears;
    if (it == end()) return removed;
    CFileInfoV& group = GroupAt(it);
    const size_t i = group.Find(path, m_folderTexts);
    if (i == CFileInfoV::npos) return removed;
    removed.found = true;
    removed.key = it->first;
    removed.position = i;
    removed.record = group.At(i, m_folderTexts);
    const SFileInfo& stored = removed.record;
    // A stored record without a digest matches on size and time alone.
    removed.unchanged = stored.nSize == record.nSize && stored.strTime == record.strTime &&
                        (stored.strMD5.empty() || stored.strMD5 == record.strMD5);
    Tally(group, false);
    group.Erase(i, path);
    Tally(group, true);
    return removed;
}

void CFileInfoMap::PutBack(const SRemovedFile& removed) {
    if (!removed.found) return;
    Guard guard(m_lock);
    // A clear since TakeFile means a new search will find the file itself.
    if (removed.clears != m_clears) return;
    // Groups stay in the map once made, so the key still finds this one.
    iterator it = find(removed.key);
    // The record is not put back when its group lists the path again.
    if (it == end() || Holds(GroupAt(it), removed.record.strPath)) return;
    Add(GroupAt(it), removed.position, removed.record);
}

std::optional<std::wstring> CFileInfoMap::MemberKeyOnDisk(const std::wstring& name, const std::wstring& path) const {
    SFileInfo record;
    // Unlike RemoveFile, a CFileError here gives no key instead of passing out.
    try {
        if (!RecordFromDisk(name, path, record)) return std::nullopt;
    } catch (const CFileError&) {
        return std::nullopt;
    }
    Guard guard(m_lock);
    const_iterator it = Locate(record);
    if (it == end() || !Holds(GroupAt(it), path)) return std::nullopt;
    return it->first;
}

int CFileInfoMap::GroupSizeOnDisk(const std::wstring& name, const std::wstring& path) {
    SFileInfo record;
    RecordFromDisk(name, path, record);
    return GetGroupSize(record);
}

void CFileInfoMap::ClearGroups() {
    Guard guard(m_lock);
    // The bumped count stops PutBack from restoring records taken before this clear.
    ++m_clears;
    // The keys stay, each naming an empty group now; the members go to another
    // thread to be freed.
    FreeLater(std::make_tuple(std::exchange(m_groups, {}), std::exchange(m_sizes, {}), std::exchange(m_blocks, {}),
                              std::exchange(m_lone, CFlatFileTable())));
    // With every group gone, no group of two or more is left to count.
    m_tallyGroups = 0;
    m_tallySpare = 0;
    // No record is left to name a folder by number.
    m_folderTexts.Clear();
}

std::vector<std::wstring> CFileInfoMap::MemberPathsNamed(const std::wstring& fileName) const {
    Guard guard(m_lock);
    std::vector<std::wstring> paths;
    for (const CFileInfoV& group : m_groups) {
        for (size_t i = 0; i < group.size(); ++i) {
            const std::wstring_view name = group[i].ListedName();
            // The ignore-case ordinal compare matches letter case the way the file system does; -1
            // means fileName is measured up to its terminating null.
            if (CompareStringOrdinal(name.data(), static_cast<int>(name.size()), fileName.c_str(), -1, TRUE) ==
                CSTR_EQUAL)
                paths.push_back(group.At(i, m_folderTexts).strPath);
        }
    }
    // Files waiting in m_lone are members too and are searched as well.
    m_lone.ForEach([&](CFlatFileTable::Ref ref) {
        const std::wstring_view name = m_lone.ListedName(ref);
        if (CompareStringOrdinal(name.data(), static_cast<int>(name.size()), fileName.c_str(), -1, TRUE) == CSTR_EQUAL)
            paths.push_back(m_lone.At(ref).Unpack(m_folderTexts).strPath);
    });
    return paths;
}

// For example, with three files of size 100: A gives First (and waits when keepWaiting is true), B
// gives Waiting and hands A out, and C gives Before, because the slot is now empty.
CFileInfoMap::ESizeSeen CFileInfoMap::NoteSize(const SFileInfo& record, bool keepWaiting, SFileInfo& waiting) {
    Guard guard(m_lock);
    auto [it, first] = m_sizes.try_emplace(record.nSize);
    if (first) {
        if (keepWaiting) it->second.emplace(record, m_folderTexts);
        return ESizeSeen::First;
    }
    if (!it->second) return ESizeSeen::Before;
    waiting = it->second->Unpack(m_folderTexts);
    it->second.reset();
    return ESizeSeen::Waiting;
}

// Unlike NoteSize, the first file for a size and signature always waits.
CFileInfoMap::ESizeSeen CFileInfoMap::NoteBlocks(const SFileInfo& record, uint64_t signature, SFileInfo& waiting) {
    Guard guard(m_lock);
    auto [it, first] = m_blocks.try_emplace(SBlocksKey{record.nSize, signature});
    if (first) {
        it->second.emplace(record, m_folderTexts);
        return ESizeSeen::First;
    }
    if (!it->second) return ESizeSeen::Before;
    waiting = it->second->Unpack(m_folderTexts);
    it->second.reset();
    return ESizeSeen::Waiting;
}

void CFileInfoMap::WaitAgainForBlocks(const SFileInfo& record, uint64_t signature) {
    Guard guard(m_lock);
    auto it = m_blocks.find(SBlocksKey{record.nSize, signature});
    // The slot is filled again only when it exists and is empty, so a file already waiting is
    // never replaced.
    if (it != m_blocks.end() && !it->second) it->second.emplace(record, m_folderTexts);
}

void CFileInfoMap::WaitAgain(const SFileInfo& record) {
    Guard guard(m_lock);
    auto it = m_sizes.find(record.nSize);
    // As in WaitAgainForBlocks, only an existing empty slot takes the record.
    if (it != m_sizes.end() && !it->second) it->second.emplace(record, m_folderTexts);
}

std::vector<SFileInfo> CFileInfoMap::Members(const SFileInfo& record) const {
    Guard guard(m_lock);
    std::vector<SFileInfo> members;
    const_iterator it = Locate(record);
    if (it == end()) {
        // A file waiting in m_lone is returned as the only member of its group.
        const CFlatFileTable::Ref lone = FindLone(MakeKey(record));
        if (lone != CFlatFileTable::kNone) members.push_back(m_lone.At(lone).Unpack(m_folderTexts));
        return members;
    }
    const CFileInfoV& group = GroupAt(it);
    for (size_t i = 0; i < group.size(); ++i) members.push_back(group.At(i, m_folderTexts));
    return members;
}
