#pragma once

#include <juce_core/juce_core.h>

#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>

namespace cantelo {

// A folder on a disk with room for only a little: a small memory file system mounted
// for the test when this user may mount one, or else a limit on the size of any file
// this process writes, which a full disk looks like to the writer. Ready() tells
// whether either holds; a test that needs a full disk fails without one.
class FullDisk {
public:
    static constexpr juce::int64 kRoomBytes = 256 * 1024;
    static constexpr const char* kFillerName = "filler";
    static constexpr size_t kFillerPageBytes = 4096;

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

    // From here on at most roomLeft more bytes fit: on the mounted disk a filler file
    // takes the rest (it is named filler, and is no file of the code under test); without
    // a mount, files stop growing past roomLeft.
    void Fill(juce::int64 roomLeft = kRoomBytes) {
        if (mounted) {
            if (folder.getBytesFreeOnVolume() <= roomLeft) return;
            juce::FileOutputStream filler(folder.getChildFile(kFillerName));
            const juce::MemoryBlock page(kFillerPageBytes, true);
            while (folder.getBytesFreeOnVolume() > roomLeft && filler.write(page.getData(), page.getSize()))
                filler.flush();
            return;
        }
        if (limited) return;
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = static_cast<rlim_t>(roomLeft);
        limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The files in the folder other than the filler.
    int CountFiles() const {
        int count = 0;
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
            if (entry.getFile().getFileName() != kFillerName) ++count;
        return count;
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

}  // namespace cantelo
