#pragma once

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// Records of one table, allocated in growing chunks so that their addresses never change.
template <class Rec>
class CRecordPool {
public:
    Rec& Add() {
        if (used_ == chunkSize_) {
            chunkSize_ =
                std::min<size_t>(kMaxChunk, chunks_.empty() ? kFirstChunk : chunkSize_ * 2);
            chunks_.emplace_back(new Rec[chunkSize_]());
            used_ = 0;
        }
        return chunks_.back()[used_++];
    }

private:
    static constexpr size_t kFirstChunk = 16;
    static constexpr size_t kMaxChunk = 4096;
    std::vector<std::unique_ptr<Rec[]>> chunks_;
    size_t chunkSize_ = 0;
    size_t used_ = 0;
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
// Text keys are views into the records' own key strings.
template <class Rec>
using CTextKeyIndex = CKeyIndex<std::string_view, Rec>;
