/*
 * Keeps one open offer per thread, set and put back by nested scopes, and hands it to a repeated
 * row only while it is untaken and names the very image being painted.
 */
#include "app/look/DeferredRepeatedRow.h"

namespace cantelo {

namespace {

thread_local DeferredRepeatedRow* openDeferral = nullptr;

}  // namespace

DeferredRepeatedRow* DeferredRepeatedRow::OfferFor(const juce::Image& image) {
    DeferredRepeatedRow* const open = openDeferral;
    if (open == nullptr || open->taken || open->image == nullptr || image.getPixelData() != open->image) return nullptr;
    return open;
}

ScopedRepeatedRowDeferral::ScopedRepeatedRowDeferral(DeferredRepeatedRow& deferral) : previous(openDeferral) {
    openDeferral = &deferral;
}

ScopedRepeatedRowDeferral::~ScopedRepeatedRowDeferral() {
    openDeferral = previous;
}

}  // namespace cantelo
