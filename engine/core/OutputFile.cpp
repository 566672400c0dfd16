#include "engine/core/OutputFile.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "engine/core/FileName.h"

namespace nwsinger2 {

namespace {

// A name beside path that no other writer picks: the folder is the target's,
// so the rename that puts the file in place stays on one file system.
std::string TemporaryNameBeside(const std::string& path) {
    std::random_device source;
    const uint64_t salt = (static_cast<uint64_t>(source()) << 32) ^ source();
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%016" PRIx64 ".part", salt);
    return path + suffix;
}

bool WritesAnew(std::ios_base::openmode mode) {
    return (mode & (std::ios_base::in | std::ios_base::app)) == 0;
}

}  // namespace

OutputFile::OutputFile() : wrapper_(file_) {}

OutputFile::OutputFile(const std::string& path, std::ios_base::openmode mode) : wrapper_(file_) {
    Open(path, mode);
}

OutputFile::~OutputFile() {
    Discard();
}

void OutputFile::Open(const std::string& path, std::ios_base::openmode mode) {
    Discard();
    target_ = CheckFileName(path);
    file_.clear();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(target_, error);
    if (std::filesystem::is_directory(status)) {
        // Nothing could take a folder's place.
        file_.setstate(std::ios_base::failbit);
        return;
    }
    // A device or a pipe is written as it stands: putting a file in its place would
    // take it away.
    const bool replaces = WritesAnew(mode) && (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status));
    if (replaces && std::filesystem::is_symlink(std::filesystem::symlink_status(target_, error))) {
        // The file a link names is replaced; the link stays.
        const std::filesystem::path linked = std::filesystem::canonical(target_, error);
        if (!error) target_ = linked.string();
    }
    temporary_ = replaces ? TemporaryNameBeside(target_) : std::string();
    file_.open(temporary_.empty() ? target_ : temporary_, mode | std::ios_base::out);
    if (!file_.is_open()) temporary_.clear();
}

bool OutputFile::Close() {
    if (!file_.is_open()) {
        file_.setstate(std::ios_base::failbit);
        return false;
    }
    file_.close();
    if (file_.fail()) {
        RemoveTemporary();
        return false;
    }
    if (temporary_.empty()) return true;
    std::error_code error;
    std::filesystem::rename(temporary_, target_, error);
    if (error) {
        RemoveTemporary();
        file_.setstate(std::ios_base::failbit);
        return false;
    }
    temporary_.clear();
    return true;
}

void OutputFile::Discard() {
    if (file_.is_open()) file_.close();
    RemoveTemporary();
}

void OutputFile::RemoveTemporary() {
    if (temporary_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
    temporary_.clear();
}

}  // namespace nwsinger2
