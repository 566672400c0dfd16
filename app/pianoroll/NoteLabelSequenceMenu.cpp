/*
 * Turns a right-click in the note area into a context menu. The clicked point is hit-tested, and
 * the hit, the notes, the selection and the voice's languages go into a context from which
 * NoteContextMenu builds the items. Chosen items come back through callbacks that run the flag,
 * language and slur edits of the same component.
 */
#include "app/pianoroll/NoteLabelSequence.h"

#include "app/pianoroll/NoteContextMenu.h"

namespace cantelo {

namespace {

NoteContextMenu::HitPart MenuPartOf(const NoteLabelSequence::Hit& hit) {
    if (hit.index < 0) return NoteContextMenu::HitPart::None;
    switch (hit.part) {
        case NoteLabelSequence::Body: return NoteContextMenu::HitPart::Body;
        case NoteLabelSequence::Badge: return NoteContextMenu::HitPart::Badge;
        // Parts other than the body and the badges, the phoneme row among them, count as the lyric
        // area.
        default: return NoteContextMenu::HitPart::LyricArea;
    }
}

}  // namespace

juce::PopupMenu NoteLabelSequence::BuildPopupMenu(juce::Point<float> position) {
    const Hit hit = HitTest(position);
    NoteContextMenu::Context context;
    context.hitIndex = hit.index;
    context.hitPart = MenuPartOf(hit);
    context.entries = &noteEntries;
    context.selection = &selection;
    for (const SpecialSymbolInformation& symbol : specialSymbols) context.supportedExpressions.add(symbol.displayName);
    context.supportedLanguages = edits.GetVoiceLanguages();
    context.voiceLanguage = edits.GetVoiceLanguage();
    context.commandManager = &commandManager;

    // The menu opens asynchronously: its items act only while the note area exists.
    juce::Component::SafePointer<NoteLabelSequence> self(this);
    // From here on this name means the menu's callbacks and hides the member that supplied the
    // voice languages above.
    NoteContextMenu::Edits edits;
    edits.setFlagOnSelection = [self](const juce::Identifier& flag, bool set) {
        if (self != nullptr) self->SetFlagOnSelection(flag, set);
    };
    edits.setLanguageOnSelection = [self](std::int64_t code) {
        if (self != nullptr) self->ApplyNoteChange(static_cast<int>(code));
    };
    edits.toggleSlurMark = [self](int index, bool start) {
        if (self != nullptr) self->ToggleSlurMark(index, start);
    };
    return NoteContextMenu::Build(context, edits);
}

void NoteLabelSequence::ShowPopupMenu(const juce::MouseEvent& e) {
    const Hit hit = HitTest(e.position);
    // The probe carries just the hit and the notes, for IsGeneralMenu; BuildPopupMenu fills a full
    // context of its own.
    NoteContextMenu::Context probe;
    probe.hitIndex = hit.index;
    probe.hitPart = MenuPartOf(hit);
    probe.entries = &noteEntries;
    NoteContextMenu::Show(BuildPopupMenu(e.position), *this, e.getScreenPosition(),
                          NoteContextMenu::IsGeneralMenu(probe));
}

}  // namespace cantelo
