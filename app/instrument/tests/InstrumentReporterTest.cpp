// The instrument's crash reports, sent to a recording stand-in for the client library in
// the test program's own install folder.
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/instrument/tests/InstrumentTestRig.h"
#include "app/reporter/SharedCrashReporter.h"
#include "app/reporter/tests/RecordingReportClientView.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

namespace {

using InstrumentTesting::InstrumentRig;

constexpr int kStartWaitMs = 10000;

// The test program's install folder with the recording client in its reporter folder.
juce::File ClientInstall() {
    // The copy is made by the initialiser of a function-local static, so it happens once in the
    // process, at the first call, and later calls only return the same folder.
    static const juce::File install = [] {
        const juce::File library = juce::File(CANTELO_RECORDING_CLIENT_INSTALL)
                                       .getChildFile("reporter")
                                       .getChildFile(kReportClientLibraryFile);
        const juce::File copy =
            SongTrackTesting::InstallFolder().getChildFile("reporter").getChildFile(kReportClientLibraryFile);
        copy.getParentDirectory().createDirectory();
        library.copyFileTo(copy);
        return SongTrackTesting::InstallFolder();
    }();
    return install;
}

// Writes the settings the instrument reads when it starts.
void UseReportSettings(bool sendReport) {
    // The pointer keeps the object alive until the end of the function, and the var made from it
    // for the write adds a reference of its own.
    juce::DynamicObject::Ptr settings(new juce::DynamicObject());
    settings->setProperty("send_report", sendReport);
    // The two addresses differ so that a test can tell which one the instrument took.
    settings->setProperty("crash_report_dsn", "https://host@reports.example/1");
    settings->setProperty("instrument_crash_report_dsn", "https://instrument@reports.example/2");
    const juce::File file = Config::GetInstance().GetSettingsFile();
    // The instrument must look for the client library where ClientInstall() copied the recording
    // one. A failed ASSERT here leaves only this helper, before the settings are written; the test
    // that called it runs on.
    ASSERT_EQ(Config::GetInstance().GetReporterDirectory(), ClientInstall().getChildFile("reporter"));
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(Config::WriteJSONFile(file, juce::var(settings.get())));
}

struct InstrumentReports : testing::Test {
    void SetUp() override { ASSERT_TRUE(recording.Ready()); }
    // The bar after the text closes the message, so a longer message that merely begins with the
    // text is not counted.
    int Breadcrumbs(const juce::String& text) const {
        return recording.Count("sentry_value_new_breadcrumb|Normal|" + text + "|");
    }
    // This initialiser calls ClientInstall(), so the recording library is in place before SetUp
    // and before a test builds its first rig.
    RecordingReportClientView recording{ClientInstall()};
};

}  // namespace

TEST_F(InstrumentReports, WithReportsOffNothingStarts) {
    UseReportSettings(false);
    {
        // The rig ends with this block, so calls made while it is torn down would show in the
        // lines as well.
        InstrumentRig rig;
        EXPECT_EQ(rig.processor->GetCrashReporter(), nullptr);
        juce::MemoryBlock state;
        rig.processor->getStateInformation(state);
        rig.processor->releaseResources();
    }
    EXPECT_EQ(recording.Lines(), juce::StringArray());
}

TEST_F(InstrumentReports, InstancesShareOneStartWithTheirOwnAddressAndTheHostTag) {
    UseReportSettings(true);
    {
        // Both instances live at the same time, so the second must find the reporter of the first
        // instead of starting another.
        InstrumentRig first;
        InstrumentRig second;
        SentryWrapper* reporter = first.processor->GetCrashReporter();
        ASSERT_NE(reporter, nullptr);
        EXPECT_EQ(second.processor->GetCrashReporter(), reporter);
        EXPECT_TRUE(reporter->IsLoaded());
        // The start may still be going on when the constructor returns, so the test waits for it
        // before the rigs go away.
        ASSERT_TRUE(reporter->WaitForInitialization(kStartWaitMs));
    }
    const juce::StringArray lines = recording.Lines();
    EXPECT_EQ(recording.Count("sentry_init|"), 1) << lines.joinIntoString("\n");
    // The lines were read after both instances had gone: two instances give one start and one
    // close.
    EXPECT_EQ(recording.Count("sentry_close"), 1);
    EXPECT_TRUE(lines.contains("sentry_options_set_dsn|https://instrument@reports.example/2"));
    EXPECT_TRUE(lines.contains("sentry_options_set_release|Cantelo Song Editor@1.19.2.0"));
    // The test program plays the host here, so the tag carries its name.
    EXPECT_TRUE(lines.contains("sentry_set_tag|host|app_instrument_reporter_tests"));
    EXPECT_EQ(HostProgramName(), "app_instrument_reporter_tests");
}

TEST_F(InstrumentReports, EveryHostEntryPointLeavesABreadcrumb) {
    UseReportSettings(true);
    // Started and ready before the instance under test, so none of its breadcrumbs is
    // only logged during the start-up.
    InstrumentRig keeper;
    ASSERT_NE(keeper.processor->GetCrashReporter(), nullptr);
    ASSERT_TRUE(keeper.processor->GetCrashReporter()->WaitForInitialization(kStartWaitMs));
    // Late breadcrumbs of the keeper get time to arrive before the recording is cleared. From then
    // on a count of 1 belongs to the rig below.
    SongTrackTesting::PumpMessagesFor(100);
    recording.Clear();
    {
        InstrumentRig rig;
        EXPECT_EQ(Breadcrumbs("prepareToPlay"), 1);
        EXPECT_EQ(Breadcrumbs("LoadStateInformation is_state_information_dirty_ = true"), 1);
        // This breadcrumb comes by way of the message loop. The wait ends at any voice's
        // breadcrumb, and the next line checks for the exact one.
        SongTrackTesting::PumpMessagesUntil(
            [this] { return recording.Count("sentry_value_new_breadcrumb|Normal|Voice:") > 0; });
        EXPECT_EQ(Breadcrumbs("Voice:Instrument, Ver:1.0.0"), 1) << recording.Lines().joinIntoString("\n");

        juce::MemoryBlock state;
        rig.processor->getStateInformation(state);
        EXPECT_EQ(Breadcrumbs("getStateInformation"), 1);
        rig.processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        EXPECT_EQ(Breadcrumbs("setStateInformation"), 1);
        rig.processor->LoadStateInformation(false);
        EXPECT_EQ(Breadcrumbs("LoadStateInformation is_state_information_dirty_ = false"), 1);
        rig.processor->releaseResources();
        EXPECT_EQ(Breadcrumbs("releaseResources"), 1);

        // The audio thread leaves none.
        const int before = recording.Count("sentry_value_new_breadcrumb|");
        // The count names no message, so a breadcrumb of whatever text left by either block would
        // raise it.
        rig.Block(0);
        rig.Block(InstrumentTesting::kBlock);
        EXPECT_EQ(recording.Count("sentry_value_new_breadcrumb|"), before);
    }
    EXPECT_EQ(Breadcrumbs("~SingerPluginProcessor"), 1);
    // The keeper still holds the shared reporter, so the end of the other instance must not close
    // it.
    EXPECT_EQ(recording.Count("sentry_close"), 0);
}

}  // namespace cantelo
