// The ARA plug-in's crash reports, sent to a recording stand-in for the client library in
// the test program's own install folder.
#include <gtest/gtest.h>

#include "SingerApp/VocalBridgeARA/tests/InProcessAra.h"
#include "app/araplugin/VocalBridgeARAAudioProcessor.h"
#include "app/araplugin/VocalBridgeAraDocumentController.h"
#include "app/araplugin/VocalBridgeAraRegionSequence.h"
#include "app/common/AppVersion.h"
#include "app/common/Config.h"
#include "app/reporter/SharedCrashReporter.h"
#include "app/reporter/tests/RecordingReportClientView.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace AraHosting;

namespace {

// Checks that an ARA document uses the crash reporter its process already holds and neither starts
// nor closes one itself. The recording client library is copied once into the test install folder,
// settings that switch reports on are written, and the reporter is acquired and awaited. A whole
// document then lives and dies in an inner scope, and the calls that reached the recording are
// counted. The order matters: the library and settings must be in place before the reporter is
// acquired.
juce::File AraClientInstall() {
    static const juce::File install = [] {
        const juce::File copy =
            SongTrackTesting::InstallFolder().getChildFile("reporter").getChildFile(kReportClientLibraryFile);
        copy.getParentDirectory().createDirectory();
        juce::File(CANTELO_RECORDING_CLIENT_INSTALL)
            .getChildFile("reporter")
            .getChildFile(kReportClientLibraryFile)
            .copyFileTo(copy);
        return SongTrackTesting::InstallFolder();
    }();
    return install;
}

}  // namespace

TEST(AraPluginReports, TheDocumentSharesTheProcessReporterAndItsObjectsLeaveBreadcrumbs) {
    juce::ScopedJuceInitialiser_GUI juce;
    RecordingReportClientView recording{AraClientInstall()};
    ASSERT_TRUE(recording.Ready());
    juce::DynamicObject::Ptr settings(new juce::DynamicObject());
    settings->setProperty("send_report", true);
    // The same address is expected back in the recorded sentry_options_set_dsn line, which shows
    // that the setting reached the client.
    settings->setProperty("ara_crash_report_dsn", "https://ara@reports.example/3");
    const juce::File file = Config::GetInstance().GetSettingsFile();
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(Config::WriteJSONFile(file, juce::var(settings.get())));

    // Started and ready before the document, so none of its breadcrumbs is only logged.
    std::shared_ptr<SentryWrapper> held = AcquireSharedCrashReporter(
        Config::GetInstance(), {VocalBridgeAraDocumentController::kPluginName, kApplicationVersion, juce::File(),
                                &Config::GetAraReportServiceAddress});
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(held->WaitForInitialization(10000));
    const juce::StringArray start = recording.Lines();
    EXPECT_TRUE(start.contains("sentry_options_set_dsn|https://ara@reports.example/3")) << start.joinIntoString("\n");
    EXPECT_TRUE(start.contains("sentry_options_set_release|Cantelo Song ARA Plugin@1.19.2.0"));
    EXPECT_TRUE(start.contains("sentry_set_tag|host|" + HostProgramName()));
    // Start-up calls are dropped here, so the zero counts for sentry_init and sentry_close below
    // speak only of the document's lifetime.
    recording.Clear();
    {
        // The inner scope destroys the document before the counts are taken, because three of the
        // expected breadcrumbs come from destructors.
        AraDocument document{{{0.0, 0.0}, {2.0, 4.0}}, InProcessFactory()};
        MusicalPlayHead head{kRate};
        VocalBridgeARAAudioProcessor* processor = BindInProcess(document, document.AddRegionSequence(), 480, head);
        ASSERT_NE(processor, nullptr);
        ASSERT_NE(processor->GetRegionSequence(), nullptr);
        juce::MemoryBlock state;
        processor->GetRegionSequence()->GetStateInformation(state);
    }
    const auto breadcrumbs = [&recording](const juce::String& text) {
        // The closing bar ends the match where the text ends, so a longer breadcrumb that starts
        // with the same words is not counted.
        return recording.Count("sentry_value_new_breadcrumb|Normal|" + text + "|");
    };
    EXPECT_EQ(recording.Count("sentry_init|"), 0) << recording.Lines().joinIntoString("\n");
    EXPECT_EQ(recording.Count("sentry_close"), 0);
    EXPECT_GE(breadcrumbs("prepareToPlay"), 2);
    EXPECT_EQ(breadcrumbs("GetStateInformation"), 1);
    EXPECT_GE(breadcrumbs("LoadStateInformation is_state_information_dirty_ = true"), 1);
    EXPECT_EQ(breadcrumbs("~VocalBridgeAraRegionSequence"), 1);
    EXPECT_EQ(breadcrumbs("~VocalBridgeAraEditorRenderer"), 1);
    EXPECT_EQ(breadcrumbs("~VocalBridgeAraDocumentController"), 1);
    // With the document gone, this is the last reference, so only now may the client be closed,
    // and exactly once.
    held.reset();
    EXPECT_EQ(recording.Count("sentry_close"), 1);
}

}  // namespace cantelo
