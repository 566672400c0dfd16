/*
 * Takes a dropped score file from its path to a load call on the target. The kind of path picks a
 * route; most routes read the file first, then show a question or a settings dialog, and the load
 * runs later in the callback that receives the answer. Data needed by then is held in members or
 * captured by the callback. Failures go to the status reporter as translated text, while
 * cancelling ends a load silently.
 */
#include "app/hosteditor/ScoreFileDropLoader.h"

#include <algorithm>

#include "app/common/Config.h"
#include "app/editorbase/StatusBar.h"
#include "app/preferences/FileImportSettingComponent.h"
#include "app/preferences/MidiImportSettingComponent.h"
#include "app/processor/SubstituteVoiceNotice.h"
#include "app/singer/ImportPreview.h"
#include "app/singer/MidiPreview.h"
#include "app/widgets/ModalDialogLaunch.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

namespace {

constexpr uint64_t kSingerTrackType = 1;
// Grid handed to LoadMIDI when auto-quantize is off, in place of the ticks chosen in the dialog.
constexpr double kUnquantizedGrid = 40.0;
const char* const kMarksQuestion = "Load tempo, time signature, and key signature?";

}  // namespace

ScoreFileDropLoader::ScoreFileDropLoader(juce::Component& ownerIn, Singer& singer, SingerProcessor& processor,
                                         StatusReporter reportIn)
    : ScoreFileDropLoader(ownerIn, std::make_unique<SingerLoadTarget>(singer, processor), std::move(reportIn), {}) {}

ScoreFileDropLoader::ScoreFileDropLoader(juce::Component& ownerIn, std::unique_ptr<ScoreLoadTarget> targetIn,
                                         StatusReporter reportIn, Options optionsIn)
    : owner(ownerIn), target(std::move(targetIn)), report(std::move(reportIn)), options(optionsIn) {}

ScoreFileDropLoader::~ScoreFileDropLoader() {
    // A dialog still open shows a setting component about to go.
    if (auto* dialog = openDialog.getComponent()) delete dialog;
}

void ScoreFileDropLoader::SetAsker(Asker askerIn) { asker = std::move(askerIn); }
void ScoreFileDropLoader::SetDialogLauncher(DialogLauncher launcher) { dialogLauncher = std::move(launcher); }
void ScoreFileDropLoader::SetSubstituteVoiceNotice(Notice notice) { substituteVoiceNotice = std::move(notice); }

void ScoreFileDropLoader::FilesDropped(const juce::StringArray& paths) {
    if (paths.isEmpty()) return;
    // Only the first path is loaded; further files in the same drop are ignored.
    const juce::String& path = paths[0];
    using Kind = DroppedScoreFiles::Kind;
    switch (DroppedScoreFiles::KindOfPath(path)) {
        case Kind::Qsp: LoadFromSongData(path, true); break;
        case Kind::TrackData:
            // A path that is not an existing file ends here without a message; a file that exists
            // but yields no valid tree is reported by LoadTrackTree.
            if (!juce::File(path).existsAsFile()) break;
            LoadTrackTree(DroppedScoreFiles::ReadTrackDataFile(juce::File(path)), "Load nwsprj",
                          "Failed to Load nwsprj.");
            break;
        case Kind::Midi: LoadFromMIDI(path); break;
        case Kind::MusicXml: LoadMusicXMLFile(path); break;
        case Kind::MobileProject:
            if (!juce::File(path).existsAsFile()) break;
            LoadTrackTree(DroppedScoreFiles::ReadMobileProjectFile(juce::File(path)), "Load nwmsln",
                          "Failed to Load nwmsln.");
            break;
        case Kind::Ust: LoadUSTFile(path); break;
        case Kind::Svp: LoadFromSongData(path, false); break;
        case Kind::None: break;
    }
}

// Takes the untranslated English text, which doubles as the translation key. Without a reporter
// the failure is dropped.
void ScoreFileDropLoader::Fail(const juce::String& text) {
    if (report) report(StatusBar::Kind::Failure, TRANS(text));
}

