#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace cantelo {

// A folder nothing can be written into for as long as it lives: its permissions are
// taken away, and where that does not stop this user (a super-user) it is made
// immutable. Locked() tells whether either worked.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const juce::File& folderToLock) : folder(folderToLock) {
        folder.setReadOnly(true);
        if (!CanWrite()) return;
        SetImmutable(true);
        immutable = true;
    }
    ~ReadOnlyFolder() {
        if (immutable) SetImmutable(false);
        folder.setReadOnly(false);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Locked() const { return !CanWrite(); }

private:
    bool CanWrite() const {
        const juce::File probe = folder.getChildFile(".write-probe");
        if (!probe.create().wasOk()) return false;
        probe.deleteFile();
        return true;
    }

    void SetImmutable(bool on) const {
        const int descriptor = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
        if (descriptor < 0) return;
        int flags = 0;
        if (::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
        }
        ::close(descriptor);
    }

    juce::File folder;
    bool immutable = false;
};

}  // namespace cantelo
