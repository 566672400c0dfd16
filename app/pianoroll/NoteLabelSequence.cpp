#include "app/pianoroll/NoteLabelSequence.h"

#include <algorithm>
#include <cmath>

#include "app/common/CommonUtilities.h"
#include "app/common/Config.h"
#include "app/common/LanguageConstants.h"
#include "app/common/LyricNotation.h"
#include "app/common/ScoreIds.h"
#include "app/document/KeyTrack.h"
#include "app/document/MusicalNames.h"
#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/editorbase/StatusBar.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/pianoroll/NotePainter.h"
#include "app/pianoroll/SelectionSteps.h"

namespace {
constexpr int kLyricEditorFontHeight = 16;
constexpr double kBadgeSize = 22.0;
constexpr double kBadgeGap = 2.0;
constexpr double kBadgeRowAboveNote = 16.0 + 22.0;
}  // namespace

// ---- the lyric editor's modal state ----

void NoteLabelSequence::NoteTextEditor::focusGained(FocusChangeType cause) {
    juce::TextEditor::focusGained(cause);
    if (!isCurrentlyModal(false)) enterModalState(false, nullptr, false);
}

bool NoteLabelSequence::NoteTextEditor::canModalEventBeSentToComponent(const juce::Component* target) {
    const auto* parent = getParentComponent();
    return parent != nullptr && target != nullptr && (target == parent || parent->isParentOf(target));
}

void NoteLabelSequence::NoteTextEditor::inputAttemptWhenModal() {
    exitModalState(0);
    if (onInputAttemptWhenModal) onInputAttemptWhenModal();
}

// ---- construction ----

NoteLabelSequence::NoteLabelSequence(ISongEdits& editsIn, const Score& scoreIn, bool editableIn, double position,
                                     ControlPanelStatus& control, MainPanelStatus& main,
                                     juce::ApplicationCommandManager& commands, juce::MidiKeyboardState& keyboard,
                                     bool keepTempoIn)
    : BasePanel(scoreIn, editableIn, position, control, main),
      edits(editsIn),
      commandManager(commands),
      keyboardState(keyboard),
      keepTempo(keepTempoIn) {
    keyboardState.allNotesOff(0);
    RebuildNotes();
    commandManager.addListener(this);
    setName("Note");
    SetName(TRANS("Note"));

    auto& config = Config::GetInstance();
    playSoundWhenEditing = config.GetPlaySoundWhenEditingNote();
    backgroundFollowsKey = config.GetAdjustScreenBackgroundType() != 0;
    pianoKeySoundType = config.GetPianoKeySoundType();
    adjustLyrics = config.GetAdjustLyrics();
    initialLyric = config.GetInitialLyric();
    inputNoteOnClick = config.GetInputNoteOnClick();
    displayLanguage = config.GetDisplayLanguage();
    colourMode = config.GetColorMode();

    phonemePanel.SetVoiceLanguageID(VoiceLanguage());
    addChildComponent(phonemePanel);
    addChildComponent(phonemeEditor);
    phonemePanel.addActionListener(this);
    phonemeEditor.onReturnKey = [this] { FinishTextEdit(false); };
    phonemeEditor.onEscapeKey = [this] { HidePhonemeEditor(); };
    phonemeEditor.setFont(juce::Font(static_cast<float>(kLyricEditorFontHeight)));
    setWantsKeyboardFocus(true);

    addChildComponent(lyricEditor);
    lyricEditor.onReturnKey = [this] { CommitLyricEdit(false); };
    lyricEditor.onEscapeKey = [this] { CloseLyricEditorWithoutCommit(); };
    lyricEditor.onInputAttemptWhenModal = [this] { CommitLyricEdit(false); };
    lyricEditor.setFont(juce::Font(static_cast<float>(kLyricEditorFontHeight)));
    lyricEditor.addMouseListener(this, false);
    lyricEditor.addKeyListener(this);

    mainStatus.addListener(this);
    const_cast<Score&>(score).addChangeListener(this);
    UpdateEditorColours();
}

NoteLabelSequence::~NoteLabelSequence() {
    const_cast<Score&>(score).removeChangeListener(this);
    mainStatus.removeListener(this);
    lyricEditor.removeKeyListener(this);
    lyricEditor.removeMouseListener(this);
    keyboardState.allNotesOff(0);
    HidePhonemeEditor();
    CloseLyricEditorWithoutCommit();
    phonemePanel.removeActionListener(this);
    commandManager.removeListener(this);
}

// ---- geometry ----

