/*
 * Holds one constant description for each kind of mark. Each accessor builds its descriptor on the
 * first call and returns the same object from then on, so callers may keep the reference.
 */
#include "app/marks/MarkKindDescriptor.h"

#include "app/document/Clipboard.h"
#include "app/document/MarkTexts.h"
#include "app/marks/KeySignaturePopupComponent.h"
#include "app/marks/PresetPopupComponent.h"
#include "app/marks/TempoPopupComponent.h"

namespace cantelo {

namespace {

template <typename Popup>
MarkKindDescriptor::PopupFunction PopupOf() {
    return [](juce::PopupMenu& menu, IMusicalMark& marks, const juce::ValueTree& mark, int index,
              MarkKindDescriptor::Completion done) {
        // The menu takes ownership of the popup. The id must not be 0, which JUCE menus report
        // when dismissed without a choice.
        menu.addCustomItem(-1, std::make_unique<Popup>(marks, mark, index, std::move(done)), nullptr, juce::String());
    };
}

}  // namespace

const MarkKindDescriptor& MarkKindDescriptor::Tempo() {
    // The values are matched to the fields by position. The three flags are placedPerMeasure,
    // movedPerMeasure and followsRangeSelection; swapping them would still compile.
    static const MarkKindDescriptor kind{MakeTempoText, Clipboard::kTempoMarks,        false, false,
                                         true,          PopupOf<TempoPopupComponent>()};
    return kind;
}

const MarkKindDescriptor& MarkKindDescriptor::TimeSignature() {
    // Of the four kinds, only this one sets movedPerMeasure and leaves followsRangeSelection off.
    static const MarkKindDescriptor kind{MakeTimeSignatureText,
                                         Clipboard::kTimeSignatureMarks,
                                         true,
                                         true,
                                         false,
                                         PopupOf<TimeSignaturePopupComponent>()};
    return kind;
}

const MarkKindDescriptor& MarkKindDescriptor::Key() {
    static const MarkKindDescriptor kind{
        MakeKeyText, Clipboard::kKeyMarks, true, false, true, PopupOf<KeySignaturePopupComponent>()};
    return kind;
}

const MarkKindDescriptor& MarkKindDescriptor::Dynamics() {
    // The flags equal those of Tempo; only the label, clip kind and popup differ.
    static const MarkKindDescriptor kind{
        MakeDynamicsText, Clipboard::kDynamicsMarks, false, false, true, PopupOf<DynamicsPopupComponent>()};
    return kind;
}

}  // namespace cantelo
