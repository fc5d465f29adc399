/*
 * Gives each distinct folder text a number by copying it to the end of the current block and
 * keeping a view of it in texts_. The number is found again through a linear-probing table of
 * number + 1, which is rebuilt whenever it would pass half full.
 */
#include "engine/FolderNames.h"

#include <algorithm>
#include <functional>

size_t CFolderNames::Home(std::wstring_view text, size_t mask) { return std::hash<std::wstring_view>()(text) & mask; }

void CFolderNames::Place(uint32_t number) {
    const size_t mask = slots_.size() - 1;
    size_t i = Home(texts_[number], mask);
    while (slots_[i]) i = (i + 1) & mask;
    slots_[i] = number + 1;
}

uint32_t CFolderNames::Number(std::wstring_view folder) {
    if (!slots_.empty()) {
        const size_t mask = slots_.size() - 1;
        for (size_t i = Home(folder, mask); slots_[i]; i = (i + 1) & mask)
            if (texts_[slots_[i] - 1] == folder) return slots_[i] - 1;
    }
    // A text longer than a block gets a block of its own.
    if (folder.size() > blockLeft_ || !next_) {
        const size_t units = std::max(kBlockUnits, folder.size());
        blocks_.push_back(std::make_unique_for_overwrite<wchar_t[]>(units));
        next_ = blocks_.back().get();
        blockLeft_ = units;
    }
    wchar_t* at = next_;
    std::copy(folder.begin(), folder.end(), at);
    next_ += folder.size();
    blockLeft_ -= folder.size();
    const auto number = static_cast<uint32_t>(texts_.size());
    texts_.emplace_back(at, folder.size());
    // At most half full, so a probe meets an empty slot soon.
    if (texts_.size() * 2 > slots_.size()) {
        slots_.assign(std::max<size_t>(16, slots_.size() * 2), 0);
        for (uint32_t n = 0; n < texts_.size(); ++n) Place(n);
    } else {
        Place(number);
    }
    return number;
}

void CFolderNames::Clear() {
    blocks_.clear();
    next_ = nullptr;
    blockLeft_ = 0;
    texts_.clear();
    slots_.clear();
}