NoteAreaView NoteLabelSequence::View() const {
    NoteAreaView view;
    view.width = getWidth();
    view.height = getHeight();
    view.startClock = mainStatus.visibleStartClock;
    view.endClock = mainStatus.visibleEndClock;
    view.top = mainStatus.visibleTop;
    view.bottom = mainStatus.visibleBottom;
    view.quantize = Quantize();
    return view;
}

int NoteLabelSequence::Quantize() const {
    return controlStatus.QuantizeTicks();
}

juce::Point<double> NoteLabelSequence::PositionToClockPitch(float x, float y, bool snap) const {
    return View().PositionToClockPitch(x, y, snap);
}

bool NoteLabelSequence::CanMoveSelection(int delta) const {
    return ::CanMoveSelection(noteEntries, selection.GetSelectedIndices(), delta);
}

void NoteLabelSequence::ScrollBy(double clockDelta, double verticalDelta) {
    if (onScrollRequest) onScrollRequest(clockDelta, verticalDelta);
}

void NoteLabelSequence::SelectAdjacentNote(bool forward) {
    const int count = static_cast<int>(noteEntries.size());
    if (count == 0 || lyricEditIndex >= 0 || phonemeEditIndex >= 0) return;
    const int target = AdjacentNoteTarget(count, selection.GetSelectedIndices(), forward);
    sendChangeMessage();
    selection.ClearSelection();
    selection.SelectNotes(target, true);
    repaint();
    const auto offsets = RevealOffsets(noteEntries[static_cast<size_t>(target)].bounds, View());
    if (offsets.x != 0.0 || offsets.y != 0.0) ScrollBy(offsets.x, offsets.y);
}

// ---- entries, labels and layout ----

int NoteLabelSequence::VoiceLanguage() const {
    return edits.GetVoiceLanguage();
}

int NoteLabelSequence::LanguageOfNote(const juce::ValueTree& note) const {
    return SingerConstants::LanguageIDFromNoteLanguage(static_cast<int>(note[ScoreIds::AnalyzedNoteLanguage]),
                                                       VoiceLanguage());
}

void NoteLabelSequence::RebuildNotes() {
    selection.ClearSelection();
    notesToErase.clear();
    phonemeEditIndex = -1;
    noteEntries = BuildNoteEntries(score.noteTrack, static_cast<SingerConstants::VoiceLanguageID>(VoiceLanguage()));
    clockBuckets.clear();
    for (size_t i = 0; i < noteEntries.size(); ++i) {
        const auto& note = noteEntries[i].note;
        if (!note.isValid()) continue;
        const int clock = note[ScoreIds::Clock];
        const int last = NoteEndClock(note) / kBucketTicks;
        for (int bucket = clock / kBucketTicks; bucket <= last; ++bucket)
            clockBuckets[bucket].push_back(static_cast<int>(i));
    }
    RefreshNoteLabels();

    if (ctrlAtMouseDown || Tool() != ControlPanelStatus::BulkSelection) {
        if (!rememberedNotes.empty()) {
            selection.ClearSelection();
            auto sorted = rememberedNotes;
            std::stable_sort(sorted.begin(), sorted.end(), [](const juce::ValueTree& a, const juce::ValueTree& b) {
                return static_cast<int>(a[ScoreIds::Clock]) < static_cast<int>(b[ScoreIds::Clock]);
            });
            size_t entry = 0, copy = 0;
            while (entry < noteEntries.size() && copy < sorted.size()) {
                const int a = noteEntries[entry].note[ScoreIds::Clock];
                const int b = sorted[copy][ScoreIds::Clock];
                if (a == b) {
                    selection.SelectNotes(static_cast<int>(entry), true);
                    ++entry;
                    ++copy;
                } else if (a < b) {
                    ++entry;
                } else {
                    ++copy;
                }
            }
            rememberedNotes.clear();
        }
    } else {
        selection.ClearSelection();
        if (mainStatus.collectiveStart != mainStatus.collectiveEnd)
            SelectRangeNotes(mainStatus.collectiveStart, mainStatus.collectiveEnd);
    }
    UpdateLayout();
}

void NoteLabelSequence::RefreshNoteLabels() {
    // The icons depend only on the text colour; parsing them again on every rebuild
    // would cost more than the rest of a rebuild of a long song.
    const juce::Colour iconColour = findColour(juce::Label::textColourId);
    if (iconCache.empty() || iconColour != iconCacheColour) {
        iconCache = BuildExpressionIcons(iconColour);
        iconCacheColour = iconColour;
    }
    noteBadges.clear();
    noteBadges.reserve(noteEntries.size());
    for (const auto& entry : noteEntries)
        noteBadges.push_back(BuildExpressionBadges(entry.note, specialSymbols, displayLanguage));
}

