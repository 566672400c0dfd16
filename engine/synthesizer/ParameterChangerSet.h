/*
 * Passes a column change on to a list of changers in the order they were added, and reads it back
 * from the first one alone. At least one changer has to be added first, otherwise setting and
 * getting both throw.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/IParameterChanger.h"

namespace nwsinger2 {

// One change fanned out to every node that applies it; the first answers.
template <typename T>
class ParameterChangerSet : public IParameterChanger<T> {
public:
    void PushBack(IParameterChanger<T>* changer) {
        // Refusing null here lets the other methods call through the list unchecked.
        if (changer == nullptr) throw std::invalid_argument("ParameterChangerSet::PushBack() NULL pointer.");
        changers_.push_back(changer);
    }

    void SetChange(uint64_t column, T value) override {
        if (changers_.empty()) {
            throw SynthesizerException("ParameterChangerSet::GetChange() Cannot set change. No changers.");
        }
        // An exception from one changer leaves the later ones without the change.
        for (IParameterChanger<T>* changer : changers_) changer->SetChange(column, value);
    }

    T GetChange(uint64_t column) override {
        if (changers_.empty()) {
            throw SynthesizerException("ParameterChangerSet::GetChange() Cannot get change. No changers.");
        }
        return changers_.front()->GetChange(column);
    }

private:
    // Not owned, so the changers have to outlive their use through the set.
    std::vector<IParameterChanger<T>*> changers_;
};

}  // namespace nwsinger2
