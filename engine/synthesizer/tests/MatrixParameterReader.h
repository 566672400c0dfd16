#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/Matrix.h"

namespace nwsinger2::testing {

// A graph leaf for tests: serves the rows of a matrix as frames, keeping the
// reading contract (short read at the end, seeks past the end allowed).
// Counts the calls so that tests can see what a node asked of its sources.
template <typename T>
class MatrixParameterReader : public IRandomAccessParameter<T> {
public:
    explicit MatrixParameterReader(Matrix<T> frames, ILabelHolder* labelHolder = nullptr)
        : frames_(std::move(frames)), labelHolder_(labelHolder) {}

    const ILabel* GetLabel() override { return labelHolder_ != nullptr ? labelHolder_->GetLabel() : nullptr; }
    bool Open() override {
        ++opens;
        position_ = 0;
        return openResult;
    }
    void Close() override {
        ++closes;
        position_ = 0;
    }
    int64_t Seek(int32_t offset, int32_t origin) override {
        position_ = CalculateSeekPosition(position_, offset, origin);
        ++seeks;
        return static_cast<int64_t>(position_);
    }
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<T>& out) override {
        ++reads;
        if (out.GetDimension() != frames_.GetColumns()) throw std::runtime_error("MatrixParameterReader: bad block");
        const uint64_t available = position_ < frames_.GetRows() ? frames_.GetRows() - position_ : 0;
        const uint64_t n = std::min(count, available);
        for (uint64_t i = 0; i < n && frames_.GetColumns() != 0; ++i) {
            std::memcpy(out.GetVector(i), frames_.GetRow(position_ + i), sizeof(T) * frames_.GetColumns());
        }
        position_ += n;
        framesRead += n;
        return n;
    }

    Matrix<T>& GetFrames() { return frames_; }

    bool openResult = true;
    int opens = 0;
    int closes = 0;
    int seeks = 0;
    int reads = 0;
    uint64_t framesRead = 0;

private:
    Matrix<T> frames_;
    ILabelHolder* labelHolder_;
    uint64_t position_ = 0;
};

// A matrix with the given rows, all of one width.
template <typename T>
Matrix<T> MakeMatrix(const std::vector<std::vector<T>>& rows) {
    Matrix<T> matrix(rows.size(), rows.empty() ? 0 : rows.front().size());
    for (uint64_t r = 0; r < rows.size(); ++r) std::copy(rows[r].begin(), rows[r].end(), matrix.GetRow(r));
    return matrix;
}

}  // namespace nwsinger2::testing