void NoteLabelSequence::SetSpecialSymbols(std::vector<SpecialSymbolInformation> symbols) {
    specialSymbols = std::move(symbols);
    RefreshNoteLabels();
    repaint();
}

void NoteLabelSequence::UpdateLayout() {
    const NoteAreaView view = View();
    const bool hasView = view.endClock != view.startClock && view.bottom != view.top;
    for (auto& entry : noteEntries)
        entry.bounds = entry.note.isValid() && hasView ? view.NoteBounds(entry.note) : juce::Rectangle<double>();

    const int count = static_cast<int>(noteEntries.size());
    if (phonemeEditIndex >= 0 && phonemeEditIndex < count) {
        const auto r = noteEntries[static_cast<size_t>(phonemeEditIndex)].bounds.translated(0.0, -view.RowHeight());
        phonemeEditor.setBounds(
            r.getSmallestIntegerContainer().withPosition(juce::roundToInt(r.getX()), juce::roundToInt(r.getY())));
        phonemeEditor.toFront(false);
        const int panelHeight = std::min(getHeight(), phonemePanel.GetRequiredHeight());
        phonemePanel.setBounds(0, getHeight() - panelHeight, getWidth(), panelHeight);
        phonemePanel.toFront(false);
    } else {
        phonemeEditor.setBounds({});
        phonemeEditor.toBack();
        phonemePanel.setBounds({});
        phonemePanel.toBack();
    }
    if (lyricEditIndex >= 0 && lyricEditIndex < count) {
        const auto& r = noteEntries[static_cast<size_t>(lyricEditIndex)].bounds;
        lyricEditor.setBounds(juce::roundToInt(r.getX()), juce::roundToInt(r.getY()), juce::roundToInt(r.getWidth()),
                              juce::roundToInt(r.getHeight()));
        lyricEditor.toFront(false);
    }
}

void NoteLabelSequence::resized() {
    UpdateLayout();
}

std::vector<int> NoteLabelSequence::GetVisibleNoteIndices() const {
    std::vector<int> visible;
    const int first = mainStatus.visibleStartClock / kBucketTicks;
    const int last = mainStatus.visibleEndClock / kBucketTicks;
    const int count = static_cast<int>(noteEntries.size());
    for (int bucket = first; bucket <= last; ++bucket) {
        const auto found = clockBuckets.find(bucket);
        if (found == clockBuckets.end()) continue;
        for (const int index : found->second)
            if (index < count) visible.push_back(index);
    }
    std::sort(visible.begin(), visible.end());
    visible.erase(std::unique(visible.begin(), visible.end()), visible.end());
    return visible;
}

// ---- hit test ----

NoteLabelSequence::Hit NoteLabelSequence::HitTest(juce::Point<float> point) const {
    const NoteAreaView view = View();
    const int clock = static_cast<int>(point.x / view.PixelsPerTick() + view.startClock);
    const double row = view.RowHeight();
    const auto bucket = clockBuckets.find(clock / kBucketTicks);
    if (bucket == clockBuckets.end()) return {};
    for (const int index : bucket->second) {
        if (index >= static_cast<int>(noteEntries.size())) continue;
        const auto& note = noteEntries[static_cast<size_t>(index)].note;
        if (!note.isValid()) continue;
        const int c = note[ScoreIds::Clock];
        const int e = NoteEndClock(note);
        const double top = view.ValueToY(NoteAreaView::KeyOfNote(note) + 1);
        if (c <= clock && clock < e && top <= point.y && point.y < top + row) return {index, Body, -1};

        const size_t badgeCount =
            static_cast<size_t>(index) < noteBadges.size() ? noteBadges[static_cast<size_t>(index)].size() : 0;
        const double x0 = view.ClockToX(c), x1 = view.ClockToX(e);
        double strip = std::min(x1 - x0, (kBadgeSize + kBadgeGap) * static_cast<double>(badgeCount) - kBadgeGap);
        double left = (x1 - x0 - strip) / 2.0 + x0;
        const double boxTop = top - kBadgeRowAboveNote;
        for (size_t i = 0; i < badgeCount && strip >= kBadgeSize; ++i) {
            const double w = std::min(strip, kBadgeSize);
            strip -= w;
            if (left <= point.x && point.x < left + w && boxTop <= point.y && point.y < boxTop + kBadgeSize)
                return {index, Badge, static_cast<int>(i)};
            const double gap = std::min(strip, kBadgeGap);
            left += w + gap;
            strip -= gap;
        }
        if (c <= clock && clock < e && top - row <= point.y && point.y < top) return {index, PhonemeRow, -1};
    }
    return {};
}