// Returns before the question is answered when the built-in box is used. The weak reference drops
// an answer that arrives after the loader is gone, which is why callers can capture this in their
// callbacks.
void ScoreFileDropLoader::Ask(const juce::String& title, const juce::String& question,
                              std::function<void(Answer)> then) {
    juce::WeakReference<ScoreFileDropLoader> self(this);
    auto answered = [self, then = std::move(then)](Answer answer) {
        if (self != nullptr) then(answer);
    };
    if (asker) {
        asker(TRANS(title), TRANS(question), std::move(answered));
        return;
    }
    juce::AlertWindow::showYesNoCancelBox(
        juce::MessageBoxIconType::QuestionIcon, TRANS(title), TRANS(question), TRANS("Yes"), TRANS("No"),
        TRANS("Cancel"), &owner, juce::ModalCallbackFunction::create([answered](int result) {
            // JUCE reports 1 for yes, 2 for no and 0 for cancel; whatever is neither 1 nor 2
            // counts as Cancel, so a dismissed box loads nothing.
            answered(result == 1 ? Answer::Yes : result == 2 ? Answer::No : Answer::Cancel);
        }));
}

// Shows a settings component that the caller keeps owning; it must outlive the dialog, so it is
// held in a member. As with Ask, the result is dropped if the loader has gone.
void ScoreFileDropLoader::Launch(const juce::String& title, ImportSettingContent& content,
                                 std::function<void(int)> then) {
    juce::WeakReference<ScoreFileDropLoader> self(this);
    auto finished = [self, then = std::move(then)](int result) {
        if (self == nullptr) return;
        // Cleared before the handler runs, as the dialog has ended and the destructor must no
        // longer delete it.
        self->openDialog = nullptr;
        then(result);
    };
    if (dialogLauncher) {
        dialogLauncher(TRANS(title), content, std::move(finished));
        return;
    }
    juce::DialogWindow::LaunchOptions launch;
    ImportSettingContent::ShowDialog(launch, TRANS(title), &content, owner.getTopLevelComponent());
    openDialog = LaunchModalDialog(launch, owner, std::move(finished));
}

// Shared route for QSP and SVP, which differ in the preview format, the texts and the final load
// call. Both early returns come before the members are touched, so a rejected file leaves the
// previous import data in place.
void ScoreFileDropLoader::LoadFromSongData(const juce::String& path, bool qsp) {
    ImportPreviewData preview =
        GetImportPreviewData(path, qsp ? ImportPreviewData::kQspXml : ImportPreviewData::kJson);
    if (preview.status == ImportPreviewData::kUnreadable || preview.status == ImportPreviewData::kRejected) {
        Fail(qsp ? "Failed to read QSP file." : "Failed to read SVP file.");
        return;
    }
    if (preview.status == ImportPreviewData::kNoSingerTrack || preview.manager == nullptr) {
        Fail(qsp ? "No singer track in QSP file." : "No singer track in SVP file.");
        return;
    }
    // The old component was built on the old manager, so it is destroyed before that manager is
    // replaced on the next line.
    fileSetting.reset();
    importData = std::move(preview.manager);
    fileSetting = std::make_unique<FileImportSettingComponent>(*importData, options.offerMarksOfSongData, qsp);
    Launch(qsp ? "QSP Import Setting" : "SVP Import Setting", *fileSetting,
           [this, qsp](int result) { SongDataChosen(result, qsp); });
}

// The dialog's result is the track entry plus one, so 3 means entry 2, and zero or less means
// nothing was chosen.
void ScoreFileDropLoader::SongDataChosen(int result, bool qsp) {
    if (result <= 0 || importData == nullptr || fileSetting == nullptr) return;
    const auto entry = static_cast<uint64_t>(result - 1);
    // The range check comes first so that GetType is not asked about an entry past the end. An
    // entry that is not a singer track is ignored without a message.
    if (entry >= importData->GetSize() || importData->GetType(entry) != kSingerTrackType) return;
    nwsynthesisdata::NWSingerData data;
    const juce::String failure = qsp ? "Failed to Load QSP." : "Failed to Load SVP.";
    // Zero means success here, unlike the target's load methods, which return true.
    if (importData->GetSingerData(entry, data) != 0) {
        Fail(failure);
        return;
    }
    // The dialog asks whether to load the marks, the target whether to skip them, hence the
    // negation.
    const bool skip = !fileSetting->ShouldLoadMusicalSymbols();
    const bool loaded = qsp ? target->LoadQSP(data, skip) : target->LoadSVP(data, skip);
    if (!loaded) Fail(failure);
}

