#include "engine/synthesizer/ParameterAdder.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"

namespace nwsinger2 {

void ParameterAdder::PushBackGenerator(IRandomAccessParameter<double>* generator) {
    if (generator == nullptr) {
        throw std::invalid_argument("ParameterAdder::PushBackGenerator() Given generator pointer is nullptr.");
    }
    generators_.push_back(generator);
}

void ParameterAdder::SetWeight(uint64_t index, double weight) {
    if (index >= weights_.size()) weights_.resize(index + 1, 1.0);
    weights_[index] = weight;
}

void ParameterAdder::Clear() {
    generators_.clear();
    weights_.clear();
    work_.GetMatrix().Resize(0, 0);
}

const ILabel* ParameterAdder::GetLabel() {
    if (generators_.empty()) throw std::runtime_error("Failed to get label. No generators are set.");
    return generators_.front()->GetLabel();
}

bool ParameterAdder::Open() {
    for (IRandomAccessParameter<double>* generator : generators_) {
        if (!generator->Open()) return false;
    }
    return true;
}

void ParameterAdder::Close() {
    for (IRandomAccessParameter<double>* generator : generators_) generator->Close();
}

uint64_t ParameterAdder::GetPosition() {
    if (generators_.empty()) {
        throw SynthesizerException("ParameterAdder::GetPosition(). Parameter adder has no generators.");
    }
    return generators_.front()->GetPosition();
}

int64_t ParameterAdder::Seek(int32_t offset, int32_t origin) {
    if (generators_.empty()) throw SynthesizerException("Failed to seek. Parameter adder has no generators.");
    const int64_t reached = generators_.front()->Seek(offset, origin);
    for (size_t k = 1; k < generators_.size(); ++k) {
        if (generators_[k]->Seek(static_cast<int32_t>(reached), FROM_BEGIN) != reached) {
            throw SynthesizerException("Failed to seek. Parameter adder gets different new positions from generators.");
        }
    }
    return reached;
}

uint64_t ParameterAdder::Read(uint64_t count, IParameters<double>& out) {
    if (generators_.empty()) throw SynthesizerException("Failed to read. No generators are set.");
    if (count == 0) return 0;
    const uint64_t dimension = out.GetDimension();
    for (uint64_t i = 0; i < count; ++i) std::fill_n(out.GetVector(i), dimension, 0.0);
    work_.GetMatrix().Resize(count, dimension);

    for (size_t k = 0; k < generators_.size(); ++k) {
        const uint64_t read = generators_[k]->Read(count, work_);
        if (read < count) {
            // The generators before this one went count frames ahead.
            for (size_t j = 0; j < k; ++j) {
                const uint64_t back = generators_[j]->GetPosition() - (count - read);
                generators_[j]->Seek(static_cast<int32_t>(back), FROM_BEGIN);
            }
            count = read;
        }
        const double weight = k < weights_.size() ? weights_[k] : 1.0;
        if (weight == 0.0) continue;
        for (uint64_t i = 0; i < count; ++i) {
            const double* in = work_.GetVector(i);
            double* frame = out.GetVector(i);
            for (uint64_t c = 0; c < dimension; ++c) frame[c] += weight * in[c];
        }
    }
    return count;
}

}  // namespace nwsinger2
