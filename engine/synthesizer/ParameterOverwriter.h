/*
 * Keeps an optional list of values per column, indexed by absolute frame from 0, and lays it over
 * the frames read from the input. SetValues stores a clamped copy, Read applies it, and
 * IsDifferent tells whether a new list departs from the stored one. A limit has to be set before
 * the values it should bind, because values already stored are not clamped again.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/synthesizer/IParameterOverwriter.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Replaces generated values by the user's, column by column. UnspecifiedValue
// in a track keeps the generated value. Opening or closing forgets every
// track, so the values are given after the graph has been opened.
template <typename T>
class ParameterOverwriter : public SingleInputNode<T>, public IParameterOverwriter<T> {
public:
    explicit ParameterOverwriter(IRandomAccessParameter<T>* input) : SingleInputNode<T>(input) {}

    // Limits apply when values are stored, never at read; NoValue is none.
    void SetLowerLimit(uint64_t column, T value) { SetLimit(lowerLimits_, column, value); }
    void SetUpperLimit(uint64_t column, T value) { SetLimit(upperLimits_, column, value); }

    bool Open() override {
        Reset();
        return this->input_->Open();
    }
    void Close() override {
        Reset();
        this->input_->Close();
    }
    // Open and Close both go through here. An override has to call ClearValues itself if the
    // tracks are still to be emptied. The limits are kept.
    virtual void Reset() { ClearValues(); }

    void ClearValues() override {
        for (std::unique_ptr<std::vector<T>>& track : tracks_) {
            // The emptied list stays allocated; at size 0 it acts in Read like a column never set.
            if (track) track->clear();
        }
    }

    void SetValues(uint64_t column, const std::vector<T>* values) override {
        if (values == nullptr) {
            // Null drops the column's values, and a column without a track needs nothing.
            if (column < tracks_.size() && tracks_[column]) tracks_[column]->clear();
            return;
        }
        if (tracks_.size() <= column) tracks_.resize(column + 1);
        if (!tracks_[column]) tracks_[column] = std::make_unique<std::vector<T>>();
        std::vector<T>& track = *tracks_[column];
        // Being a copy, it can be clamped without touching the caller's list.
        track = *values;
        const T lower = LimitOf(lowerLimits_, column);
        const T upper = LimitOf(upperLimits_, column);
        for (T& value : track) {
            // Both markers are large negative numbers, so a lower limit above them would overwrite
            // them and lose their meaning.
            if (value == NoValue || value == UnspecifiedValue) continue;
            // With limits 0 and 100, -5 is stored as 0 and 120 as 100.
            if (lower != NoValue && value < lower) value = lower;
            if (upper != NoValue && value > upper) value = upper;
        }
    }

    // Stored values are clamped and given ones are not, so a given value
    // outside the limits always counts as different.
    bool IsDifferent(uint64_t column, const std::vector<T>* values) override {
        const uint64_t given = values != nullptr ? values->size() : 0;
        const std::vector<T>* track = column < tracks_.size() ? tracks_[column].get() : nullptr;
        const uint64_t stored = track != nullptr ? track->size() : 0;
        const uint64_t common = std::min(given, stored);
        // Past the shorter list only real values count, since UnspecifiedValue has the same effect
        // in Read as no entry: {1, 2} and {1, 2, UnspecifiedValue} are equal.
        for (uint64_t i = common; i < stored; ++i) {
            if ((*track)[i] != UnspecifiedValue) return true;
        }
        for (uint64_t i = common; i < given; ++i) {
            if ((*values)[i] != UnspecifiedValue) return true;
        }
        for (uint64_t i = 0; i < common; ++i) {
            if ((*track)[i] != (*values)[i]) return true;
        }
        return false;
    }

    uint64_t Read(uint64_t count, IParameters<T>& out) override {
        // Needed from before the read, which moves the input past the frames to be overwritten.
        const uint64_t start = this->input_->GetPosition();
        const uint64_t delivered = this->input_->Read(count, out);
        // When every track ends at or before start, no frame of this read can change.
        if (delivered == 0 || !AnyTrackReaches(start)) return delivered;
        const uint64_t columns = std::min<uint64_t>(tracks_.size(), out.GetDimension());
        for (uint64_t i = 0; i < delivered; ++i) {
            T* frame = out.GetVector(i);
            for (uint64_t column = 0; column < columns; ++column) {
                const std::vector<T>* track = tracks_[column].get();
                // Tracks may differ in length. With 5 values and start 3, frames 0 and 1 take
                // entries 3 and 4, and later frames keep what was generated.
                if (track == nullptr || start + i >= track->size()) continue;
                const T value = (*track)[start + i];
                // NoValue is written like any other value, so the user can mark a frame as
                // unvoiced.
                if (value != UnspecifiedValue) frame[column] = value;
            }
        }
        return delivered;
    }

private:
    static void SetLimit(std::vector<T>& limits, uint64_t column, T value) {
        // Columns skipped by the resize get NoValue, which SetValues takes as no limit.
        if (limits.size() <= column) limits.resize(column + 1, NoValue);
        limits[column] = value;
    }
    static T LimitOf(const std::vector<T>& limits, uint64_t column) {
        return column < limits.size() ? limits[column] : NoValue;
    }
    bool AnyTrackReaches(uint64_t position) const {
        return std::any_of(tracks_.begin(), tracks_.end(), [position](const std::unique_ptr<std::vector<T>>& track) {
            return track && track->size() > position;
        });
    }

    // Indexed by column; an entry is null until that column is first given values.
    std::vector<std::unique_ptr<std::vector<T>>> tracks_;
    std::vector<T> lowerLimits_;
    std::vector<T> upperLimits_;
};

}  // namespace nwsinger2