void ScoreFileDropLoader::LoadFromMIDI(const juce::String& path) {
    // Kept for the dialog's answer.
    auto midi = std::make_shared<MidiPreview>(ReadMidiPreview(juce::File(path)));
    if (midi->status != MidiPreview::kUsable) {
        // The unopened text is used only when the preview is unreadable and no such file exists;
        // all other unusable input, including an existing file that cannot be read, gets the
        // invalid text.
        Fail(midi->status == MidiPreview::kUnreadable && !juce::File(path).existsAsFile() ? options.midiUnopened
                                                                                          : options.midiInvalid);
        return;
    }
    // Destroys the old component before the new one is built; the assignment alone would build the
    // new one first.
    midiSetting.reset();
    midiSetting = std::make_unique<MidiImportSettingComponent>(midi->file, false, true);
    Launch("MIDI Import Setting", *midiSetting, [this, midi](int result) {
        // Only a result of 1 goes on to load.
        if (result != 1 || midiSetting == nullptr) return;
        const bool quantize = midiSetting->GetAutoQuantizeButton().getToggleState();
        // Stored ahead of the track check, so the quantize choice is remembered even if no track
        // was ticked.
        Config::GetInstance().SetNeedToQuantize(quantize);
        const double grid = quantize ? static_cast<double>(midiSetting->GetQuantizeTicks()) : kUnquantizedGrid;
        const std::vector<int> ticked = midiSetting->GetSelectedTrackIndices();
        if (ticked.empty()) return;
        // Only the first ticked track is loaded. The index is capped at the last track: 5 in a
        // file of four tracks becomes 3.
        const int track = std::min(ticked.front(), midi->file.getNumTracks() - 1);
        const bool skip = !midiSetting->ShouldLoadTempoAndTimeSignature();
        // Any choice other than 1 is passed on as 0.
        const int encoding = midiSetting->GetLyricsEncoding() == 1 ? 1 : 0;
        auto& config = Config::GetInstance();
        if (!target->LoadMIDI(midi->file.getTrack(track), midi->tempoEvents, midi->timeSignatureEvents,
                              midi->file.getTimeFormat(), grid, skip, encoding, config.GetAdjustLyrics(),
                              config.GetInitialLyric()))
            Fail("Failed to Load MIDI.");
    });
}

// Reads and extracts the singer data before asking, so a broken file is reported without bothering
// the user with the tempo question.
void ScoreFileDropLoader::LoadUSTFile(const juce::String& path) {
    ImportPreviewData preview = GetImportPreviewData(path, ImportPreviewData::kUst);
    if (preview.status == ImportPreviewData::kUnreadable || preview.status == ImportPreviewData::kRejected) {
        Fail("Failed to read UST file.");
        return;
    }
    if (preview.status != ImportPreviewData::kUsable || preview.manager == nullptr) return;
    // Shared ownership keeps the data alive until the answer comes, after this function has
    // returned.
    auto data = std::make_shared<nwsynthesisdata::NWSingerData>();
    if (GetImportedSingerData(preview, *data) != 0) {
        Fail("Failed to read UST file.");
        return;
    }
    // Moved only after the singer data has been fetched, since moving leaves the preview without
    // its manager.
    importData = std::move(preview.manager);
    Ask("Load UST", "Load tempo?", [this, data](Answer answer) {
        if (answer == Answer::Cancel) return;
        // The second argument means skip, so No passes true and Yes passes false.
        if (!target->LoadUST(*data, answer == Answer::No)) Fail("Failed to Load UST.");
    });
}

// Asks before the file is touched; the path is captured by value, and a file that cannot be loaded
// is reported only after the answer.
void ScoreFileDropLoader::LoadMusicXMLFile(const juce::String& path) {
    Ask("Load MusicXML", kMarksQuestion, [this, path](Answer answer) {
        if (answer == Answer::Cancel) return;
        const bool skip = answer == Answer::No;
        auto& config = Config::GetInstance();
        if (!target->LoadMusicXML(path, skip, config.GetAdjustLyrics(), config.GetInitialLyric()))
            Fail("Failed to Load MusicXML.");
    });
}

// Common end of the nwsprj and nwmsln routes; the caller supplies the title and failure text. An
// invalid tree stands for a failed read. Capturing the tree by value shares its reference-counted
// content, so it lasts until the answer.
void ScoreFileDropLoader::LoadTrackTree(const juce::ValueTree& tree, const juce::String& title,
                                        const juce::String& failure) {
    if (!tree.isValid()) {
        Fail(failure);
        return;
    }
    Ask(title, kMarksQuestion, [this, tree, failure](Answer answer) {
        if (answer == Answer::Cancel) return;
        bool substituted = false;
        if (!target->LoadTrackData(tree, answer == Answer::No, substituted)) {
            Fail(failure);
            return;
        }
        // The target sets this flag when it reports a substitution; the notice follows only a
        // successful load, with a supplied handler taking the place of the built-in one.
        if (!substituted) return;
        if (substituteVoiceNotice)
            substituteVoiceNotice();
        else
            ShowSubstituteVoiceNotice();
    });
}

}  // namespace cantelo