bool NoteLabelSequence::IsOnNoteBody(juce::Point<float> point) const {
    const Hit hit = HitTest(point);
    return hit.part == Body && hit.index >= 0 && hit.index < static_cast<int>(noteEntries.size());
}

// ---- selection ----

void NoteLabelSequence::SetNoteSelected(int index, bool selected) {
    if (selected) {
        selection.SelectNotes(index, true);
    } else {
        selection.DeselectNote(index, true);
    }
}

void NoteLabelSequence::RememberSelection() {
    if (selection.IsEmpty()) return;
    rememberedNotes.clear();
    for (const int index : selection.GetSelectedIndices())
        if (index >= 0 && index < static_cast<int>(noteEntries.size()))
            rememberedNotes.push_back(noteEntries[static_cast<size_t>(index)].note.createCopy());
}

void NoteLabelSequence::DeselectAll() {
    selection.ClearSelection();
    repaint();
}

void NoteLabelSequence::SelectRangeNotes(int start, int end) {
    for (int i = static_cast<int>(noteEntries.size()) - 1; i >= 0; --i) {
        const auto& note = noteEntries[static_cast<size_t>(i)].note;
        if (!note.isValid()) continue;
        if (start <= static_cast<int>(note[ScoreIds::Clock]) && NoteEndClock(note) <= end)
            selection.SelectNotes(i, true);
    }
}

void NoteLabelSequence::CollectiveSelectedRangeChanged(int start, int end) {
    selection.ClearSelection();
    if (start != end) SelectRangeNotes(start, end);
    repaint();
}

// ---- painting ----

bool NoteLabelSequence::IsFullyEnabled() const {
    return isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled());
}

void NoteLabelSequence::paint(juce::Graphics& g) {
    const NoteAreaView view = View();
    if (view.endClock == view.startClock || view.bottom == view.top) return;
    const auto visible = GetVisibleNoteIndices();
    const NotePaintScene scene{*this,        view,      noteEntries,      noteBadges,           iconCache,     visible,
                               notesToErase, selection, IsFullyEnabled(), backgroundFollowsKey, paintShortcuts};
    NotePainter::DrawSlurs(g, scene);
    NotePainter::DrawArticulationMarks(g, scene);
    NotePainter::DrawPhonemeTexts(g, scene);
    NotePainter::DrawExpressionBadges(g, scene);
    NotePainter::DrawNotes(g, scene);

    const std::optional<double> x = IsFullyEnabled() && isMouseOverOrDragging(true)
                                        ? HoverLineX(getMouseXYRelative().toFloat())
                                        : std::nullopt;
    if (x) {
        g.setColour(findColour(LookAndFeel_NW::Yellow));
        g.fillRect(juce::Rectangle<double>{*x - 0.5, 0.0, 1.0, view.height}.toFloat());
    }
    // Remember where the screen shows the line, so that a move repaints just that strip.
    if (x && g.clipRegionIntersects(HoverLineStrip(*x)))
        hoverLineX = x;
    else if (!x && hoverLineX && g.clipRegionIntersects(HoverLineStrip(*hoverLineX)))
        hoverLineX.reset();
}

juce::Rectangle<int> NoteLabelSequence::HoverLineStrip(double x) const {
    // The line is one pixel wide, anti-aliased over the pixels either side of x.
    return {static_cast<int>(std::floor(x)) - 2, 0, 4, getHeight()};
}

std::optional<double> NoteLabelSequence::HoverLineX(juce::Point<float> position) const {
    const NoteAreaView view = View();
    if (view.endClock == view.startClock || view.bottom == view.top) return std::nullopt;
    const double x = view.ClockToX(view.PositionToClockPitch(position.x, position.y, true).x);
    if (x > 0.0 && x < view.width) return x;
    return std::nullopt;
}

void NoteLabelSequence::MoveHoverLine(std::optional<double> x) {
    if (x == hoverLineX) return;
    if (hoverLineX) repaint(HoverLineStrip(*hoverLineX));
    if (x) repaint(HoverLineStrip(*x));
}

