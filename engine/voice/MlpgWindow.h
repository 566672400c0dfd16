#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/StreamForward.h"
#include "engine/synthesizer/Matrix.h"
#include "engine/voice/HmmDataRange.h"

namespace nwsinger2 {

class IMlpgWindow {
public:
    virtual ~IMlpgWindow() = default;
    virtual int GetLeftWidth(uint32_t window) const = 0;
    virtual int GetRightWidth(uint32_t window) const = 0;
    // means and inverseVariances: T frames of vectorLength x window-count
    // values, window after window; writes dimension d of frame t at
    // result[t][d] for every d below vectorLength.
    virtual void Solve(const std::vector<std::vector<double>>& means,
                       const std::vector<std::vector<double>>& inverseVariances, uint32_t vectorLength,
                       const std::vector<double*>& result) const = 0;
};

// The delta windows of one HMM stream and the maximum-likelihood parameter
// generation over them: per static dimension, the trajectory c that solves
// (W'UW) c = W'U m, where W stacks the windows, U holds the inverse variances
// and m the means. W'UW is a symmetric band matrix of half-width
// 2 x (largest window offset), so it is factored as L D L' in band form and
// solved in time linear in the number of frames.
class MlpgWindow : public IMlpgWindow {
public:
    int GetLeftWidth(uint32_t window) const override;
    int GetRightWidth(uint32_t window) const override;
    void Solve(const std::vector<std::vector<double>>& means, const std::vector<std::vector<double>>& inverseVariances,
               uint32_t vectorLength, const std::vector<double*>& result) const override;

    IInputStream& FromStream(IInputStream& stream);
    IOutputStream& ToStream(IOutputStream& stream) const;

    // One window per range; each record is a coefficient count n and then n
    // coefficients, as text. False for a malformed record or a stream that
    // fails part-way.
    bool Load(IInputRandomAccessStream& stream, const std::vector<HmmDataRange>& ranges);
    void Clear();
    void SetCenters();

    uint32_t GetWindowCount() const { return windowCount_; }
    uint32_t GetMaxHalfWidth() const { return maxHalfWidth_; }
    uint32_t GetBandWidth() const { return bandWidth_; }
    int32_t GetLeftOffset(uint32_t window) const { return left_[window]; }
    int32_t GetRightOffset(uint32_t window) const { return right_[window]; }
    // 0 outside the window's offsets.
    double GetCoefficient(uint32_t window, int64_t offset) const;

    // The steps of Solve, for one static dimension.
    void CalcWuwAndWum(const std::vector<std::vector<double>>& means,
                       const std::vector<std::vector<double>>& inverseVariances, uint32_t dimension,
                       uint32_t vectorLength, Matrix<double>& wuw, std::vector<double>& wum) const;
    static void LdlFactorization(Matrix<double>& wuw);
    static void ForwardSubstitution(const Matrix<double>& wuw, const std::vector<double>& wum, std::vector<double>& g);

private:
    void SetWidths();

    uint32_t windowCount_ = 0;
    uint32_t maxHalfWidth_ = 0;
    uint32_t bandWidth_ = 0;
    std::vector<int32_t> left_;
    std::vector<int32_t> right_;
    std::vector<double> coefficients_;
    std::vector<int64_t> centers_;
};

}  // namespace nwsinger2
