#pragma once

#include <cstdint>
#include <string>

namespace nwsynthesisdata {

// How much work the reading of one file may still do. Readers spend from it
// before they do the work, so a file that asks for more than it may is refused
// before it costs anything.
class ReadBudget {
public:
    // refusal: the text of the error, naming the reader and what ran out.
    ReadBudget(uint64_t limit, std::string refusal);

    // Throws std::length_error with the refusal text when amount is more than is left.
    void Spend(uint64_t amount);
    uint64_t GetLeft() const { return left_; }

private:
    uint64_t left_;
    std::string refusal_;
};

}  // namespace nwsynthesisdata
