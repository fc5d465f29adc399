#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Folder texts by number: the files of a whole disk share a hundredth as many
// folders, so a record keeps its folder's number instead of the text. A number
// stays valid until Clear. A whole disk has tens of thousands of folders, so each
// costs its text and a few bytes: the texts lie end to end in blocks, found through
// an open-addressed table of numbers. Not locked: the owner's lock guards it.
class CFolderNames {
public:
    CFolderNames() = default;
    CFolderNames(const CFolderNames&) = delete;
    CFolderNames& operator=(const CFolderNames&) = delete;

    // The folder's number, given when the text is new.
    uint32_t Number(std::wstring_view folder);
    // Valid until Clear.
    std::wstring_view Text(uint32_t number) const { return texts_[number]; }
    size_t Count() const { return texts_.size(); }
    void Clear();

private:
    static constexpr size_t kBlockUnits = 16384;
    static size_t Home(std::wstring_view text, size_t mask);
    void Place(uint32_t number);

    std::vector<std::unique_ptr<wchar_t[]>> blocks_;   // never moved once written
    wchar_t* next_ = nullptr;                          // where the next text goes
    size_t blockLeft_ = 0;
    std::vector<std::wstring_view> texts_;             // by number
    std::vector<uint32_t> slots_;                      // number + 1; 0 is empty
};
