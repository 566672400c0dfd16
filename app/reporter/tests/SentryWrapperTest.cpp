/*
 * Runs the real reporter against recording client libraries and checks three traces: the calls the
 * client got, the lines in log.txt and the folders left on disk. The fixture moves the session
 * folders into a temporary folder and clears the recorded calls before each test. Start-up runs on
 * a thread of its own, so tests wait for it before they check what it did, or hold it inside
 * sentry_init to look at the time before. The recorded calls outlive a wrapper, which lets tests
 * check what its destructor sent. The last tests call ReportDatabaseFolders directly, with hostile
 * folder layouts.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <sys/stat.h>
#include <unistd.h>

#include "app/common/Config.h"
#include "app/reporter/CrashReporterSetup.h"
#include "app/reporter/ReportDatabaseFolders.h"
#include "app/reporter/SentryWrapper.h"
#include "app/reporter/SharedCrashReporter.h"
#include "app/reporter/tests/RecordingReportClientView.h"
#include "platform/DynamicLibrary.h"
#include "platform/PrivateFolder.h"
#include "platform/ProcessIdentity.h"

namespace cantelo {

namespace {

using juce::File;
using juce::String;
using juce::StringArray;

// Install folders whose reporter folder holds a recording client library.
const File kComplete(CANTELO_RECORDING_CLIENT_COMPLETE);
// Kept apart from kComplete, which the fixture's own view keeps mapped during each test; only an
// install nobody else loads can show that the reporter left its library unloaded.
const File kUnused(CANTELO_RECORDING_CLIENT_UNUSED);
// Each of these two lacks a single entry point, enough for the whole library to be refused.
const File kWithoutStacktrace(CANTELO_RECORDING_CLIENT_WITHOUT_STACKTRACE);
const File kWithoutClose(CANTELO_RECORDING_CLIENT_WITHOUT_CLOSE);

// An upper limit, not a delay: a wait ends as soon as initialisation does.
constexpr int kWaitMs = 10000;

String ReporterFolder(const File& install) {
    return install.getChildFile("reporter").getFullPathName();
}

// Whether the process has the library mapped right now.
bool IsMapped(const File& install) {
    // Linux lists the files mapped into the process here under their resolved paths, so an install
    // folder reached through a symbolic link would not be found.
    const String maps = File("/proc/self/maps").loadFileAsString();
    return maps.contains(install.getChildFile("reporter").getChildFile(kReportClientLibraryFile).getFullPathName());
}

// Makes a folder with a random 64-bit name, so test runs at the same time stay apart, and deletes
// it with its contents at the end of the test.
class TemporaryFolder {
public:
    TemporaryFolder()
        : folder(File::getSpecialLocation(File::tempDirectory)
                     .getChildFile("cantelo_reporter_test_" +
                                   String::toHexString(juce::Random::getSystemRandom().nextInt64()))) {
        folder.createDirectory();
    }
    ~TemporaryFolder() { folder.deleteRecursively(); }
    const File folder;
};

// Gives each test a private session folder, so reports of a real run are neither seen nor cleaned
// up. The path mirrors the per-user layout: with user id 1000 the parent is ".../sessions" and the
// folder ".../sessions/1000".
struct ReporterFixture : testing::Test {
    ReporterFixture() {
        EXPECT_TRUE(SessionFolder().createDirectory());
        // The mode createDirectory gives depends on the umask, so access for the user alone is set
        // explicitly.
        chmod(SessionFolder().getFullPathName().toRawUTF8(), 0700);
        cantelo::platform::SetSessionFoldersParent(SessionFolder().getParentDirectory().getFullPathName().toStdString());
    }
    // The parent is a process-wide setting; left in place, it would point later tests at a deleted
    // folder.
    ~ReporterFixture() override { cantelo::platform::SetSessionFoldersParent(previousSessionFolders); }

    File SessionFolder() const {
        return temporary.folder.getChildFile("sessions").getChildFile(String(static_cast<juce::int64>(getuid())));
    }
    // Has to match the path the reporter builds below the session folder: one test compares it
    // with the parent of GetDatabaseFolder, others plant leftovers in it.
    File DatabaseRoot() const { return SessionFolder().getChildFile("cantelo/Nadirwave, inc."); }
    File LogFolder() const { return temporary.folder.getChildFile("logs"); }
    // A log that does not exist reads as empty text, so a check for a line then fails in the
    // ordinary way.
    StringArray LogLines() const {
        return StringArray::fromLines(LogFolder().getChildFile("log.txt").loadFileAsString());
    }

    // Declared first and so destroyed last, after the recording view has let go of the library.
    TemporaryFolder temporary;
    // Initialised before the constructor body runs, so it still gets the value from before the
    // redirection.
    const std::string previousSessionFolders = cantelo::platform::GetSessionFoldersParent();
    // Loads the complete library on its own account, which keeps the recorded calls readable after
    // a wrapper has unloaded it. It also clears what an earlier test left.
    RecordingReportClientView recording{kComplete};
};

}  // namespace

// The reporter folder named here does not exist, so loading fails while logging is on. The inner
// block destroys the wrapper before the log is read.
TEST_F(ReporterFixture, WithoutTheLibraryTheLogStillGetsEveryLine) {
    {
        SentryWrapper wrapper("https://key@reports.example/1", "Cantelo@1.19.2.0",
                              temporary.folder.getChildFile("nothing").getFullPathName(), true,
                              LogFolder().getFullPathName());
        EXPECT_FALSE(wrapper.IsLoaded());
        ASSERT_TRUE(wrapper.WaitForInitialization(kWaitMs));
        wrapper.AddBreadcrumb(false, "Change Note");
        wrapper.AddBreadcrumb(true, "Failed to load the voice");
        wrapper.CaptureWarning("audio", "I/O node is invalid.");
        wrapper.SetUser("3f2a");
    }
    const StringArray lines = LogLines();
    EXPECT_TRUE(lines.contains("App Start"));
    // The values differ from machine to machine, so only the prefixes are matched, and the unit
    // for memory. Exactly 3 means each fact was logged once: a missing one gives 2, a repeated one
    // 4.
    int facts = 0;
    for (const String& line : lines)
        if (line.startsWith("locale : ") || line.startsWith("cpu : ") ||
            (line.startsWith("memory : ") && line.endsWith("MB")))
            ++facts;
    EXPECT_EQ(facts, 3);
    for (const char* expected : {"Normal : Change Note", "Problem : Failed to load the voice",
                                 "[WARN] audio : I/O node is invalid.", "id : 3f2a"})
        EXPECT_TRUE(lines.contains(expected)) << expected;
}

// Pins the order of start-up: all options are set before sentry_init, and the tags follow it.
TEST_F(ReporterFixture, CompleteLibraryIsInitialisedWithAddressReleaseFoldersAndTags) {
    ASSERT_TRUE(recording.Ready());
    SentryWrapper wrapper("https://key@reports.example/1", "Cantelo@1.19.2.0", ReporterFolder(kComplete), false, {});
    ASSERT_TRUE(wrapper.IsLoaded());
    ASSERT_TRUE(wrapper.WaitForInitialization(kWaitMs));
    const StringArray lines = recording.Lines();
    // Stops the test before the indexing below could run past the end; further calls after the
    // ninth are allowed.
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[0], "sentry_options_new");
    EXPECT_EQ(lines[1], "sentry_options_set_dsn|https://key@reports.example/1");
    EXPECT_EQ(lines[2], "sentry_options_set_release|Cantelo@1.19.2.0");
    // The folder is new in each run, so the expected path comes from the wrapper itself, and the
    // next checks tie it to the right parent and to a folder that exists.
    EXPECT_EQ(lines[3], "sentry_options_set_database_pathw|" + wrapper.GetDatabaseFolder().getFullPathName());
    EXPECT_EQ(wrapper.GetDatabaseFolder().getParentDirectory(), DatabaseRoot());
    EXPECT_TRUE(wrapper.GetDatabaseFolder().isDirectory());
    EXPECT_EQ(lines[4], "sentry_options_set_handler_pathw|" +
                            kComplete.getChildFile("reporter/crashpad_handler").getFullPathName());
    EXPECT_EQ(lines[5], "sentry_init|options");
    // Locale, processor and memory depend on the machine, so only the tag names and the unit are
    // fixed.
    EXPECT_TRUE(lines[6].startsWith("sentry_set_tag|locale|"));
    EXPECT_TRUE(lines[7].startsWith("sentry_set_tag|cpu|"));
    EXPECT_TRUE(lines[8].startsWith("sentry_set_tag|memory|"));
    EXPECT_TRUE(lines[8].endsWith("MB"));
    EXPECT_EQ(recording.Count("sentry_options_set_debug"), 0);
}

TEST_F(ReporterFixture, ALibraryMissingAnyEntryPointIsFreedAndCountsAsAbsent) {
    for (const File& install : {kWithoutStacktrace, kWithoutClose}) {
        SentryWrapper wrapper("dsn", "Cantelo@1.19.2.0", ReporterFolder(install), false, {});
        EXPECT_FALSE(wrapper.IsLoaded()) << install.getFileName();
        // Checked before any wait, so the refused library has to be freed by the time the
        // constructor returns.
        EXPECT_FALSE(IsMapped(install)) << install.getFileName();
        ASSERT_TRUE(wrapper.WaitForInitialization(kWaitMs));
        // With the library gone, the call has to pass without touching the entry points that were
        // found before it was refused.
        wrapper.AddBreadcrumb(false, "Edit");
    }
}

TEST_F(ReporterFixture, DuringStartUpBreadcrumbsAreLoggedNotSentAndTheUserIsSetOnceAfterwards) {
    ASSERT_TRUE(recording.Ready());
    // Has to come before the wrapper is made, or its thread could pass sentry_init before the hold
    // takes effect.
    recording.HoldInit(true);
    SentryWrapper wrapper("dsn", "Cantelo@1.19.2.0", ReporterFolder(kComplete), true, LogFolder().getFullPathName());
    ASSERT_TRUE(wrapper.IsLoaded());
    EXPECT_TRUE(wrapper.IsInitializing());
    wrapper.AddBreadcrumb(false, "Open Project");
    wrapper.CaptureWarning("audio", "I/O node is invalid.");
    // Two users in a row show that only the latest is kept for later, though both are logged.
    wrapper.SetUser("first");
    wrapper.SetUser("second");
    wrapper.SetHostTag("Some Host");
    // Without this release the start-up thread would stay in sentry_init and the wait below would
    // run into its time limit.
    recording.HoldInit(false);
    ASSERT_TRUE(wrapper.WaitForInitialization(kWaitMs));

    // Reports made during start-up are dropped for the client, not queued: the counts stay 0 even
    // after initialisation has ended.
    EXPECT_EQ(recording.Count("sentry_value_new_breadcrumb"), 0);
    EXPECT_EQ(recording.Count("sentry_capture_event"), 0);
    EXPECT_EQ(recording.Count("sentry_set_user"), 1);
    // The closing bar marks the end of the text, so "second" cannot match a longer identifier; the
    // value number after it is left open.
    EXPECT_EQ(recording.Count("sentry_value_new_string|second|"), 1);
    EXPECT_EQ(recording.Count("sentry_value_new_string|first|"), 0);
    EXPECT_EQ(recording.Count("sentry_set_tag|host|Some Host"), 1);

    const StringArray lines = LogLines();
    for (const char* expected : {"Normal : Open Project", "[WARN] audio : I/O node is invalid.", "id : first",
                                 "id : second", "HostType : Some Host"})
        EXPECT_TRUE(lines.contains(expected)) << expected;
}

// Follows the value numbers through the calls: breadcrumb 1, warning event 2, user object 3 and
// identifier string 4. Start-up must create no values itself, or these numbers would shift.
TEST_F(ReporterFixture, AfterStartUpReportsGoStraightToTheClient) {
    ASSERT_TRUE(recording.Ready());
    SentryWrapper wrapper("dsn", "Cantelo@1.19.2.0", ReporterFolder(kComplete), false, {});
    ASSERT_TRUE(wrapper.WaitForInitialization(kWaitMs));
    recording.HoldInit(false);
    wrapper.AddBreadcrumb(true, "Failed to save");
    wrapper.CaptureWarning("audio", "I/O node is invalid.");
    wrapper.SetUser("user-7");
    // An empty name must add no call; the exact number of lines at the end proves it.
    wrapper.SetHostTag({});
    wrapper.SetHostTag("Studio");

    const StringArray lines = recording.Lines();
    const int start = lines.indexOf("sentry_value_new_breadcrumb|Problem|Failed to save|1");
    // indexOf gives -1 when the line is missing, which would make the offsets below point at the
    // wrong lines.
    ASSERT_GE(start, 0) << lines.joinIntoString("\n");
    EXPECT_EQ(lines[start + 1], "sentry_add_breadcrumb|1");
    EXPECT_EQ(lines[start + 2], "sentry_value_new_message_event|1|audio|I/O node is invalid.|2");
    EXPECT_EQ(lines[start + 3], "sentry_capture_event|2");
    // The previous user is removed before the new one is built and set, so nothing of it can
    // remain.
    EXPECT_EQ(lines[start + 4], "sentry_remove_user");
    EXPECT_EQ(lines[start + 5], "sentry_value_new_object|3");
    EXPECT_EQ(lines[start + 6], "sentry_value_new_string|user-7|4");
    EXPECT_EQ(lines[start + 7], "sentry_value_set_by_key|3|id|4");
    EXPECT_EQ(lines[start + 8], "sentry_set_user|3");
    EXPECT_EQ(lines[start + 9], "sentry_set_tag|host|Studio");
    // The expected calls fill start to start + 9, so this size means that nothing came after them.
    EXPECT_EQ(lines.size(), start + 10);
}

TEST_F(ReporterFixture, CloseReachesTheClientOnce) {
    ASSERT_TRUE(recording.Ready());
    {
        SentryWrapper wrapper("dsn", "Cantelo@1.19.2.0", ReporterFolder(kComplete), true,
                              LogFolder().getFullPathName());
        ASSERT_TRUE(wrapper.WaitForInitialization(kWaitMs));
        wrapper.Close();
        wrapper.Close();
        wrapper.AddBreadcrumb(false, "After close");
    }
    // Read after the destructor, so the two Close calls and the destruction together reach the
    // client a single time.
    EXPECT_EQ(recording.Count("sentry_close"), 1);
    EXPECT_EQ(recording.Count("sentry_value_new_breadcrumb"), 0);
    EXPECT_TRUE(LogLines().contains("Normal : After close"));

    recording.HoldInit(false);
    { SentryWrapper wrapper("dsn", "Cantelo@1.19.2.0", ReporterFolder(kComplete), false, {}); }
    // The recording was not cleared, so the counts add up: 1 from the first wrapper and 1 from the
    // second, which was destroyed right after it was made without a call to Close.
    EXPECT_EQ(recording.Count("sentry_close"), 2);
}

// Each planted folder breaks a single condition for removal, except "ended", which meets them all.
// A clean-up that ignored one of the conditions would delete the folder that stands for it.
TEST_F(ReporterFixture, EachStartUsesANewDatabaseFolderAndRemovesOnlyItsOwnEndedOnes) {
    const File root = DatabaseRoot();
    root.createDirectory();
    // An empty marker text leaves the owner file out. The report file makes each folder non-empty,
    // so removal has to delete contents too.
    const auto makeFolder = [&root](const char* name, const String& marker) {
        const File folder = root.getChildFile(name);
        folder.createDirectory();
        if (marker.isNotEmpty()) folder.getChildFile(ReportDatabaseFolders::kOwnerFile).replaceWithText(marker);
        folder.getChildFile("report.dmp").replaceWithText("x");
        return folder;
    };
    // The test's own process is certain to be running, so a folder marked with its id counts as in
    // use.
    const String ownPid(cantelo::platform::GetCurrentProcessId());
    // The process id is above the highest one Linux hands out, so it cannot belong to a running
    // process.
    const File ended = makeFolder("0a1b2c3d-0000-4000-8000-000000000001", "999999999\nCantelo");
    const File running = makeFolder("0a1b2c3d-0000-4000-8000-000000000002", ownPid + "\nCantelo");
    const File otherProgram = makeFolder("0a1b2c3d-0000-4000-8000-000000000003", "999999999\nCantelo Song Editor");
    const File unmarked = makeFolder("0a1b2c3d-0000-4000-8000-000000000004", {});
    const File notAUuid = makeFolder("keep-me", "999999999\nCantelo");
    // A negative id is refused by ParseOwnerMarker, and a folder whose owner cannot be read is
    // kept.
    const File badMarker = makeFolder("0a1b2c3d-0000-4000-8000-000000000005", "-5\nCantelo");

    File first, second;
    {
        SentryWrapper wrapper("dsn", "Cantelo@1.19.2.0", ReporterFolder(kComplete), false, {});
        ASSERT_TRUE(wrapper.WaitForInitialization(kWaitMs));
        first = wrapper.GetDatabaseFolder();
    }
    {
        SentryWrapper wrapper("dsn", "Cantelo@1.19.2.0", ReporterFolder(kComplete), false, {});
        ASSERT_TRUE(wrapper.WaitForInitialization(kWaitMs));
        second = wrapper.GetDatabaseFolder();
    }
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.isDirectory());  // made by this process, which still runs
    EXPECT_TRUE(second.isDirectory());
    // The name equals its own lower-case form, so it holds no capital letters.
    EXPECT_EQ(first.getFileName(), first.getFileName().toLowerCase());
    EXPECT_FALSE(ended.exists());
    for (const File& kept : {running, otherProgram, unmarked, notAUuid, badMarker})
        EXPECT_TRUE(kept.isDirectory()) << kept.getFileName();
}

// The first half has reports off but the log file on, to show that the log alone does not start a
// reporter. The second half turns reports on with the same install, so the first result cannot
// come from a library that fails to load.
TEST_F(ReporterFixture, ReportsOffMeansNoReporterNoLibraryAndNoLog) {
    const File applicationData = temporary.folder.getChildFile("appdata");
    const File documents = temporary.folder.getChildFile("documents");
    Config config(DefaultFolders::Build(kUnused, applicationData, documents));
    config.SetSendReport(false);
    const File settings = config.GetSettingsFile();
    // SetSendReport has to have written the file by now: a missing one parses to a value without
    // an object, and the next line would use a null pointer.
    juce::var json = juce::JSON::parse(settings.loadFileAsString());
    json.getDynamicObject()->setProperty("generate_log_file", true);
    ASSERT_TRUE(Config::WriteJSONFile(settings, json));
    // The existing Config has to see the change made directly in the file; otherwise the check for
    // a missing log would prove nothing.
    ASSERT_TRUE(config.GetGenerateLogFile());

    const CrashReporterIdentity identity{"Cantelo", "1.19.2.0", LogFolder()};
    EXPECT_EQ(CreateCrashReporterIfAllowed(config, identity), nullptr);
    EXPECT_FALSE(IsMapped(kUnused));
    EXPECT_FALSE(LogFolder().getChildFile("log.txt").exists());

    config.SetSendReport(true);
    // Parsed again after SetSendReport(true), because writing back the older copy would turn
    // reports off once more.
    json = juce::JSON::parse(settings.loadFileAsString());
    json.getDynamicObject()->setProperty("crash_report_dsn", "https://key@reports.example/9");
    ASSERT_TRUE(Config::WriteJSONFile(settings, json));
    {
        const std::unique_ptr<SentryWrapper> reporter = CreateCrashReporterIfAllowed(config, identity);
        ASSERT_NE(reporter, nullptr);
        EXPECT_TRUE(reporter->IsLoaded());
        EXPECT_TRUE(reporter->WaitForInitialization(kWaitMs));
        EXPECT_EQ(reporter->GetLogFile(), LogFolder().getChildFile("log.txt"));
    }
    // The reporter was the only holder of this library, so its destruction has to unload it.
    EXPECT_FALSE(IsMapped(kUnused));
}

// Traces the holder count: two requests give 2, letting go of the first leaves 1 and the client
// open, and the end of the block brings it to 0 and closes the client.
TEST_F(ReporterFixture, PlugInInstancesShareOneStartTaggedWithTheHostAndTheLastOneClosesIt) {
    ASSERT_TRUE(recording.Ready());
    Config config(DefaultFolders::Build(kComplete, temporary.folder.getChildFile("appdata"),
                                        temporary.folder.getChildFile("documents")));
    const File settings = config.GetSettingsFile();
    settings.getParentDirectory().createDirectory();
    // Two different addresses show which one is used: the getter named in the identity has to pick
    // the instrument's own, not the general one.
    ASSERT_TRUE(settings.replaceWithText(
        R"({"crash_report_dsn": "https://host@r.example/1", "instrument_crash_report_dsn": "https://own@r.example/2"})"));
    const CrashReporterIdentity identity{"Cantelo Song Editor", "1.19.2.0", LogFolder(),
                                         &Config::GetInstrumentReportServiceAddress};
    {
        std::shared_ptr<SentryWrapper> first = AcquireSharedCrashReporter(config, identity);
        std::shared_ptr<SentryWrapper> second = AcquireSharedCrashReporter(config, identity);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first.get(), second.get());
        ASSERT_TRUE(first->WaitForInitialization(kWaitMs));
        first.reset();
        EXPECT_EQ(recording.Count("sentry_close"), 0);
        second->AddBreadcrumb(false, "prepareToPlay");
    }
    const StringArray lines = recording.Lines();
    EXPECT_EQ(recording.Count("sentry_init"), 1);
    EXPECT_EQ(recording.Count("sentry_close"), 1);
    EXPECT_TRUE(lines.contains("sentry_options_set_dsn|https://own@r.example/2")) << lines.joinIntoString("\n");
    EXPECT_TRUE(lines.contains("sentry_options_set_release|Cantelo Song Editor@1.19.2.0"));
    const String host = File::getSpecialLocation(File::hostApplicationPath).getFileNameWithoutExtension();
    EXPECT_EQ(HostProgramName(), host);
    EXPECT_FALSE(host.isEmpty());
    EXPECT_EQ(recording.Count("sentry_set_tag|host|" + host), 1);
    EXPECT_EQ(recording.Count("sentry_value_new_breadcrumb|Normal|prepareToPlay|"), 1);

    // After the last holder a new instance starts the reporter again; with reports off none.
    EXPECT_NE(AcquireSharedCrashReporter(config, identity), nullptr);
    // The shared pointer in the line above was a temporary, gone at the end of that statement, so
    // the second start has already been closed again.
    EXPECT_EQ(recording.Count("sentry_close"), 2);
    config.SetSendReport(false);
    EXPECT_EQ(AcquireSharedCrashReporter(config, identity), nullptr);
    // Still two starts, so the request made with reports off never reached the client.
    EXPECT_EQ(recording.Count("sentry_init"), 2);
}

TEST(ReportDatabaseFolders, OwnerMarkersAreReadStrictly) {
    // A marker is a positive decimal process id, a line break and a non-empty owner, with no third
    // line. The 22-digit id does not fit into 64 bits and must be refused, not wrapped round to
    // some other process.
    const struct {
        const char* text;
        bool accepted;
        juce::int64 processId;
        const char* owner;
    } cases[] = {
        {"1234\nCantelo", true, 1234, "Cantelo"},
        {"1234\nCantelo Song Editor", true, 1234, "Cantelo Song Editor"},
        {"0\nCantelo", false, 0, ""},
        {"-5\nCantelo", false, 0, ""},
        {"12a\nCantelo", false, 0, ""},
        {"1234\n", false, 0, ""},
        {"1234", false, 0, ""},
        {"1234\nCantelo\nextra", false, 0, ""},
        {"1234567890123456789012\nCantelo", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const auto& c : cases) {
        String owner;
        juce::int64 processId = 0;
        EXPECT_EQ(ReportDatabaseFolders::ParseOwnerMarker(c.text, owner, processId), c.accepted) << c.text;
        // The outputs are compared only for accepted markers; for a refused one the result alone
        // counts.
        if (c.accepted) {
            EXPECT_EQ(processId, c.processId) << c.text;
            EXPECT_EQ(owner, c.owner) << c.text;
        }
    }
}

// Plants a link to a folder one level down and a link to a file at the top, so both kinds are met,
// and at both depths of the recursive removal.
TEST_F(ReporterFixture, TheCleanUpNeverFollowsALinkOutOfALeftoverFolder) {
    const File victim = temporary.folder.getChildFile("home");
    victim.createDirectory();
    const File victimFile = victim.getChildFile("thesis.txt");
    ASSERT_TRUE(victimFile.replaceWithText("keep"));
    const File root = DatabaseRoot();
    ASSERT_TRUE(root.createDirectory());
    const File leftover = root.getChildFile("0a1b2c3d-0000-4000-8000-00000000000a");
    ASSERT_TRUE(leftover.getChildFile("sub").createDirectory());
    leftover.getChildFile(ReportDatabaseFolders::kOwnerFile).replaceWithText("999999999\nCantelo");
    ASSERT_EQ(symlink(victim.getFullPathName().toRawUTF8(), leftover.getChildFile("sub/folder").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(symlink(victimFile.getFullPathName().toRawUTF8(), leftover.getChildFile("file").getFullPathName().toRawUTF8()), 0);

    // The result counts removed folders. The leftover has to go completely, links included, while
    // the file they lead to keeps its text.
    EXPECT_EQ(ReportDatabaseFolders::RemoveLeftovers(root, "Cantelo"), 1);
    EXPECT_FALSE(leftover.exists());
    EXPECT_EQ(victimFile.loadFileAsString(), "keep");
}

TEST_F(ReporterFixture, ARootThatIsALinkOrAnotherUsersIsNeitherCleanedNorUsed) {
    const File elsewhere = temporary.folder.getChildFile("elsewhere");
    const File planted = elsewhere.getChildFile("0a1b2c3d-0000-4000-8000-00000000000b");
    // Carries a valid name and the marker of an ended run, so it would be removed if the linked
    // root were accepted; its survival shows that the root was refused.
    ASSERT_TRUE(planted.createDirectory());
    planted.getChildFile(ReportDatabaseFolders::kOwnerFile).replaceWithText("999999999\nCantelo");
    // Only the parent is made, because the link has to take the place of the root itself.
    ASSERT_TRUE(DatabaseRoot().getParentDirectory().createDirectory());
    ASSERT_EQ(symlink(elsewhere.getFullPathName().toRawUTF8(), DatabaseRoot().getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ(ReportDatabaseFolders::RemoveLeftovers(DatabaseRoot(), "Cantelo"), 0);
    // An empty File means that no folder was made, so nothing was written through the link.
    EXPECT_EQ(ReportDatabaseFolders::CreateForThisRun(DatabaseRoot(), "Cantelo"), File());
    EXPECT_TRUE(planted.isDirectory());

    // Another user's folder in its place (made as root, then given away).
    if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    // Removes only the link, not the folder it leads to, and frees the path for a real folder.
    ASSERT_EQ(unlink(DatabaseRoot().getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE(DatabaseRoot().createDirectory());
    const File theirs = DatabaseRoot().getChildFile("0a1b2c3d-0000-4000-8000-00000000000c");
    ASSERT_TRUE(theirs.createDirectory());
    theirs.getChildFile(ReportDatabaseFolders::kOwnerFile).replaceWithText("999999999\nCantelo");
    // Only the root changes hands; the folder inside stays with the user running the test. The
    // refusal therefore has to come from the owner of the root.
    ASSERT_EQ(chown(DatabaseRoot().getFullPathName().toRawUTF8(), 65534, 65534), 0);
    EXPECT_EQ(ReportDatabaseFolders::RemoveLeftovers(DatabaseRoot(), "Cantelo"), 0);
    EXPECT_EQ(ReportDatabaseFolders::CreateForThisRun(DatabaseRoot(), "Cantelo"), File());
    EXPECT_TRUE(theirs.isDirectory());
}

}  // namespace cantelo
