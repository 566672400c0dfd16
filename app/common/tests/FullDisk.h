#pragma once

#include <juce_core/juce_core.h>

#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>

// A folder on a disk with room for only a little: a small memory file system mounted
// for the test when this user may mount one, or else a limit on the size of any file
// this process writes, which a full disk looks like to the writer. Ready() tells
// whether either holds; a test that needs a full disk fails without one.
class FullDisk {
public:
    static constexpr juce::int64 kRoomBytes = 256 * 1024;

    FullDisk()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("cantelo-full-disk-" +
                                                  juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()),
                                              "", false)) {
        if (!folder.createDirectory()) return;
        const juce::String options = "size=" + juce::String(kRoomBytes);
        mounted = ::mount("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options.toRawUTF8()) == 0;
    }
    ~FullDisk() {
        LiftLimit();
        folder.deleteRecursively();
        if (mounted) ::umount(folder.getFullPathName().toRawUTF8());
        folder.deleteRecursively();
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool Ready() const { return folder.isDirectory(); }
    bool Mounted() const { return mounted; }

    // From here on the disk is full: without a mount, files stop growing past the room.
    void Fill() {
        if (mounted || limited) return;
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = static_cast<rlim_t>(kRoomBytes);
        limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    void LiftLimit() {
        if (!limited) return;
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        limited = false;
    }

    const juce::File folder;

private:
    bool mounted = false;
    bool limited = false;
    rlimit saved{};
    void (*previousHandler)(int) = SIG_DFL;
};
