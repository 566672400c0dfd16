/*
 * Shows the notes of one song track as a lane and takes score files for that track. A dropped
 * file, a chooser result and a direct call meet in LoadFile, which checks the kind of the path and
 * hands it to the loader. The loader is given a SongLaneLoadTarget bound to this lane's track and
 * a callback that reports to the status bar. View start and scale are stored here and turned into
 * a time span by paint, so their setters just store and repaint.
 */
#include "app/trackview/PluginEventPanel.h"

#include "app/hosteditor/ScoreFileDropLoader.h"
#include "app/editorbase/StatusBar.h"
#include "app/hostaudio/ITrackControl.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/trackview/SongLaneLoadTarget.h"

namespace cantelo {

namespace {

constexpr int kNotesInset = 2;
constexpr int kSongNotesEvent = -1;
// The chooser's order of the loadable kinds.
const char* const kLoadFileExtensions[] = {".qsp", ".qspt", ".mid", ".midi", ".xml",
                                           ".musicxml", ".nwsprj", ".nwmsln", ".ust", ".svp"};

}  // namespace

PluginEventPanel::PluginEventPanel(int index, ITrackControl& t, double start, double scale)
    : TrackEventPanel(index, t, start, scale) {
    setOpaque(false);
    ScoreFileDropLoader::Options options;
    options.offerMarksOfSongData = true;
    // NEEDS_TRANS marks the text for the translation files but leaves it untranslated, so the
    // options hold the English strings.
    options.midiUnopened = NEEDS_TRANS("Failed to open MIDI file.");
    options.midiInvalid = NEEDS_TRANS("Invalid midi file format.");
    // The callback captures a plain this, which relies on the loader being owned here and ending
    // before the panel does.
    loader = std::make_unique<ScoreFileDropLoader>(
        *this, std::make_unique<SongLaneLoadTarget>(tracks, trackIndex),
        [this](StatusBar::Kind kind, const juce::String& text) { StatusBarContainer::Show(this, kind, text); },
        options);
    TrackInfo info;
    if (tracks.GetTrackInfo(trackIndex, info)) {
        selected = info.selected;
        setTitle(info.name);
    }
}

// The loader goes first: a dialog it still shows ends as cancelled.
PluginEventPanel::~PluginEventPanel() { loader.reset(); }

void PluginEventPanel::SetViewStart(double seconds) {
    viewStart = seconds;
    repaint();
}

void PluginEventPanel::SetPixelsPerSecond(double scale) {
    pixelsPerSecond = scale;
    repaint();
}

void PluginEventPanel::UpdateTrackInfo() {
    TrackInfo info;
    // If the track can't be read, the previous selection and title stay, and the lane is repainted
    // all the same.
    if (tracks.GetTrackInfo(trackIndex, info)) {
        selected = info.selected;
        setTitle(info.name);
    }
    repaint();
}

bool PluginEventPanel::IsLoadableFile(const juce::String& path) {
    return DroppedScoreFiles::KindOfPath(path) != DroppedScoreFiles::Kind::None;
}

juce::String PluginEventPanel::LoadFileFilter() {
    juce::StringArray patterns;
    for (const char* extension : kLoadFileExtensions) patterns.add(juce::String("*") + extension);
    return patterns.joinIntoString(";");
}

void PluginEventPanel::LoadFile(const juce::File& file) {
    // The kind is tested here as well as in isInterestedInFileDrag, because a chooser result
    // arrives without passing that test.
    if (!IsLoadableFile(file.getFullPathName())) {
        StatusBarContainer::Show(this, StatusBar::Kind::Failure, TRANS("Unsupported file format."));
        return;
    }
    loader->FilesDropped({file.getFullPathName()});
}

void PluginEventPanel::ShowLoadFileChooser() {
    // The chooser is a member because launchAsync returns at once and the object has to outlive
    // the call. The panel may be deleted while the dialog is open, hence the SafePointer.
    chooser = std::make_unique<juce::FileChooser>(TRANS("Load File"), juce::File(), LoadFileFilter());
    juce::Component::SafePointer<PluginEventPanel> self(this);
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [self](const juce::FileChooser& done) {
                             const juce::File file = done.getResult();
                             // A cancelled dialog yields an empty File, which doesn't exist as a
                             // file, so nothing is loaded.
                             if (self != nullptr && file.existsAsFile()) self->LoadFile(file);
                         });
}

bool PluginEventPanel::isInterestedInFileDrag(const juce::StringArray& files) {
    // The first file alone decides, matching filesDropped, which loads files[0] and ignores the
    // rest.
    return !files.isEmpty() && IsLoadableFile(files[0]);
}

void PluginEventPanel::fileDragEnter(const juce::StringArray&, int, int) { SetDragHighlight(true); }

void PluginEventPanel::fileDragMove(const juce::StringArray&, int, int) { SetDragHighlight(true); }

void PluginEventPanel::fileDragExit(const juce::StringArray&) { SetDragHighlight(false); }

void PluginEventPanel::filesDropped(const juce::StringArray& files, int, int) {
    SetDragHighlight(false);
    if (files.isEmpty()) return;
    const juce::File file = DroppedFile(files[0]);
    if (file.existsAsFile()) LoadFile(file);
}

void PluginEventPanel::mouseUp(const juce::MouseEvent& e) {
    if (!e.mods.isPopupMenu()) return;
    juce::PopupMenu menu;
    juce::Component::SafePointer<PluginEventPanel> self(this);
    menu.addItem(TRANS("Load File"), [self] {
        if (self != nullptr) self->ShowLoadFileChooser();
    });
    ShowLaneMenu(std::move(menu), e.getScreenPosition());
}

void PluginEventPanel::paint(juce::Graphics& g) {
    PaintLaneBackground(g);
    g.setColour(findColour(LookAndFeel_NW::Accent));
    const int width = getWidth();
    // At 100 pixels per second, a lane 800 wide with viewStart 2 draws seconds 2 to 10. The inset
    // comes off both top and bottom, so a height of 50 leaves 46 for the notes.
    tracks.DrawTrackContent(trackIndex, g, {0, kNotesInset, width, getHeight() - 2 * kNotesInset}, viewStart,
                            viewStart + width / pixelsPerSecond, kSongNotesEvent);
    PaintDragHighlight(g);
}

}  // namespace cantelo
