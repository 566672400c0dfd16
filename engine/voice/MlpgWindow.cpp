/*
 * Turns means and inverse variances of windowed features into one smooth value per frame and
 * dimension. Load or FromStream fills the windows, whose coefficients lie end to end in
 * coefficients_, with centers_ locating offset 0 of each. For each dimension, Solve has
 * CalcWuwAndWum build a symmetric banded system, LdlFactorization factor it in place and
 * ForwardSubstitution do the first half of the solution, then substitutes backwards itself. In the
 * band matrix, row t and column k stand for the element at row t and column t + k of the full
 * matrix, so column 0 is the diagonal.
 */
#include "engine/voice/MlpgWindow.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/BoundedRead.h"
#include "engine/core/NumberConversions.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamTokenizer.h"
#include "engine/synthesizer/InputRandomAccessStreamShifter.h"

namespace nwsinger2 {

namespace {

// Larger coefficient counts would not give offsets of 32 bits.
constexpr uint64_t kMaxCoefficientCount = std::numeric_limits<int32_t>::max();

// The coefficient count of a window record; false for one that gives no
// window (0 or negative). Texts that are not numbers throw the standard
// conversion errors.
bool ParseCoefficientCount(const std::string& token, uint64_t& count) {
    if (!token.empty() && token[0] == '-') {
        // Converted only so that a text with no number after the minus throws; the value itself is
        // dropped.
        ConvertToUInt64(token.substr(1));
        return false;
    }
    count = ConvertToUInt64(token);
    return count != 0 && count <= kMaxCoefficientCount;
}

}  // namespace

// The window index is not checked and must be below the window count; an offset outside the window
// reads as 0.
double MlpgWindow::GetCoefficient(uint32_t window, int64_t offset) const {
    if (offset < left_[window] || offset > right_[window]) return 0.0;
    return coefficients_[static_cast<size_t>(centers_[window] + offset)];
}

// Skips zero coefficients at the outer edge: -0.5 0 0.5 gives -1, while 0 1 0 gives 0. The result
// is an offset, so it is never positive.
int MlpgWindow::GetLeftWidth(uint32_t window) const {
    if (left_[window] >= 0) return left_[window];
    for (int32_t s = left_[window]; s < 0; ++s) {
        if (GetCoefficient(window, s) != 0.0) return s;
    }
    return 0;
}

int MlpgWindow::GetRightWidth(uint32_t window) const {
    if (right_[window] <= 0) return right_[window];
    for (int32_t s = right_[window]; s > 0; --s) {
        if (GetCoefficient(window, s) != 0.0) return s;
    }
    return 0;
}

void MlpgWindow::Clear() {
    windowCount_ = 0;
    maxHalfWidth_ = 0;
    bandWidth_ = 0;
    left_.clear();
    right_.clear();
    coefficients_.clear();
    centers_.clear();
}

// Needs left_ and right_ complete. Windows of 1 and 3 coefficients, with offsets 0..0 and -1..1,
// get centers 0 and 2, so offset -1 of the second reads coefficient 1, the first one after the
// other window.
void MlpgWindow::SetCenters() {
    centers_.assign(windowCount_, 0);
    int64_t before = 0;
    for (uint32_t i = 0; i < windowCount_; ++i) {
        centers_[i] = before - left_[i];
        before += static_cast<int64_t>(right_[i]) - left_[i] + 1;
    }
}

void MlpgWindow::SetWidths() {
    uint32_t widest = 0;
    for (uint32_t i = 0; i < windowCount_; ++i) {
        // Widened to 64 bits before abs, because the lowest 32-bit value has no positive
        // counterpart in 32 bits.
        widest = std::max<uint32_t>(widest, static_cast<uint32_t>(std::abs(static_cast<int64_t>(left_[i]))));
        widest = std::max<uint32_t>(widest, static_cast<uint32_t>(right_[i]));
    }
    maxHalfWidth_ = widest;
    // Two frames seen by the same window are at most 2 * widest apart, so the diagonal and that
    // many columns beside it are enough. A widest offset of 1 gives 3 columns.
    bandWidth_ = 2 * widest + 1;
}

bool MlpgWindow::Load(IInputRandomAccessStream& stream, const std::vector<HmmDataRange>& ranges) {
    Clear();
    if (ranges.empty() || ranges.size() > std::numeric_limits<uint32_t>::max()) return false;
    for (const HmmDataRange& range : ranges) {
        SeekToRecordPosition(stream, range.start);
        InputRandomAccessStreamShifter record(stream);
        StreamTokenizer tokens(&record);
        uint64_t count = 0;
        if (!tokens.GetNextWholeToken() || !ParseCoefficientCount(tokens.GetToken(), count)) {
            Clear();
            return false;
        }
        // An odd count is centred and an even one reaches one further to the left: 3 gives -1..1
        // and 4 gives -2..1.
        const int64_t half = static_cast<int64_t>(count / 2);
        left_.push_back(static_cast<int32_t>(-half));
        right_.push_back(static_cast<int32_t>(count % 2 == 1 ? half : half - 1));
        for (uint64_t k = 0; k < count; ++k) {
            if (!tokens.GetNextWholeToken()) {
                Clear();
                return false;
            }
            coefficients_.push_back(ConvertToDouble(tokens.GetToken()));
        }
        ++windowCount_;
    }
    SetCenters();
    SetWidths();
    return true;
}

IInputStream& MlpgWindow::FromStream(IInputStream& stream) {
    Clear();
    uint32_t windows = 0;
    uint32_t maxHalfWidth = 0;
    uint32_t bandWidth = 0;
    uint32_t coefficientCount = 0;
    stream >> windows >> maxHalfWidth >> bandWidth >> coefficientCount;
    std::vector<int32_t> left;
    std::vector<int32_t> right;
    std::vector<double> coefficients;
    ReadArrayBounded(stream, windows, left);
    ReadArrayBounded(stream, windows, right);
    ReadArrayBounded(stream, coefficientCount, coefficients);
    // The offsets decide where coefficients are read: windows that do not
    // cover the stored coefficients exactly are refused.
    uint64_t covered = 0;
    for (uint32_t i = 0; i < windows; ++i) {
        // With offset 0 inside every window each width is at least 1, so the unsigned sum only
        // grows.
        if (left[i] > 0 || right[i] < 0) throw StreamException("MlpgWindow::FromStream() Window offsets are wrong.");
        covered += static_cast<uint64_t>(static_cast<int64_t>(right[i]) - left[i] + 1);
    }
    if (covered != coefficientCount) throw StreamException("MlpgWindow::FromStream() Number of coefficients is wrong.");
    windowCount_ = windows;
    left_ = std::move(left);
    right_ = std::move(right);
    coefficients_ = std::move(coefficients);
    SetCenters();
    SetWidths();
    // Both widths follow from the offsets, so the stored ones serve only as a check on the record.
    if (maxHalfWidth != maxHalfWidth_ || bandWidth != bandWidth_) {
        Clear();
        throw StreamException("MlpgWindow::FromStream() Band width is wrong.");
    }
    return stream;
}

IOutputStream& MlpgWindow::ToStream(IOutputStream& stream) const {
    stream << windowCount_ << maxHalfWidth_ << bandWidth_ << static_cast<uint32_t>(coefficients_.size());
    for (int32_t value : left_) stream << value;
    for (int32_t value : right_) stream << value;
    for (double value : coefficients_) stream << value;
    return stream;
}

// Sums over the frames t + s whose windows reach frame t, where frame t has the coefficient at
// offset -s. Only the half from the diagonal onwards is stored, as the matrix is symmetric. With
// one window -0.5 0 0.5 and inverse variances of 4, a frame away from the ends gets 1 + 1 = 2 in
// column 0, 0 in column 1 and -1 in column 2.
void MlpgWindow::CalcWuwAndWum(const std::vector<std::vector<double>>& means,
                               const std::vector<std::vector<double>>& inverseVariances, uint32_t dimension,
                               uint32_t vectorLength, Matrix<double>& wuw, std::vector<double>& wum) const {
    if (inverseVariances.size() != means.size()) {
        throw std::logic_error("Numbers of vector list for mean and inversed variance are different.");
    }
    if (dimension >= vectorLength) {
        throw std::logic_error("Index of vector is larger than or same as vector length.");
    }
    const int64_t frames = static_cast<int64_t>(means.size());
    const uint64_t needed = static_cast<uint64_t>(vectorLength) * windowCount_;
    for (int64_t t = 0; t < frames; ++t) {
        if (means[t].size() < needed || inverseVariances[t].size() < needed) {
            throw std::logic_error("Vector of mean or inversed variance is shorter than the windows need.");
        }
    }
    // The entries are built up with += and Solve passes the same matrix for each dimension, so the
    // previous sums must not remain.
    wuw.Resize(0, 0);
    wuw.Resize(static_cast<uint64_t>(frames), bandWidth_);
    wum.assign(static_cast<size_t>(frames), 0.0);
    const int64_t band = bandWidth_;
    for (int64_t t = 0; t < frames; ++t) {
        for (uint32_t j = 0; j < windowCount_; ++j) {
            // A vector holds all dimensions of window 0, then those of window 1, and so on: with a
            // length of 25, dimension 3 of window 2 is element 53.
            const size_t column = static_cast<size_t>(j) * vectorLength + dimension;
            for (int64_t s = left_[j]; s <= right_[j]; ++s) {
                if (t + s < 0 || t + s >= frames) continue;
                const double coefficient = GetCoefficient(j, -s);
                if (coefficient == 0.0) continue;
                const double weight = coefficient * inverseVariances[t + s][column];
                wum[t] += weight * means[t + s][column];
                for (int64_t k = 0; k < band && t + k < frames && k <= right_[j] + s; ++k) {
                    const double other = GetCoefficient(j, k - s);
                    if (other != 0.0) wuw(t, k) += weight * other;
                }
            }
        }
    }
}

// Replaces a by its factors: column 0 becomes the diagonal D, the others the unit triangular
// factor. Row t uses the finished rows above it, so rows go in ascending order, and a(t, 0) must
// be final before the division. The full matrix 4 2 / 2 5 gives D = 4, then 2 / 4 = 0.5, then D =
// 5 - 0.5 * 0.5 * 4 = 4.
void MlpgWindow::LdlFactorization(Matrix<double>& a) {
    const int64_t frames = static_cast<int64_t>(a.GetRows());
    const int64_t band = static_cast<int64_t>(a.GetColumns());
    for (int64_t t = 0; t < frames; ++t) {
        for (int64_t k = 1; k < band && k <= t; ++k) a(t, 0) -= a(t - k, k) * a(t - k, k) * a(t - k, 0);
        for (int64_t k = 1; k < band; ++k) {
            for (int64_t m = 1; k + m < band && m <= t; ++m) a(t, k) -= a(t - m, m) * a(t - m, k + m) * a(t - m, 0);
            a(t, k) /= a(t, 0);
        }
    }
}

// Expects a already factored. Continuing that example with b = 8, 8, g becomes 8 and 8 - 0.5 * 8 =
// 4. The division by D is left to Solve.
void MlpgWindow::ForwardSubstitution(const Matrix<double>& a, const std::vector<double>& b, std::vector<double>& g) {
    const int64_t frames = static_cast<int64_t>(a.GetRows());
    if (static_cast<int64_t>(b.size()) != frames) throw std::logic_error("Sizes of wuw and wum are different.");
    const int64_t band = static_cast<int64_t>(a.GetColumns());
    g.assign(b.size(), 0.0);
    for (int64_t t = 0; t < frames; ++t) {
        double value = b[t];
        for (int64_t k = 1; k < band && k <= t; ++k) value -= a(t - k, k) * g[t - k];
        g[t] = value;
    }
}

// Each result entry points to the caller's row for one frame, with room for vectorLength values. A
// vectorLength of 0 writes nothing and skips the size checks.
void MlpgWindow::Solve(const std::vector<std::vector<double>>& means,
                       const std::vector<std::vector<double>>& inverseVariances, uint32_t vectorLength,
                       const std::vector<double*>& result) const {
    // Without windows the band width is 0, and the matrix would have no diagonal column.
    if (vectorLength != 0 && windowCount_ == 0) throw std::logic_error("MlpgWindow::Solve() No windows are loaded.");
    Matrix<double> wuw;
    std::vector<double> wum;
    std::vector<double> g;
    for (uint32_t d = 0; d < vectorLength; ++d) {
        CalcWuwAndWum(means, inverseVariances, d, vectorLength, wuw, wum);
        LdlFactorization(wuw);
        ForwardSubstitution(wuw, wum, g);
        const int64_t frames = static_cast<int64_t>(wuw.GetRows());
        if (static_cast<int64_t>(g.size()) != frames) throw std::logic_error("Sizes of wuw and g are different.");
        if (static_cast<int64_t>(result.size()) != frames) throw std::logic_error("Sizes of result is wrong.");
        const int64_t band = static_cast<int64_t>(wuw.GetColumns());
        // Runs from the last frame back, because each value needs the later ones. The example ends
        // with 4 / 4 = 1 and then 8 / 4 - 0.5 * 1 = 1.5.
        for (int64_t t = frames - 1; t >= 0; --t) {
            double value = g[t] / wuw(t, 0);
            for (int64_t k = 1; k < band && t + k < frames; ++k) value -= wuw(t, k) * result[t + k][d];
            result[t][d] = value;
        }
    }
}

}  // namespace nwsinger2
