/*
 * Buffers scan output until the window thread collects it, with each public call holding lock_
 * only for its own duration. Take hands over the status texts and counters wholesale, plus the
 * oldest group events. GiveBack returns unshown events to the front of the queue. Events are
 * packed against folders_ and stamped with table_, which DropGroups advances.
 */
#include "view/ScanFeed.h"

#include <algorithm>
#include <iterator>

void CScanFeed::Status(std::wstring text, bool lasting) {
    std::lock_guard<std::mutex> guard(lock_);
    // Each passing text overwrites the previous passing one: passing A, passing B, then lasting C
    // leaves only [C].
    if (lastPassing_ && !status_.empty())
        status_.back() = std::move(text);
    else
        status_.push_back(std::move(text));
    lastPassing_ = !lasting;
}

void CScanFeed::Counters(std::wstring text) {
    std::lock_guard<std::mutex> guard(lock_);
    counters_ = std::move(text);
}

void CScanFeed::Group(const GroupEvent& event) {
    std::lock_guard<std::mutex> guard(lock_);
    groups_.push_back({CPackedFile(event.first, folders_), CPackedFile(event.file, folders_), event.grew, event.expand,
                       event.count, event.clears, table_});
}

std::optional<CScanFeed::GroupEvent> CScanFeed::Unpack(const PackedEvent& event) const {
    std::lock_guard<std::mutex> guard(lock_);
    // table_ moves on every DropGroups, so a mismatch means folders_ no longer holds this event's
    // folders.
    if (event.table != table_) return std::nullopt;
    return GroupEvent{event.first.Unpack(folders_), event.file.Unpack(folders_), event.grew, event.expand, event.count,
                      event.clears};
}

CScanFeed::Batch CScanFeed::Take(size_t most) {
    std::lock_guard<std::mutex> guard(lock_);
    Batch b;
    b.status.swap(status_);
    b.counters.swap(counters_);
    b.groups = Front(most);
    // status_ was just emptied, so the next text must be pushed rather than overwrite a slot the
    // window already took.
    lastPassing_ = false;
    return b;
}

std::vector<CScanFeed::PackedEvent> CScanFeed::TakeGroups(size_t most) {
    std::lock_guard<std::mutex> guard(lock_);
    return Front(most);
}

std::vector<CScanFeed::PackedEvent> CScanFeed::Front(size_t most) {
    // Clamped, so the default SIZE_MAX or a short backlog takes everything queued.
    const auto n = static_cast<std::ptrdiff_t>(std::min(most, groups_.size()));
    std::vector<PackedEvent> taken(std::make_move_iterator(groups_.begin()),
                                   std::make_move_iterator(groups_.begin() + n));
    groups_.erase(groups_.begin(), groups_.begin() + n);
    return taken;
}

void CScanFeed::GiveBack(std::vector<PackedEvent> rest) {
    std::lock_guard<std::mutex> guard(lock_);
    // Put at the front, keeping the oldest events first after a partial show.
    groups_.insert(groups_.begin(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
}

void CScanFeed::DropGroups() {
    std::lock_guard<std::mutex> guard(lock_);
    groups_.clear();
    // Events still in the window's hands were packed against this table: they
    // unpack to nothing from now on.
    folders_.Clear();
    ++table_;
}

bool CScanFeed::Empty() const {
    std::lock_guard<std::mutex> guard(lock_);
    // A counters text pending counts even if it is empty.
    return status_.empty() && !counters_ && groups_.empty();
}
