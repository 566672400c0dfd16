#include "engine/synthesizer/SpectrumChanger.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace nwsinger2 {

namespace {

constexpr uint64_t kFftLength = 4096;
constexpr uint64_t kHalf = kFftLength / 2;
constexpr double kWarpAlpha = 0.55;
constexpr double kAveragingFrom = 500.0;
constexpr double kStepsFrom = 100.0;

// The columns of the averaging and step matrices, applied to a spectrum of
// kHalf bins in place: bins from the averaging start are mixed with their
// mean, then every step segment is replaced by its mean.
class Flattener {
public:
    Flattener(double samplingFrequency, uint64_t stepCount, bool logScaleSteps, double rate)
        : rate_(rate),
          averageFrom_(static_cast<uint64_t>(SpectrumChanger::WarpedBin(kAveragingFrom, samplingFrequency))) {
        if (stepCount == 0) return;
        const double top = samplingFrequency / 2.0 - kStepsFrom;
        std::vector<int64_t> bounds{SpectrumChanger::WarpedBin(kStepsFrom, samplingFrequency)};
        for (uint64_t i = 1; i < stepCount; ++i) {
            const double fraction = static_cast<double>(i) / static_cast<double>(stepCount);
            const double above = logScaleSteps ? std::exp(std::log(top) * fraction) : fraction * top;
            bounds.push_back(
                std::max(SpectrumChanger::WarpedBin(kStepsFrom + above, samplingFrequency), bounds.back() + 1));
        }
        bounds.push_back(static_cast<int64_t>(kHalf));
        // Segments raised past the last bin have no room and are dropped.
        for (size_t i = 0; i + 1 < bounds.size(); ++i) {
            const uint64_t begin = static_cast<uint64_t>(std::clamp<int64_t>(bounds[i], 0, kHalf));
            const uint64_t end = static_cast<uint64_t>(std::clamp<int64_t>(bounds[i + 1], 0, kHalf));
            if (begin < end) segments_.emplace_back(begin, end);
        }
    }

    void Apply(std::vector<double>& bins) const {
        if (rate_ != 1.0 && averageFrom_ < kHalf) {
            const double mean = std::accumulate(bins.begin() + averageFrom_, bins.end(), 0.0) /
                                static_cast<double>(kHalf - averageFrom_);
            for (uint64_t k = averageFrom_; k < kHalf; ++k) bins[k] = rate_ * bins[k] + (1.0 - rate_) * mean;
        }
        for (const auto& [begin, end] : segments_) {
            const double mean =
                std::accumulate(bins.begin() + begin, bins.begin() + end, 0.0) / static_cast<double>(end - begin);
            std::fill(bins.begin() + begin, bins.begin() + end, mean);
        }
    }

private:
    double rate_;
    uint64_t averageFrom_;
    std::vector<std::pair<uint64_t, uint64_t>> segments_;
};

}  // namespace

int64_t SpectrumChanger::WarpedBin(double frequency, double samplingFrequency) {
    const double omega = 2.0 * M_PI * frequency / samplingFrequency;
    const double a2 = kWarpAlpha * kWarpAlpha;
    double beta = std::atan((1.0 - a2) * std::sin(omega) / ((1.0 + a2) * std::cos(omega) - 2.0 * kWarpAlpha));
    if (beta < 0.0) beta += M_PI;
    return static_cast<int64_t>(beta * static_cast<double>(kHalf) / M_PI + 0.5);
}

// Each column of the transform follows one cepstral coefficient through three
// steps: out to the first kHalf bins of its even extension's kFftLength-point
// cosine transform, through the flattener, and back to coefficients (bin kHalf
// taken as 0). The flattener works on each column in place, which costs far
// less than multiplying by a kHalf x kHalf matrix.
SpectrumChanger::SpectrumChanger(IRandomAccessParameter<double>* source, uint64_t dimension, double samplingFrequency,
                                 uint64_t stepCount, bool logScaleSteps, double averagingRate)
    : SingleInputNode<double>(source), dimension_(dimension) {
    if (dimension == 0) throw std::invalid_argument("SpectrumChanger() Vector length is zero.");
    const double rate = std::clamp(averagingRate, 0.0, 1.0);
    if (stepCount == 0 && rate == 1.0) return;

    std::vector<double> cosines(kFftLength);
    for (uint64_t n = 0; n < kFftLength; ++n) cosines[n] = std::cos(2.0 * M_PI * static_cast<double>(n) / kFftLength);
    auto weight = [](uint64_t index) { return index == 0 ? 1.0 : 2.0; };

    const Flattener flattener(samplingFrequency, stepCount, logScaleSteps, rate);
    transform_.Resize(dimension, dimension);
    std::vector<double> bins(kHalf);
    for (uint64_t column = 0; column < dimension; ++column) {
        for (uint64_t k = 0; k < kHalf; ++k) bins[k] = weight(column) * cosines[(k * column) % kFftLength];
        flattener.Apply(bins);
        for (uint64_t row = 0; row < dimension; ++row) {
            double sum = 0.0;
            for (uint64_t k = 0; k < kHalf; ++k) sum += weight(k) * cosines[(row * k) % kFftLength] * bins[k];
            transform_(row, column) = sum / static_cast<double>(kFftLength);
        }
    }
    scratch_.resize(dimension);
}

uint64_t SpectrumChanger::Read(uint64_t count, IParameters<double>& out) {
    const uint64_t read = input_->Read(count, out);
    if (read == 0 || transform_.GetRows() == 0) return read;
    if (out.GetDimension() != dimension_) return 0;
    for (uint64_t i = 0; i < read; ++i) {
        double* frame = out.GetVector(i);
        std::copy_n(frame, dimension_, scratch_.begin());
        for (uint64_t row = 0; row < dimension_; ++row) {
            const double* coefficients = transform_.GetRow(row);
            double sum = 0.0;
            for (uint64_t c = 0; c < dimension_; ++c) sum += coefficients[c] * scratch_[c];
            frame[row] = sum;
        }
    }
    return read;
}

}  // namespace nwsinger2
