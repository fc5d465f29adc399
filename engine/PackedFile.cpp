/*
 * Holds a file record either packed or, when some field would not come back unchanged, as a whole
 * SFileInfo copy. The packed form keeps the size, the time as one number, a folder number, the
 * listed name, flags, and an optional 16-byte digest ahead of the name in text_. The constructor
 * picks the form, and Unpack, TimeText, DigestText and the comparisons work from either. WriteFlat
 * lays the same data out as a 24-byte head followed by texts, which ReadFlat, FlatListedName and
 * FlatBytesAt read back from raw bytes.
 */
#include "engine/PackedFile.h"

#include <cstring>

#include "engine/FileStatus.h"
#include "engine/MD5Checksum.h"

namespace {

// The fields of a time text in FormatFileTime's form, packed; false for any other
// text (it must come back unchanged).
bool PackTime(const std::wstring& text, uint64_t& packed) {
    // The separator after each field is, in turn, two dashes, a space and two colons; the sixth
    // field has none.
    static const wchar_t kAfter[] = {L'-', L'-', L' ', L':', L':', 0};
    unsigned fields[6];
    size_t at = 0;
    for (int f = 0; f < 6; ++f) {
        unsigned value = 0;
        size_t digits = 0;
        // Each field takes at most six digits, which keeps value from overflowing before the range
        // check.
        while (at < text.size() && text[at] >= L'0' && text[at] <= L'9' && digits < 6) {
            value = value * 10 + (text[at++] - L'0');
            ++digits;
        }
        // The first field may reach 0xFFFF and the others 0xFF, the widths they get when packed.
        if (digits == 0 || value > (f == 0 ? 0xFFFFu : 0xFFu)) return false;
        if (kAfter[f] != 0) {
            if (at >= text.size() || text[at] != kAfter[f]) return false;
            ++at;
        }
        fields[f] = value;
    }
    if (at != text.size()) return false;
    // Formatting the fields again must give back the very same text, or the record stays whole.
    if (FormatTimeFields(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]) != text) return false;
    // The first field takes bits 40 and up; the other five take one byte each, at shifts 32, 24,
    // 16, 8 and 0.
    packed = static_cast<uint64_t>(fields[0]) << 40;
    for (int f = 1; f < 6; ++f) packed |= static_cast<uint64_t>(fields[f]) << (8 * (5 - f));
    return true;
}

std::wstring UnpackTime(uint64_t packed) {
    // Undoes PackTime's layout: field f sits at shift 8 * (5 - f).
    auto field = [&](int f) { return static_cast<unsigned>(packed >> (8 * (5 - f)) & 0xFF); };
    return FormatTimeFields(static_cast<unsigned>(packed >> 40), field(1), field(2), field(3), field(4), field(5));
}

int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;   // the digests made here are lower case; any other text is kept whole
}

