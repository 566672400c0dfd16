#include "app/look/BandedPaintPass.h"

namespace cantelo {

namespace {

// Painting happens on the message thread alone.
std::uint64_t current = 0;
std::uint64_t lastOpened = 0;

}  // namespace

std::uint64_t BandedPaintPass::Current() {
    return current;
}

BandedPaintPass::Scope::Scope() : outer(current) {
    current = ++lastOpened;
}

BandedPaintPass::Scope::~Scope() {
    current = outer;
}

}  // namespace cantelo
