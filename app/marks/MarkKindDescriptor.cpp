#include "app/marks/MarkKindDescriptor.h"

#include "app/document/Clipboard.h"
#include "app/document/MarkTexts.h"

const MarkKindDescriptor& MarkKindDescriptor::Tempo() {
    static const MarkKindDescriptor kind{MakeTempoText, Clipboard::kTempoMarks, false, false, true, nullptr};
    return kind;
}

const MarkKindDescriptor& MarkKindDescriptor::TimeSignature() {
    static const MarkKindDescriptor kind{
        MakeTimeSignatureText, Clipboard::kTimeSignatureMarks, true, true, false, nullptr};
    return kind;
}

const MarkKindDescriptor& MarkKindDescriptor::Key() {
    static const MarkKindDescriptor kind{MakeKeyText, Clipboard::kKeyMarks, true, false, true, nullptr};
    return kind;
}

const MarkKindDescriptor& MarkKindDescriptor::Dynamics() {
    static const MarkKindDescriptor kind{MakeDynamicsText, Clipboard::kDynamicsMarks, false, false, true, nullptr};
    return kind;
}
