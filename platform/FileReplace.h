#pragma once

#include <string>

namespace cantelo::platform {

// The steps of replacing a file whole. Each returns false, with the error's text in
// error when one is given, and changes nothing it did not say it changes.

// Makes the file's bytes durable: they are on the disk once this returns true.
bool SyncFileToDisk(const std::string& path, std::string* error = nullptr);
// Renames from over to in one step (the old file at to is never deleted first, so a
// kill at any moment leaves one of the two), then makes the new name durable by
// syncing the folder. from and to must be in the same folder. The new file takes the
// old one's permissions.
bool RenameOver(const std::string& from, const std::string& to, std::string* error = nullptr);

// A new, empty file marked as being written for as long as the object lives. The mark
// ends with the process that holds it, however that ends, so a file still marked has
// a live writer and one no longer marked was abandoned.
class WritingMark {
public:
    // Creates the file; fails (Held() false) when it exists already.
    explicit WritingMark(const std::string& path, std::string* error = nullptr);
    ~WritingMark();

    WritingMark(const WritingMark&) = delete;
    WritingMark& operator=(const WritingMark&) = delete;

    bool Held() const { return descriptor_ >= 0; }
    // Ends the mark before the object goes.
    void Release();

private:
    int descriptor_ = -1;
};

// Deletes the file unless a writer, in this process or another, still marks it; true
// when it was deleted.
bool RemoveIfAbandoned(const std::string& path);

}  // namespace cantelo::platform
