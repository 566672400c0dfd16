/*
 * Decides how many whole frames each state of a window lasts, from predicted means and variances.
 * DecideDuration reads the statistics of every phoneme the window touches, turns them into records
 * with bounds, fits the states to the phoneme's length when a phoneme source exists, and then
 * shares out a target number of frames. The statistics come from the sources on each call or,
 * after ReadWholeSong, from a stored copy of the whole song. Several such copies are kept, so that
 * a new reading can tell how many phonemes at each end are the same as in earlier ones.
 */
#include "engine/timing/DurationDecider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/labels/LabelTime.h"
#include "engine/synthesizer/IInterpolationRatio.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/timing/FrameCount.h"

namespace nwsinger2 {

namespace {

// Marks that no variance limit was given. SetMaxDurationVariance takes positive values only, so a
// real limit cannot equal it.
constexpr double kNotSet = -1e10;
constexpr double kShortestMean = 0.1;
constexpr double kShortestFittedMean = 1.0;
constexpr double kSlowestSpeed = 0.01;
constexpr double kFastestSpeed = 100.0;
constexpr uint64_t kLongestTrailingSilenceState = 5;

bool SeekToRow(IRandomAccessParameter<double>* source, uint64_t row) {
    // Seek takes a signed 32-bit offset, so a larger row fails here instead of being cut to a
    // wrong one.
    if (row > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    return source->Seek(static_cast<int32_t>(row), FROM_BEGIN) == static_cast<int64_t>(row);
}

double Clamp(double mean, uint64_t minimum, uint64_t maximum) {
    if (mean < static_cast<double>(minimum)) return static_cast<double>(minimum);
    return std::min(static_cast<double>(maximum), mean);
}

// Model output that is not a number says nothing: the mean falls back to the
// shortest mean, the variance to the floor.
double UsableMean(double mean) {
    return std::isfinite(mean) ? std::max(kShortestMean, mean) : kShortestMean;
}

double UsableVariance(double variance) {
    return std::isfinite(variance) ? std::max(DurationDecider::kMinimumVariance, variance)
                                   : DurationDecider::kMinimumVariance;
}

// Finite costs rank by size; a cost that is not a finite number ranks last.
bool IsCheaper(double cost, double best) {
    if (!std::isfinite(cost)) return false;
    // The comparison is strict, so of equal costs the earlier state stays chosen.
    return !std::isfinite(best) || cost < best;
}

}  // namespace

double DurationDecider::SpeedRatio::GetRatio(uint64_t phoneme) {
    if (list_.empty()) return 1.0;
    std::vector<double> weights(ratio_->GetNumRatios(), 0.0);
    if (!ratio_->GetRatios(phoneme, weights.data())) {
        throw SynthesizerException("DurationDecider::SpeedRatio::GetRatio() Failed to get interpolation ratio.");
    }
    double speed = 0.0;
    // SetList matched the sizes when the list was set; the smaller one is taken here in case the
    // number of ratios has changed since.
    const uint64_t voices = std::min<uint64_t>(weights.size(), list_.size());
    for (uint64_t i = 0; i < voices; ++i) speed += list_[i] * weights[i];
    return speed;
}

bool DurationDecider::SpeedRatio::SetList(const std::vector<double>& list) {
    // A list needs a ratio source with as many entries. An empty list is accepted without one and
    // turns the voice speeds off.
    if (!list.empty() && (ratio_ == nullptr || list.size() != ratio_->GetNumRatios())) return false;
    list_ = list;
    return true;
}

DurationDecider::DurationDecider(IRandomAccessParameter<double>* stateSource, IInterpolationRatio* ratio,
                                 uint64_t statesPerPhoneme, bool allowSkippingState,
                                 IRandomAccessParameter<double>* phonemeSource)
    : stateSource_(stateSource),
      voiceSpeed_(ratio),
      statesPerPhoneme_(statesPerPhoneme),
      allowSkippingState_(allowSkippingState),
      phonemeSource_(phonemeSource),
      maxDurationVariance_(kNotSet) {}

const ILabel* DurationDecider::GetLabel() {
    const ILabel* label = stateSource_->GetLabel();
    if (label == nullptr) throw SynthesizerException("DurationDecider::GetLabel() Label is nullptr.");
    return label;
}

bool DurationDecider::Open() {
    // Rows stored earlier may not match the newly opened sources, so windows read from the sources
    // until ReadWholeSong runs again.
    wholeSong_ = false;
    if (!stateSource_->Open()) return false;
    return phonemeSource_ == nullptr || phonemeSource_->Open();
}

void DurationDecider::Close() {
    wholeSong_ = false;
    stateSource_->Close();
    if (phonemeSource_ != nullptr) phonemeSource_->Close();
}

bool DurationDecider::SetExtensionType(int32_t type) {
    if (type != kAllStateDistWithBug && type != kAllStateDist && type != kOneStateDist) return false;
    // Growing a single state is worked out in FitPhoneme, which runs only when there is a phoneme
    // source.
    if (type == kOneStateDist && phonemeSource_ == nullptr) return false;
    extensionType_ = type;
    return true;
}

bool DurationDecider::SetMaxDurationVariance(double variance) {
    // Written as a negation so that a value that is not a number is refused too.
    if (!(variance > 0.0)) return false;
    maxDurationVariance_ = variance;
    return true;
}

void DurationDecider::SetSpeedRatio(double ratio) {
    speedRatio_ = std::clamp(ratio, kSlowestSpeed, kFastestSpeed);
}

void DurationDecider::EnableShortenedSilence(const LabelContextExtractor& phonemeName) {
    shortenedSilence_ = true;
    phonemeName_ = phonemeName;
}

// Here first and count are in states, not phonemes, and a window may begin or end inside a
// phoneme. A count of 0 succeeds and leaves frames as it was; false means that the statistics
// could not be read.
bool DurationDecider::DecideDuration(uint64_t first, uint64_t count, uint64_t target, std::vector<uint64_t>& frames) {
    const ILabel* label = GetLabel();
    const uint64_t n = statesPerPhoneme_;
    const uint64_t states = n * label->GetSize();
    // Comparing count with what is left after first avoids a sum that could overflow.
    if (first > states || count > states - first) {
        throw SynthesizerException("DurationDecider::DecideDuration() Out of range.");
    }
    if (count == 0) return true;
    if (n == 0) return false;

    // Whole phonemes are read even if the window cuts them, because a phoneme is fitted from all
    // its states. With n = 5, first = 7 and count = 6 the window is states 7 to 12, so phonemes 1
    // and 2 are read and the window starts at record 2.
    const uint64_t firstPhoneme = first / n;
    const uint64_t endPhoneme = (first + count + n - 1) / n;
    const uint64_t phonemes = endPhoneme - firstPhoneme;
    if (!ReadStatistics(firstPhoneme, phonemes)) return false;

    InitialiseRecords(phonemes);
    if (allowSkippingState_) {
        LetAllButLongestStateSkip(0, phonemes);
    } else if (firstPhoneme < roomlessPhonemes_) {
        // Phonemes before roomlessPhonemes_ may skip states even when skipping is off: with a
        // limit of 4 and a window of five phonemes from phoneme 1, the first three may.
        LetAllButLongestStateSkip(0, std::min(phonemes, roomlessPhonemes_ - firstPhoneme));
    }
    // This comes after the skipping rules because it replaces the minimums they set, and before
    // the fit, which may only lower the maximums further.
    if (shortenedSilence_) ShortenSilences(*label, firstPhoneme, endPhoneme);
    if (phonemeSource_ != nullptr) {
        for (uint64_t l = 0; l < phonemes; ++l) {
            FitPhoneme(*label, firstPhoneme + l, &records_[l * n], &windowPhonemes_[l * 2]);
        }
    }

    StateDurationRecord* window = &records_[first - firstPhoneme * n];
    // With no target the window takes its own bounded means, rounded to the nearest frame: 3.2 +
    // 1.4 + 2.1 = 6.7 becomes 7.
    if (target == kNoTarget) {
        double sum = 0.0;
        for (uint64_t i = 0; i < count; ++i) sum += Clamp(window[i].mean, window[i].minimum, window[i].maximum);
        target = TruncateToFrameCount(sum + 0.5);
    }
    SetSpecifiedDuration(window, count, target);

    frames.resize(count);
    for (uint64_t i = 0; i < count; ++i) frames[i] = window[i].frames;
    records_.clear();
    return true;
}

// Leaves windowStates_ and windowPhonemes_ pointing at the row of firstPhoneme, either in the
// stored song or in buffers that the next call overwrites. Callers index from there and need not
// know which it was.
bool DurationDecider::ReadStatistics(uint64_t firstPhoneme, uint64_t phonemes) {
    if (wholeSong_) {
        windowStates_ = songReadings_[songRowsAt_].StateRow(firstPhoneme);
        windowPhonemes_ = phonemeSource_ != nullptr ? songReadings_[songRowsAt_].PhonemeRow(firstPhoneme) : nullptr;
        return true;
    }
    const uint64_t width = 2 * statesPerPhoneme_;
    if (!SeekToRow(stateSource_, firstPhoneme)) return false;
    if (phonemeSource_ != nullptr && !SeekToRow(phonemeSource_, firstPhoneme)) return false;
    stateStatistics_.resize(phonemes * width);
    VectorParameterWrapper<double> stateRows(stateStatistics_.data(), width);
    // A source that ends early fails the call, since the remaining records would have no
    // statistics.
    if (stateSource_->Read(phonemes, stateRows) < phonemes) return false;
    if (phonemeSource_ != nullptr) {
        phonemeStatistics_.resize(phonemes * 2);
        VectorParameterWrapper<double> phonemeRows(phonemeStatistics_.data(), 2);
        if (phonemeSource_->Read(phonemes, phonemeRows) < phonemes) return false;
    }
    windowStates_ = stateStatistics_.data();
    windowPhonemes_ = phonemeStatistics_.data();
    return true;
}

// The rows are read as the windows read them, from their sources' start
// and in song order, so that a window reads the same values either way.
bool DurationDecider::ReadWholeSong(SongReading& reading) {
    reading = SongReading();
    // Switched on again only at the end, so a failed reading leaves the windows reading from the
    // sources.
    wholeSong_ = false;
    const ILabel* label = GetLabel();
    songRowsAt_ = 0;
    // There is one slot more than the readings compared, and the slot with the smallest id is
    // reused: with ids 4, 5 and 3 the third slot is overwritten and 4 and 5 remain for comparison.
    for (uint64_t k = 1; k <= kComparedReadings; ++k) {
        if (songReadings_[k].Id() < songReadings_[songRowsAt_].Id()) songRowsAt_ = k;
    }
    SongDurationRows& now = songReadings_[songRowsAt_];
    if (statesPerPhoneme_ == 0 || !ReadSongRows(*label, now)) {
        now.Forget();
        return false;
    }
    // These settings can change durations without changing a row, so they are stored beside the
    // rows for the comparison.
    SongDurationRows::SongWide songWide;
    songWide.extensionType = extensionType_;
    songWide.specifiedLengthIgnored = specifiedLengthIgnored_;
    songWide.maxDurationVariance = maxDurationVariance_;
    songWide.speedRatio = speedRatio_;
    songWide.roomlessPhonemes = roomlessPhonemes_;
    const uint64_t phonemes = label->GetSize();
    if (shortenedSilence_ && phonemes > 0) {
        songWide.firstIsSilence = IsUnspecifiedSilence(*label, 0);
        songWide.lastIsSilence = IsUnspecifiedSilence(*label, phonemes - 1);
    }
    songWide.speedPerPhoneme = voiceSpeed_.HasList();
    // Ids grow with each finished reading and start at 1, which leaves 0 to mark a slot that holds
    // none.
    now.Finish(songWide, ++lastReading_);
    reading.id = lastReading_;
    CompareWithEarlierReadings(now, reading);
    wholeSong_ = true;
    return true;
}

// Newest first: the phonemes that now reads as a newer reading did, and that
// reading remembers reading as an older one did, are not compared again.
void DurationDecider::CompareWithEarlierReadings(SongDurationRows& now, SongReading& reading) const {
    static_assert(kComparedReadings <= SongDurationRows::kRememberedReadings, "every comparison is remembered");
    const SongDurationRows* earlier[kComparedReadings] = {};
    uint64_t count = 0;
    for (const SongDurationRows& rows : songReadings_) {
        if (&rows != &now && rows.Id() != 0 && count < kComparedReadings) earlier[count++] = &rows;
    }
    std::sort(earlier, earlier + count,
              [](const SongDurationRows* a, const SongDurationRows* b) { return a->Id() > b->Id(); });
    for (uint64_t c = 0; c < count; ++c) {
        const SongDurationRows& rows = *earlier[c];
        uint64_t knownAtStart = 0;
        uint64_t knownAtEnd = 0;
        // If this reading shares 40 phonemes at the start with a newer one, and that one shared 30
        // with the older, at least min(40, 30) = 30 are shared with the older too. The best such
        // bound over the newer readings is where counting starts. same[d] is already filled, as d
        // is below c.
        for (uint64_t d = 0; d < c; ++d) {
            uint64_t atStart = 0;
            uint64_t atEnd = 0;
            if (!earlier[d]->RememberedSameEnds(rows.Id(), atStart, atEnd)) continue;
            knownAtStart = std::max(knownAtStart, std::min(atStart, reading.same[d].atStart));
            knownAtEnd = std::max(knownAtEnd, std::min(atEnd, reading.same[d].atEnd));
        }
        SameEnds& same = reading.same[c];
        same.reading = rows.Id();
        now.CountSameEnds(rows, same.atStart, same.atEnd, knownAtStart, knownAtEnd);
        now.RememberSameEnds(rows.Id(), same.atStart, same.atEnd);
    }
}

bool DurationDecider::ReadSongRows(const ILabel& label, SongDurationRows& rows) {
    const uint64_t phonemes = label.GetSize();
    const uint64_t width = 2 * statesPerPhoneme_;
    rows.Start(phonemes, width, phonemeSource_ != nullptr);
    // An empty song counts as read without touching the sources.
    if (phonemes == 0) return true;
    if (!SeekToRow(stateSource_, 0)) return false;
    if (phonemeSource_ != nullptr && !SeekToRow(phonemeSource_, 0)) return false;
    VectorParameterWrapper<double> stateRows(rows.StateRows(), width);
    if (stateSource_->Read(phonemes, stateRows) < phonemes) return false;
    if (phonemeSource_ != nullptr) {
        VectorParameterWrapper<double> phonemeRows(rows.PhonemeRows(), 2);
        if (phonemeSource_->Read(phonemes, phonemeRows) < phonemes) return false;
        // Specified lengths enter the durations through FitPhoneme, which needs a phoneme source,
        // so they are stored only then. The silence test also looks at them, but its result is
        // kept among the song-wide values.
        for (uint64_t l = 0; l < phonemes; ++l) rows.SetLength(l, label.GetDuration(l));
    }
    return true;
}

void DurationDecider::InitialiseRecords(uint64_t phonemes) {
    const uint64_t n = statesPerPhoneme_;
    // Assigning fresh records also puts the maximums back to their default, so no bound from an
    // earlier window survives.
    records_.assign(phonemes * n, StateDurationRecord());
    for (uint64_t l = 0; l < phonemes; ++l) {
        const double* row = &windowStates_[l * 2 * n];
        for (uint64_t m = 0; m < n; ++m) {
            StateDurationRecord& record = records_[l * n + m];
            record.mean = UsableMean(row[m]);
            double variance = row[n + m];
            // The limit comes before the finite check: an infinite variance is cut to the limit if
            // one is set, and otherwise falls to the floor.
            if (maxDurationVariance_ != kNotSet) variance = std::min(variance, maxDurationVariance_);
            record.variance = UsableVariance(variance);
            record.minimum = 1;
        }
    }
}

// Only the state with the largest mean (the first of equals) must last a frame.
void DurationDecider::LetAllButLongestStateSkip(uint64_t first, uint64_t end) {
    const uint64_t n = statesPerPhoneme_;
    for (uint64_t l = first; l < end; ++l) {
        StateDurationRecord* states = &records_[l * n];
        uint64_t longest = 0;
        for (uint64_t m = 1; m < n; ++m) {
            if (states[m].mean > states[longest].mean) longest = m;
        }
        // Means of 2, 5, 5 and 1 give minimums of 0, 1, 0 and 0, so the phoneme can shrink to one
        // frame but not vanish.
        for (uint64_t m = 0; m < n; ++m) states[m].minimum = m == longest ? 1 : 0;
    }
}

bool DurationDecider::IsUnspecifiedSilence(const ILabel& label, uint64_t phoneme) const {
    return label.GetDuration(phoneme) == LabelTime::kNoDuration &&
           std::strcmp(phonemeName_.Extract(label.GetContexts(phoneme)), "sil") == 0;
}

// Acts on the song's first and last phoneme only, and only when the window reaches them and they
// are silences without a length. If the song is a single such phoneme both blocks apply, and the
// trailing bounds replace the leading ones.
void DurationDecider::ShortenSilences(const ILabel& label, uint64_t firstPhoneme, uint64_t endPhoneme) {
    const uint64_t n = statesPerPhoneme_;
    if (firstPhoneme == 0 && IsUnspecifiedSilence(label, 0)) {
        for (uint64_t m = 0; m < n; ++m) {
            // Equal bounds pin the leading silence to one frame, held by its last state.
            const uint64_t frames = m + 1 == n ? 1 : 0;
            records_[m].minimum = frames;
            records_[m].maximum = frames;
        }
    }
    if (endPhoneme == label.GetSize() && IsUnspecifiedSilence(label, endPhoneme - 1)) {
        StateDurationRecord* states = &records_[(endPhoneme - 1 - firstPhoneme) * n];
        for (uint64_t m = 0; m < n; ++m) {
            // Every state of the trailing silence lasts 1 to 5 frames, so with n = 5 the phoneme
            // takes 5 to 25.
            states[m].minimum = 1;
            states[m].maximum = kLongestTrailingSilenceState;
        }
    }
}

// The phoneme length H is the most probable length under both the sum of the
// state distributions and the phoneme distribution; the states then move
// towards it in proportion to their variances.
void DurationDecider::FitPhoneme(const ILabel& label, uint64_t phoneme, StateDurationRecord* states,
                                 const double* statistics) {
    const uint64_t n = statesPerPhoneme_;
    const double statesPerPhoneme = static_cast<double>(n);
    double phonemeVariance = statistics[1];
    // The limit is per state, and a phoneme is the sum of n states, so it is multiplied by n here.
    if (maxDurationVariance_ != kNotSet)
        phonemeVariance = std::min(phonemeVariance, maxDurationVariance_ * statesPerPhoneme);
    phonemeVariance = UsableVariance(phonemeVariance);
    const double phonemeMean = std::isfinite(statistics[0]) ? statistics[0] : 0.0;
    // No state may have a larger mean than its whole phoneme. A phoneme mean that is not finite
    // counts as 0, which leaves a ceiling of 0.1 per state.
    const double ceiling = std::max(kShortestMean * statesPerPhoneme, phonemeMean);

    double total = 0.0;
    double variances = 0.0;
    for (uint64_t m = 0; m < n; ++m) {
        states[m].mean = std::min(states[m].mean, ceiling);
        states[m].variance = std::min(states[m].variance, phonemeVariance);
        total += states[m].mean;
        variances += states[m].variance;
    }
    const double w = stateVarianceWeight_;
    // Each estimate is weighted by the other's variance, so the more certain one pulls harder.
    // With a state total of 10, a ceiling of 14, both variances 4 and w = 1, the length is (56 +
    // 40) / 8 = 12.
    double length = (variances * w * ceiling + total * phonemeVariance) / (variances * w + phonemeVariance);

    const double speed = voiceSpeed_.GetRatio(phoneme) * speedRatio_;
    // A speed that is zero, negative or not finite is ignored, which keeps the length finite.
    if (speed != 1.0 && speed > 0.0 && std::isfinite(speed)) length /= speed;
    if (!specifiedLengthIgnored_) {
        const double specified = label.GetDuration(phoneme);
        // A length given in the label replaces the predicted one after the speed was applied, so
        // the speed does not alter it.
        if (specified != LabelTime::kNoDuration) length = specified;
    }

    uint64_t growing = 0;
    if (extensionType_ == kOneStateDist) {
        double largest = 0.0;
        for (uint64_t m = 1; m < n; ++m) {
            if (states[m].variance > largest) {
                largest = states[m].variance;
                growing = m;
            }
        }
        if (length > total) {
            // The shift below is in proportion to variance, so handing nearly all of it to one
            // state makes that state take nearly all the extra length. When the phoneme shrinks,
            // the variances stay as they are and all states give way.
            for (uint64_t m = 0; m < n; ++m) {
                states[m].variance = m == growing ? variances - statesPerPhoneme * kMinimumVariance : kMinimumVariance;
            }
            // If the states had little more than the floor to begin with, the difference falls
            // below it. All states then sit at the floor, and the sum is set to match.
            if (states[growing].variance < kMinimumVariance) {
                states[growing].variance = kMinimumVariance;
                variances = statesPerPhoneme * kMinimumVariance;
            }
        }
    }

    // With a length of 12, a total of 10 and variances summing to 4, rho is 0.5, so a state of
    // mean 3 and variance 1 moves to 3.5.
    const double rho = (length - total) / variances;
    for (uint64_t m = 0; m < n; ++m) {
        const double fitted = states[m].mean + rho * states[m].variance;
        // Raising short states to one frame can make the means add up to more than the length;
        // SetSpecifiedDuration settles the difference in whole frames.
        states[m].mean = std::isfinite(fitted) ? std::max(kShortestFittedMean, fitted) : kShortestFittedMean;
    }

    if (extensionType_ == kOneStateDist) {
        for (uint64_t m = 0; m < n; ++m) {
            if (m == growing) continue;
            // The other states may not pass their fitted mean rounded up, for example 3 frames for
            // 2.3, so later lengthening goes to the growing state. Taking the smaller value keeps
            // a tighter bound set for a silence.
            const uint64_t rounded = std::max<uint64_t>(1, TruncateToFrameCount(std::ceil(states[m].mean)));
            states[m].maximum = std::min(states[m].maximum, rounded);
        }
    }
}

double DurationDecider::EffectiveMean(const StateDurationRecord& record) const {
    // This type measures the difference from the means as they are; the other types first bring
    // them within the record's bounds.
    if (extensionType_ == kAllStateDistWithBug) return record.mean;
    return Clamp(record.mean, record.minimum, record.maximum);
}

// Every state first takes its share of the difference in proportion to its
// variance and is rounded; the frames the rounding left over (or added) are
// then given (or taken) one at a time to the state whose deviation from the
// common share stays smallest.
void DurationDecider::SetSpecifiedDuration(StateDurationRecord* records, uint64_t count, uint64_t target) const {
    if (count == 0) return;
    double effectiveSum = 0.0;
    double variances = 0.0;
    for (uint64_t i = 0; i < count; ++i) {
        effectiveSum += EffectiveMean(records[i]);
        variances += records[i].variance;
    }
    // The sum cannot reach zero through a bad model value, because each variance was raised to at
    // least kMinimumVariance when the records were made.
    const double rho = (static_cast<double>(target) - effectiveSum) / variances;

    uint64_t sum = 0;
    for (uint64_t i = 0; i < count; ++i) {
        StateDurationRecord& record = records[i];
        // The 0.5 turns truncation into rounding. Means of 2 and 3 with variances of 1 and a
        // target of 7 give rho = 1, so 3.5 and 4.5 become 3 and 4 frames and nothing is left over.
        const double f = record.mean + rho * record.variance + 0.5;
        if (static_cast<double>(record.minimum) >= f) {
            record.frames = record.minimum;
        } else if (f >= static_cast<double>(record.maximum)) {
            record.frames = record.maximum;
        } else {
            record.frames = TruncateToFrameCount(f);
        }
        sum += record.frames;
    }
    if (sum == target) return;

    const bool shortening = target < sum;
    const double step = shortening ? -1.0 : 1.0;
    // The cost is that of the state after the move, hence the step. With means 1.3, 1.3 and 1.4,
    // variances of 1 and a target of 4, rounding gives one frame each; the costs of a second frame
    // are 0.7, 0.7 and 0.6, so the third state gets it.
    auto costOf = [&](const StateDurationRecord& record) {
        return std::fabs(rho - ((static_cast<double>(record.frames) + step) - EffectiveMean(record)) / record.variance);
    };
    std::vector<double> costs(count);
    for (uint64_t i = 0; i < count; ++i) costs[i] = costOf(records[i]);

    // Each round moves the sum one frame towards the target, so the loop ends.
    while (sum != target) {
        uint64_t chosen = count;
        for (uint64_t i = 0; i < count; ++i) {
            const StateDurationRecord& record = records[i];
            const bool eligible = shortening ? record.frames > record.minimum : record.frames < record.maximum;
            // The first state that can still move is taken whatever its cost, so a cost that is
            // not finite cannot block the choice.
            if (eligible && (chosen == count || IsCheaper(costs[i], costs[chosen]))) chosen = i;
        }
        // No state can move within its bounds. Shortening then stops, and the total stays above
        // the target: two states with a minimum of 1 and a target of 1 keep 2 frames. Lengthening
        // goes on past the maximums, so the target is still met.
        if (chosen == count) {
            if (shortening) return;
            chosen = 0;
            for (uint64_t i = 1; i < count; ++i) {
                if (IsCheaper(costs[i], costs[chosen])) chosen = i;
            }
        }
        if (shortening) {
            --records[chosen].frames;
            --sum;
        } else {
            ++records[chosen].frames;
            ++sum;
        }
        // Only the chosen state's frames changed, so the other costs still hold.
        costs[chosen] = costOf(records[chosen]);
    }
}

}  // namespace nwsinger2
