#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/Matrix.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Turns aperiodicity given as a cepstrum into the 11 band aperiodicities and
// 11 band noise weights of the mixed excitation. The cepstrum's coefficients
// [begin, begin + count) of each input frame become 22 values at begin; the
// values before and after them are passed on.
class McepBapConverter : public SingleInputNode<double> {
public:
    static constexpr uint64_t kBands = 11;
    static constexpr uint64_t kOutputValues = 2 * kBands;

    // How a band's log value becomes an aperiodicity.
    enum Kind : int32_t { kExponential = 0, kOneMinusExponential = 1, kLogistic = 2, kNegatedLogistic = 3 };

    McepBapConverter(IRandomAccessParameter<double>* source, int32_t kind, uint64_t coefficientCount,
                     uint64_t beginIndex);

    const Matrix<double>& GetBandMatrix() const { return bandMatrix_; }

    bool Open() override;
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    double ToAperiodicity(double value) const;

    int32_t kind_;
    uint64_t coefficientCount_;
    uint64_t beginIndex_;
    Matrix<double> bandMatrix_;
    GeneratedParameters<double> inputFrames_;
};

}  // namespace nwsinger2