void NoteLabelSequence::paintOverChildren(juce::Graphics& g) {
    if (phonemeEditIndex >= 0 && phonemeEditIndex < static_cast<int>(noteEntries.size())) return;
    const NoteAreaView view = View();
    if (view.endClock == view.startClock || view.bottom == view.top) return;
    const std::vector<int> none;
    const NotePaintScene scene{*this, view,      noteEntries,      noteBadges,           iconCache,     none,
                               none,  selection, IsFullyEnabled(), backgroundFollowsKey, paintShortcuts};
    NotePainter::DrawPendingNote(g, scene, pendingNote);
    const bool dragPending = !selection.IsEmpty() && selection.dragDelta != juce::Point<int>();
    const bool bandTool = ctrlAtMouseDown
                              ? Tool() == ControlPanelStatus::Eraser
                              : (Tool() == ControlPanelStatus::Selection || Tool() == ControlPanelStatus::SplitAndJoin);
    if (mouseIsDown && mouseDownNoteIndex < 0 && !dragPending && bandTool) {
        const auto pointer = view.PositionToClockPitch(mousePosition.x, mousePosition.y, false);
        NotePainter::DrawRubberBand(g, scene, {mouseDownClock, mouseDownPitch}, pointer);
    }
}

// ---- listeners and state changes ----

void NoteLabelSequence::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source != &score) return;
    const int pending = pendingPhonemeEditIndex;
    pendingPhonemeEditIndex = -1;
    phonemeEditor.setVisible(false);
    phonemePanel.setVisible(false);
    phonemeEditIndex = -1;
    UpdateLayout();
    RebuildNotes();
    const int count = static_cast<int>(noteEntries.size());
    if (lyricEditIndex >= count) {
        CloseLyricEditorWithoutCommit();
        UpdateLayout();
    }
    if (mouseDownNoteIndex >= count) mouseDownNoteIndex = -1;
    UpdateLayout();
    if (pending >= 0 && pending < count) StartPhonemeEdit(pending);
    repaint();
}

void NoteLabelSequence::lookAndFeelChanged() {
    SetName(TRANS("Note"));
    auto& config = Config::GetInstance();
    playSoundWhenEditing = config.GetPlaySoundWhenEditingNote();
    backgroundFollowsKey = config.GetAdjustScreenBackgroundType() != 0;
    pianoKeySoundType = config.GetPianoKeySoundType();
    adjustLyrics = config.GetAdjustLyrics();
    initialLyric = config.GetInitialLyric();
    inputNoteOnClick = config.GetInputNoteOnClick();
    UpdateEditorColours();
    const juce::String language = config.GetDisplayLanguage();
    const int mode = config.GetColorMode();
    if (language != displayLanguage || mode != colourMode) {
        displayLanguage = language;
        colourMode = mode;
        RefreshNoteLabels();
    }
}

void NoteLabelSequence::enablementChanged() {
    selection.ClearSelection();
    mouseDownNoteIndex = -1;
    HidePhonemeEditor();
    CloseLyricEditorWithoutCommit();
    if (IsFullyEnabled()) {
        mainStatus.hoveredIndex = -1;
        selection.ClearSelection();
        if (mainStatus.collectiveStart != mainStatus.collectiveEnd)
            SelectRangeNotes(mainStatus.collectiveStart, mainStatus.collectiveEnd);
    }
}

void NoteLabelSequence::focusLost(FocusChangeType) {
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool inPhonemeEditing = focused == &phonemeEditor || phonemeEditor.isParentOf(focused) ||
                                  focused == &phonemePanel || phonemePanel.isParentOf(focused);
    if (!inPhonemeEditing) FinishTextEdit(false);
}

void NoteLabelSequence::focusOfChildComponentChanged(FocusChangeType cause) {
    focusLost(cause);
}

juce::String NoteLabelSequence::GetAccessibleValueText() const {
    const int clock = score.tempoTrack->SecondsToClock(playPosition);
    for (const auto& entry : noteEntries) {
        const auto& note = entry.note;
        if (!note.isValid()) continue;
        const int c = note[ScoreIds::Clock];
        if (c <= clock && clock < NoteEndClock(note)) {
            const int number = CommonUtilities::GetNoteNumber(note);
            const int pitchClass = number % 12;
            const juce::String name =
                pitchClass >= 0 && pitchClass < PitchClassNames.size() ? PitchClassNames[pitchClass] : juce::String();
            const juce::String nameAndOctave =
                name + juce::String(number / 12 - Config::GetInstance().GetDisplayMiddleC());
            return nameAndOctave + ", " + SingerConstants::GetLyricPart(note[ScoreIds::Lyric].toString()) + ", " +
                   entry.phonemes;
        }
    }
    return {};
}

void NoteLabelSequence::ShowFailure(const juce::String& text) {
    StatusBarContainer::Show(this, StatusBar::Kind::Failure, text);
}

bool IsNoteLabelSequenceFocused() {
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<NoteLabelSequence*>(c) != nullptr) return true;
    return false;
}
