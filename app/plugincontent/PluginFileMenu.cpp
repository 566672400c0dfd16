/*
 * Builds the file menu and runs the file actions behind its entries. An import or export entry
 * asks the content for a file chooser, and ChooseFileAndRun leads a choice through
 * ChosenForAction, which settles the final path, to RunSayingFailure, which runs the action and
 * reports a failure. Choosers and questions answer later, so their callbacks hold copies of what
 * they need and a weak reference. The chooser folder in the settings links one opening to the
 * next: a choice stores it and Build reads it.
 */
#include "app/plugincontent/PluginFileMenu.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/common/AppVersion.h"
#include "app/common/Config.h"
#include "app/editorbase/StatusBar.h"
#include "app/editorstate/PluginStatus.h"
#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/IAudioProcessor.h"
#include "app/plugincontent/PlayControlPanel.h"
#include "app/plugincontent/PluginContent.h"
#include "app/plugincontent/ReplaceQuestion.h"
#include "app/preferences/PreferenceComponent.h"
#include "app/singer/Singer.h"
#include "app/widgets/SystemInfoComponent.h"
#include "app/widgets/VersionInfoContent.h"

namespace cantelo {

namespace {

constexpr int kSystemInfoWidth = 500;
constexpr int kSystemInfoHeight = 400;
constexpr int kVersionInfoWidth = 300;
constexpr int kVersionInfoHeight = 200;

// Makes the chooser's filter: {"mid", "midi"} becomes "*.mid;*.midi". Blank extensions are
// skipped, and if none is left the filter is "*", which matches every file.
juce::String Wildcard(const juce::StringArray& extensions) {
    juce::StringArray patterns;
    for (const auto& extension : extensions)
        if (extension.trim().isNotEmpty()) patterns.add("*." + extension.trim());
    return patterns.isEmpty() ? juce::String("*") : patterns.joinIntoString(";");
}

bool HasOneOf(const juce::File& file, const juce::StringArray& extensions) {
    // getFileExtension keeps the leading dot, while the lists hold bare extensions. "song.MID"
    // gives "MID", which matches "mid" because case is ignored.
    const juce::String extension = file.getFileExtension().fromFirstOccurrenceOf(".", false, false);
    for (const auto& candidate : extensions)
        if (extension.equalsIgnoreCase(candidate)) return true;
    return false;
}

}  // namespace

PluginFileMenu::PluginFileMenu(PluginContent& owner, IAudioProcessor& audioProcessor)
    : content(owner), processor(audioProcessor) {}

PluginFileMenu::~PluginFileMenu() = default;

bool PluginFileMenu::IsRecording() {
    return content.GetPluginStatus().GetPlayState() == PluginStatus::kRecording;
}

bool PluginFileMenu::CanExport() {
    Singer& singer = content.GetSinger();
    // Tested from left to right, so the voice information is read only once a voice is known to be
    // there.
    return !IsRecording() && !singer.IsRenderingToFile() && singer.GetSharedVoice() != nullptr &&
           singer.GetVoiceInformation().isValid() && !singer.IsVoiceCheckRunning();
}

juce::PopupMenu PluginFileMenu::Build() {
    // Read at each build, so a new menu starts in the folder that the last choice stored.
    const juce::File start(Config::GetInstance().GetDefaultChooserDir());
    const juce::WeakReference<PluginContent> self(&content);
    // A copied pointer, so that the nwsprj entry does not capture this menu object. The processor
    // must outlive the content, as nothing here checks it.
    IAudioProcessor* audio = &processor;
    // Each entry runs while the content lives.
    auto entry = [self](std::function<void(PluginContent&)> action) {
        return [self, action] {
            if (auto* content = self.get()) action(*content);
        };
    };
    // Capturing by reference is fine for this helper because it is called only during Build. The
    // entry it returns runs much later and therefore copies what it uses.
    auto exportEntry = [&](const juce::StringArray& extensions, const char* failure,
                           std::function<bool(PluginContent&, const juce::File&)> action) {
        return entry([extensions, failure, action, start](PluginContent& content) {
            // The action keeps a plain pointer, which relies on its being run only while the
            // content lives.
            PluginContent* target = &content;
            content.CreateFileChooserAndRunAction(
                extensions, true, [target, action](const juce::File& file) { return action(*target, file); }, failure,
                start);
        });
    };

    // Sampled once here, as is CanExport below. The entries do not test again when chosen, so the
    // greying is as current as the last Build.
    const bool notRecording = !IsRecording();
    juce::PopupMenu menu;
    menu.addItem(
        TRANS("Import") + "...", notRecording, false, entry([start](PluginContent& content) {
            PluginContent* target = &content;
            content.CreateFileChooserAndRunAction(
                PluginContent::ImportExtensions(), false,
                [target](const juce::File& file) { return target->ImportFileByExtension(file.getFullPathName()); },
                NEEDS_TRANS("Failed to import file."), start);
        }));

    juce::PopupMenu exports;
    exports.addItem("nwsprj",
                    exportEntry({"nwsprj"}, NEEDS_TRANS("Failed to export nwsprj"),
                                [audio](PluginContent&, const juce::File& f) { return audio->SaveStateToFile(f); }));
    exports.addItem("QSP",
                    exportEntry({"qsp"}, NEEDS_TRANS("Failed to export QSP"),
                                [](PluginContent& c, const juce::File& f) { return c.GetSinger().SaveQSP(f, false); }));
    exports.addItem("QSPT",
                    exportEntry({"qspt"}, NEEDS_TRANS("Failed to export QSPT"),
                                [](PluginContent& c, const juce::File& f) { return c.GetSinger().SaveQSP(f, true); }));
    // The order of the extensions matters: the first is added to a name that has none of them.
    // "song" is saved as "song.xml", while "song.musicxml" keeps its name.
    exports.addItem("MusicXML", exportEntry({"xml", "musicxml"}, NEEDS_TRANS("Failed to export MusicXML"),
                                            [](PluginContent& c, const juce::File& f) { return c.ExportMusicXML(f); }));
    exports.addItem("MIDI",
                    exportEntry({"mid", "midi"}, NEEDS_TRANS("Failed to export MIDI"),
                                [](PluginContent& c, const juce::File& f) { return c.GetSinger().ExportMidiFile(f); }));
    // WAV skips the shared chooser, because its file is picked in the export dialog together with
    // the label choice and the bit depth.
    exports.addItem("WAV", entry([](PluginContent& content) { content.ShowWavExportDialog(); }));
    exports.addItem("nwmsln",
                    exportEntry({"nwmsln"}, NEEDS_TRANS("Failed to export nwmsln"),
                                [](PluginContent& c, const juce::File& f) { return c.ExportMobileProject(f); }));
    menu.addSubMenu(TRANS("Export"), exports, CanExport());

    menu.addSeparator();
    menu.addItem(TRANS("Preferences"), notRecording, false,
                 entry([](PluginContent& content) { content.ShowPreferences(); }));
    menu.addSeparator();
    menu.addItem(TRANS("Check for Update"), entry([](PluginContent& content) { content.CheckForUpdate(false); }));
    menu.addSeparator();
    // The address is looked up when the entry is chosen, not when the menu is built.
    menu.addItem(TRANS("View Manual"),
                 entry([](PluginContent& content) { content.openAddress(Config::GetInstance().GetManualURL()); }));
    menu.addItem(TRANS("Terms of Use"),
                 entry([](PluginContent& content) { content.openAddress(Config::GetInstance().GetTermsOfUseURL()); }));
    menu.addItem(TRANS("Privacy Policy"), entry([](PluginContent& content) {
                     content.openAddress(Config::GetInstance().GetPrivacyPolicyURL());
                 }));
    menu.addItem(TRANS("System information"), entry([](PluginContent& content) { content.ShowSystemInformation(); }));
    menu.addItem(TRANS("Inquiry"),
                 entry([](PluginContent& content) { content.openAddress(Config::GetInstance().GetInquiryURL()); }));
    menu.addItem(TRANS("Version information"), entry([](PluginContent& content) { content.ShowVersionInformation(); }));
    return menu;
}

void PluginFileMenu::Show() {
    const juce::Point<int> mouse = juce::Desktop::getMousePosition();
    // The order of the options matters: withTargetComponent also sets the target area to the
    // component's bounds, and the next call replaces that with one pixel at the mouse. Without a
    // parent component the menu opens as a window of its own and is not clipped to the editor.
    Build().showMenuAsync(juce::PopupMenu::Options()
                              .withTargetComponent(&content)
                              .withTargetScreenArea({mouse.x, mouse.y, 1, 1})
                              .withParentComponent(nullptr));
}

void PluginFileMenu::ChooseFileAndRun(const juce::StringArray& extensions, bool save,
                                      std::function<bool(const juce::File&)> action, const juce::String& failure,
                                      const juce::File& start) {
    const juce::String title = save ? TRANS("Choose a file to save...") : TRANS("Choose a file to open...");
    const juce::String wildcard = Wildcard(extensions);
    const juce::WeakReference<PluginFileMenu> self(this);
    // Everything is captured by value because the answer comes after this method has returned and
    // its reference parameters may be gone.
    auto chosen = [self, save, extensions, action, failure](const juce::File& file) {
        if (auto* menu = self.get()) menu->ChosenForAction(file, save, extensions, action, failure);
    };
    // A chooser supplied by the content takes the place of the native one. It gets the same
    // callback, so both ways end in ChosenForAction.
    if (content.chooseFile) {
        content.chooseFile(title, start, wildcard, save, chosen);
        return;
    }
    // Held in a member because launchAsync returns at once and destroying the chooser would close
    // its window. A second call replaces the first chooser.
    fileChooser = std::make_unique<juce::FileChooser>(title, start, wildcard, true);
    int flags = juce::FileBrowserComponent::canSelectFiles;
    flags |= save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                  : juce::FileBrowserComponent::openMode;
    fileChooser->launchAsync(flags, [chosen](const juce::FileChooser& chooser) { chosen(chooser.getResult()); });
}

void PluginFileMenu::ChosenForAction(const juce::File& chosen, bool save, const juce::StringArray& extensions,
                                     const std::function<bool(const juce::File&)>& action,
                                     const juce::String& failure) {
    // A cancelled chooser gives an empty File: nothing runs and the remembered folder stays as it
    // was.
    if (chosen == juce::File()) return;
    // Stored before the action runs, so the folder is remembered even when the action fails.
    Config::GetInstance().SetDefaultChooserDir(chosen.getParentDirectory().getFullPathName());
    juce::File file = chosen;
    if (save) {
        // The extension is added to the whole name, not put in place of an ending. For {"mid",
        // "midi"}, "song" becomes "song.mid" and "song.v2" becomes "song.v2.mid", while
        // "song.MIDI" stays.
        if (!extensions.isEmpty() && !HasOneOf(file, extensions))
            file = file.getSiblingFile(file.getFileName() + "." + extensions[0]);
        // The chooser's overwrite warning was about the path as chosen. An added extension makes
        // the target a different file, which may exist already, so both paths go into this test.
        if (plugincontent::NeedsReplaceQuestion(file, chosen)) {
            const juce::WeakReference<PluginFileMenu> self(this);
            // The answer comes later, so this method returns right away and the action runs from
            // the callback. A refusal runs nothing and shows no failure.
            plugincontent::AskToReplace(file, &content, [self, file, action, failure](bool replace) {
                auto* menu = self.get();
                if (menu != nullptr && replace) menu->RunSayingFailure(action, file, failure);
            });
            return;
        }
    } else if (file.getFullPathName().isEmpty() || !file.existsAsFile()) {
        ShowError(TRANS("Can't open '{name}'.").replace("{name}", file.getFullPathName()));
        return;
    }
    RunSayingFailure(action, file, failure);
}

void PluginFileMenu::RunSayingFailure(const std::function<bool(const juce::File&)>& action, const juce::File& file,
                                      const juce::String& failure) {
    // The count tells whether the action reported its own failure. If it is 3 here and the action
    // calls ShowError, it is 4 afterwards and the general text is left out; if it is still 3, the
    // general text is shown. An action that shows its error without ShowError gets the general
    // text as well.
    const int shownBefore = failuresShown;
    // The failure text arrives untranslated, since the menu only marks it with NEEDS_TRANS, and it
    // is translated here in the language of the moment.
    if (action && !action(file) && failuresShown == shownBefore) ShowError(TRANS(failure));
}

void PluginFileMenu::ShowError(const juce::String& text) {
    // Must be raised for each message shown, or RunSayingFailure would add a second one.
    ++failuresShown;
    content.ShowStatusMessage(StatusBar::Kind::Failure, text, 0);
}

void PluginFileMenu::ShowPreferences() {
    content.ShowDialog(new PreferenceComponent(*content.GetCommandManager().getKeyMappings()));
}

void PluginFileMenu::ShowSystemInformation() {
    const juce::String format =
        juce::AudioProcessor::getWrapperTypeDescription(juce::PluginHostType::getPluginLoadedAs());
    // Takes the host's name from its program file: a path ending in "host.exe" gives "host".
    const juce::String host = juce::File(juce::PluginHostType::getHostPath()).getFileNameWithoutExtension();
    auto* info = new SystemInfoComponent(content.araPlugin, format, host, content.GetSpeakers());
    info->setSize(kSystemInfoWidth, kSystemInfoHeight);
    content.ShowDialog(info);
}

void PluginFileMenu::ShowVersionInformation() {
    const juce::String name = content.araPlugin ? "Cantelo Song ARA Plugin" : "Cantelo Song Editor";
    auto* version = new VersionInfoContent(name + " Version " + kApplicationVersion,
                                           Config::GetInstance().GetThirdPartyNoticeDirectory().getFullPathName());
    version->setSize(kVersionInfoWidth, kVersionInfoHeight);
    content.ShowDialog(version);
}

}  // namespace cantelo