bool PackDigest(const std::wstring& text, unsigned char bytes[16]) {
    if (text.size() != 32) return false;
    for (size_t i = 0; i < 16; ++i) {
        const int high = HexValue(text[2 * i]), low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        // Two digits make one byte: "a3" gives 10 << 4 | 3 = 163.
        bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

}  // namespace

CPackedFile::CPackedFile(const SFileInfo& record, CFolderNames* folders) {
    // Without a folder table, slash is 0 and the name is empty, so the name test below is skipped.
    const size_t slash = folders ? record.strPath.rfind(L'\\') : 0;
    const std::wstring_view path = record.strPath;
    const std::wstring_view name =
        !folders || slash == std::wstring::npos ? std::wstring_view() : path.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    uint8_t flags = 0;
    uint64_t time = 0;
    unsigned char digest[16];
    // A name longer than 0xFFFF does not fit nameLength_.
    bool packs = slash != std::wstring::npos && name.size() <= 0xFFFF;
    if (packs && folders) {
        // strName must equal the listed name, or its part before the last dot (kStem); any other
        // name keeps the record whole.
        if (record.strName == name) {
        } else if (dot != std::wstring_view::npos && record.strName == name.substr(0, dot)) {
            flags |= kStem;
        } else {
            packs = false;
        }
    }
    if (packs) {
        if (record.strTime.empty())
            flags |= kNoTime;
        else
            packs = PackTime(record.strTime, time);
    }
    // A digest that does not pack clears packs, so the whole form is taken whatever the flags say.
    if (packs && !record.strMD5.empty()) {
        packs = PackDigest(record.strMD5, digest);
        flags |= kDigest;
    }
    // Any field that cannot be packed keeps a full copy, so Unpack gives back exactly what was
    // stored.
    if (!packs) {
        whole_ = std::make_unique<SFileInfo>(record);
        return;
    }
    size_ = record.nSize;
    time_ = time;
    folder_ = folders ? folders->Number(path.substr(0, slash)) : 0;
    nameLength_ = static_cast<uint16_t>(name.size());
    flags_ = flags;
    const size_t lead = Lead(flags);
    text_ = std::make_unique_for_overwrite<wchar_t[]>(lead + name.size());
    // The digest bytes fill the lead units ahead of the name.
    if (lead) std::memcpy(text_.get(), digest, 16);
    std::memcpy(text_.get() + lead, name.data(), name.size() * sizeof(wchar_t));
}

std::wstring_view CPackedFile::ListedName() const {
    if (whole_) {
        const size_t slash = whole_->strPath.rfind(L'\\');
        return std::wstring_view(whole_->strPath).substr(slash == std::wstring::npos ? 0 : slash + 1);
    }
    // Skips the lead units that hold the digest.
    return {text_.get() + Lead(flags_), nameLength_};
}

SFileInfo CPackedFile::Unpack(const CFolderNames& folders) const {
    if (whole_) return *whole_;
    SFileInfo record;
    const std::wstring_view name = ListedName();
    const std::wstring_view folder = folders.Text(folder_);
    record.strPath.reserve(folder.size() + 1 + name.size());
    record.strPath.append(folder).append(1, L'\\').append(name);
    const size_t dot = name.rfind(L'.');
    // The stem is the name up to its last dot, the same split the constructor tested.
    record.strName = (flags_ & kStem) ? name.substr(0, dot) : name;
    record.strTime = TimeText();
    record.nSize = size_;
    record.strMD5 = DigestText();
    return record;
}

std::wstring CPackedFile::TimeText() const {
    if (whole_) return whole_->strTime;
    return (flags_ & kNoTime) ? std::wstring() : UnpackTime(time_);
}

std::wstring CPackedFile::DigestText() const {
    if (whole_) return whole_->strMD5;
    return (flags_ & kDigest) ? ::DigestText(reinterpret_cast<const unsigned char*>(text_.get())) : std::wstring();
}

bool CPackedFile::HasPath(const std::wstring& path, const CFolderNames& folders) const {
    if (whole_) return whole_->strPath == path;
    // Compares the pieces in place instead of building the full path; the length test rules out
    // most mismatches first.
    const std::wstring_view name = ListedName();
    const std::wstring_view folder = folders.Text(folder_);
    return path.size() == folder.size() + 1 + name.size() && path[folder.size()] == L'\\' &&
           std::wstring_view(path).substr(folder.size() + 1) == name && std::wstring_view(path).substr(0, folder.size()) == folder;
}

bool CPackedFile::SameTime(const CPackedFile& other) const {
    // Packing is exact both ways, so equal texts pack to equal numbers.
    if (!whole_ && !other.whole_) return (flags_ & kNoTime) == (other.flags_ & kNoTime) && time_ == other.time_;
    // When either side is whole, both sides are compared as text.
    return TimeText() == other.TimeText();
}

bool CPackedFile::SameDigest(const CPackedFile& other) const {
    if (!whole_ && !other.whole_) {
        if ((flags_ & kDigest) != (other.flags_ & kDigest)) return false;
        // When both have digests, equal bytes mean equal texts, since only lower-case hex is
        // packed.
        return !(flags_ & kDigest) || std::memcmp(text_.get(), other.text_.get(), 16) == 0;
    }
    return DigestText() == other.DigestText();
}

namespace {

// What leads a flat record; the texts follow it.
struct SFlatHead {
    uint64_t size;
    uint64_t time;
    uint32_t folder;
    uint16_t nameLength;
    uint8_t flags;
    uint8_t whole;   // 1: four text lengths (name, path, time, digest) and the texts follow
};
// The fields take 8 + 8 + 4 + 2 + 1 + 1 = 24 bytes, with no padding.
static_assert(sizeof(SFlatHead) == 24);
constexpr size_t kWholeLengths = 4 * sizeof(uint32_t);

std::wstring_view Texts(const std::byte* from, size_t offset, size_t units) {
    return {reinterpret_cast<const wchar_t*>(from + offset), units};
}

}  // namespace

size_t CPackedFile::FlatBytes() const {
    if (whole_)
        return sizeof(SFlatHead) + kWholeLengths +
               (whole_->strName.size() + whole_->strPath.size() + whole_->strTime.size() + whole_->strMD5.size()) *
                   sizeof(wchar_t);
    return sizeof(SFlatHead) + (Lead(flags_) + nameLength_) * sizeof(wchar_t);
}

void CPackedFile::WriteFlat(std::byte* to) const {
    // For a whole record, the head's size is set from nSize below, and readers ignore its other
    // packed fields.
    SFlatHead head{size_, time_, folder_, nameLength_, flags_, whole_ ? uint8_t{1} : uint8_t{0}};
    if (whole_) head.size = whole_->nSize;
    std::memcpy(to, &head, sizeof head);
    to += sizeof head;
    if (!whole_) {
        // The digest lead and the name are stored as one block, so the copy length is what
        // FlatBytes adds past the head.
        std::memcpy(to, text_.get(), FlatBytes() - sizeof head);
        return;
    }
    const std::wstring* texts[] = {&whole_->strName, &whole_->strPath, &whole_->strTime, &whole_->strMD5};
    // All four lengths come first, then the texts in the same order, so a reader finds the path
    // right after the name's text.
    for (const std::wstring* text : texts) {
        const auto length = static_cast<uint32_t>(text->size());
        std::memcpy(to, &length, sizeof length);
        to += sizeof length;
    }
    for (const std::wstring* text : texts) {
        std::memcpy(to, text->data(), text->size() * sizeof(wchar_t));
        to += text->size() * sizeof(wchar_t);
    }
}

CPackedFile CPackedFile::ReadFlat(const std::byte* from) {
    SFlatHead head;
    std::memcpy(&head, from, sizeof head);
    CPackedFile file;
    if (head.whole) {
        uint32_t lengths[4];
        std::memcpy(lengths, from + sizeof head, sizeof lengths);
        size_t at = sizeof head + kWholeLengths;
        std::wstring texts[4];
        for (int i = 0; i < 4; ++i) {
            texts[i] = Texts(from, at, lengths[i]);
            at += lengths[i] * sizeof(wchar_t);
        }
        // The braces follow SFileInfo's member order as used here: name, path, time, size, digest.
        file.whole_ = std::make_unique<SFileInfo>(
            SFileInfo{std::move(texts[0]), std::move(texts[1]), std::move(texts[2]), head.size, std::move(texts[3])});
        return file;
    }
    file.size_ = head.size;
    file.time_ = head.time;
    file.folder_ = head.folder;
    file.nameLength_ = head.nameLength;
    file.flags_ = head.flags;
    // This is the same unit count FlatBytes used when writing.
    const size_t units = Lead(head.flags) + head.nameLength;
    file.text_ = std::make_unique_for_overwrite<wchar_t[]>(units);
    std::memcpy(file.text_.get(), from + sizeof head, units * sizeof(wchar_t));
    return file;
}

std::wstring_view CPackedFile::FlatListedName(const std::byte* from) {
    SFlatHead head;
    std::memcpy(&head, from, sizeof head);
    if (!head.whole) return Texts(from, sizeof head + Lead(head.flags) * sizeof(wchar_t), head.nameLength);
    uint32_t lengths[4];
    std::memcpy(lengths, from + sizeof head, sizeof lengths);
    // The path follows the four lengths and the name's text.
    const std::wstring_view path = Texts(from, sizeof head + kWholeLengths + lengths[0] * sizeof(wchar_t), lengths[1]);
    const size_t slash = path.rfind(L'\\');
    return path.substr(slash == std::wstring_view::npos ? 0 : slash + 1);
}

size_t CPackedFile::FlatBytesAt(const std::byte* from) {
    SFlatHead head;
    std::memcpy(&head, from, sizeof head);
    // This must agree with FlatBytes, since CFlatFileTable steps from record to record by it.
    if (!head.whole) return sizeof head + (Lead(head.flags) + head.nameLength) * sizeof(wchar_t);
    uint32_t lengths[4];
    std::memcpy(lengths, from + sizeof head, sizeof lengths);
    return sizeof head + kWholeLengths +
           (size_t{lengths[0]} + lengths[1] + lengths[2] + lengths[3]) * sizeof(wchar_t);
}
