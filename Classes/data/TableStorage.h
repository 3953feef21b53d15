#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

// Records of one table, allocated in growing chunks so that their addresses never change.
// A record is constructed only when it is added, right before the loader fills it, so the
// memory is written while it is in the cache.
template <class Rec>
class CRecordPool {
public:
    CRecordPool() = default;
    CRecordPool(const CRecordPool&) = delete;
    CRecordPool& operator=(const CRecordPool&) = delete;
    // Moving keeps every record where it is (the chunks change owner, not place).
    CRecordPool(CRecordPool&& other) noexcept
        : chunks_(std::move(other.chunks_)), used_(other.used_), wanted_(other.wanted_) {
        other.chunks_.clear();
        other.used_ = 0;
        other.wanted_ = 0;
    }
    CRecordPool& operator=(CRecordPool&&) = delete;
    ~CRecordPool() {
        for (size_t c = 0; c < chunks_.size(); ++c) {
            const size_t n = c + 1 == chunks_.size() ? used_ : chunks_[c].size;
            for (size_t i = 0; i < n; ++i) chunks_[c].at(i)->~Rec();
        }
    }

    Rec& Add() {
        if (chunks_.empty() || used_ == chunks_.back().size) {
            size_t size = chunks_.empty() ? kFirstChunk
                                          : std::min<size_t>(kMaxChunk, chunks_.back().size * 2);
            size = std::max(size, wanted_);
            wanted_ = 0;
            // Slots are raw bytes: nothing is written until a record is constructed there.
            chunks_.push_back(SChunk{std::unique_ptr<Slot[]>(new Slot[size]), size});
            used_ = 0;
        }
        // Default-initialised: every field of a record has its own initialiser, so this
        // leaves out a zeroing pass over the whole record before the fields are set again.
        return *new (chunks_.back().at(used_++)) Rec;
    }

    // Room for `more` records beyond those added so far, in one chunk where a new one is needed.
    void Reserve(size_t more) {
        const size_t room = chunks_.empty() ? 0 : chunks_.back().size - used_;
        if (more > room) wanted_ = more - room;
    }

private:
    struct Slot {
        alignas(Rec) unsigned char bytes[sizeof(Rec)];
    };
    struct SChunk {
        std::unique_ptr<Slot[]> slots;
        size_t size;
        Rec* at(size_t i) { return reinterpret_cast<Rec*>(slots[i].bytes); }
    };
    static constexpr size_t kFirstChunk = 16;
    static constexpr size_t kMaxChunk = 4096;
    std::vector<SChunk> chunks_;
    size_t used_ = 0;    // records constructed in the last chunk
    size_t wanted_ = 0;  // the least size of the next chunk (Reserve)
};

// A keyed index with the behaviour of an ordered map filled row by row: iteration in key
// order, and a later row with the same key replaces the earlier one. Kept as a sorted vector:
// rows are appended while loading and sorted once at the end (tables are usually already
// in key order, which makes that a single check).
template <class Key, class Rec>
class CKeyIndex {
public:
    using Entry = std::pair<Key, const Rec*>;

    void Add(Key key, const Rec* rec) { entries_.emplace_back(std::move(key), rec); }
    void Reserve(size_t more) { entries_.reserve(entries_.size() + more); }

    // Sorts and drops replaced rows; returns how many rows a later row replaced.
    int Finish() {
        auto byKey = [](const Entry& a, const Entry& b) { return a.first < b.first; };
        if (!std::is_sorted(entries_.begin(), entries_.end(), byKey))
            std::stable_sort(entries_.begin(), entries_.end(), byKey);
        size_t out = 0;
        int replaced = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (out > 0 && entries_[out - 1].first == entries_[i].first) {
                entries_[out - 1].second = entries_[i].second;  // the later row wins
                ++replaced;
            } else {
                entries_[out++] = entries_[i];
            }
        }
        entries_.resize(out);
        return replaced;
    }

    const Rec* Find(const Key& key) const {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [](const Entry& e, const Key& k) { return e.first < k; });
        return it != entries_.end() && it->first == key ? it->second : nullptr;
    }

    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    // The entry with the highest key; only for a non-empty index.
    const Entry& back() const { return entries_.back(); }
    typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

template <class Rec>
using CIntKeyIndex = CKeyIndex<int, Rec>;

// The text-keyed index: exact-match lookups only, so a flat hash table (built in one pass,
// no allocation per row) instead of sorting the keys. A later row replaces an earlier one;
// iteration is in the order the keys first appeared. Keys are views into the records.
template <class Rec>
class CTextKeyIndex {
public:
    using Entry = std::pair<std::string_view, const Rec*>;

    void Add(std::string_view key, const Rec* rec) { pending_.emplace_back(key, rec); }
    void Reserve(size_t more) { pending_.reserve(pending_.size() + more); }

    // Files the added rows; returns how many rows a later row replaced.
    int Finish() {
        int replaced = 0;
        Rehash(entries_.size() + pending_.size());
        for (const Entry& e : pending_) {
            const size_t h = std::hash<std::string_view>()(e.first);
            uint32_t& slot = Probe(e.first, h);
            if (slot) {
                entries_[slot - 1].second = e.second;
                ++replaced;
            } else {
                entries_.push_back(e);
                hashes_.push_back(h);
                slot = static_cast<uint32_t>(entries_.size());
            }
        }
        pending_.clear();
        pending_.shrink_to_fit();
        return replaced;
    }

    const Rec* Find(std::string_view key) const {
        if (slots_.empty()) return nullptr;
        const size_t h = std::hash<std::string_view>()(key);
        const size_t mask = slots_.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            const uint32_t slot = slots_[i];
            if (!slot) return nullptr;
            if (hashes_[slot - 1] == h && entries_[slot - 1].first == key)
                return entries_[slot - 1].second;
        }
    }

    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    // At most half full, so probes stay short.
    void Rehash(size_t count) {
        size_t want = 16;
        while (want < count * 2) want *= 2;
        if (want <= slots_.size()) return;
        slots_.assign(want, 0);
        const size_t mask = want - 1;
        for (size_t k = 0; k < entries_.size(); ++k) {
            size_t i = hashes_[k] & mask;
            while (slots_[i]) i = (i + 1) & mask;
            slots_[i] = static_cast<uint32_t>(k + 1);
        }
    }
    // The slot holding `key`, or the empty slot where it belongs.
    uint32_t& Probe(std::string_view key, size_t h) {
        const size_t mask = slots_.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            uint32_t& slot = slots_[i];
            if (!slot || (hashes_[slot - 1] == h && entries_[slot - 1].first == key)) return slot;
        }
    }

    std::vector<Entry> pending_;
    std::vector<Entry> entries_;
    std::vector<size_t> hashes_;
    std::vector<uint32_t> slots_;  // 1 + index into entries_, 0 for empty
};
