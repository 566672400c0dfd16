/*
 * Counts an allowance down, testing before it subtracts because the unsigned remainder would
 * otherwise wrap to a huge value.
 */
#include "synthesisdata/ReadBudget.h"

#include <stdexcept>
#include <utility>

namespace nwsynthesisdata {

ReadBudget::ReadBudget(uint64_t limit, std::string refusal) : left_(limit), refusal_(std::move(refusal)) {}

void ReadBudget::Spend(uint64_t amount) {
    if (amount > left_) throw std::length_error(refusal_);
    left_ -= amount;
}

}  // namespace nwsynthesisdata
