#pragma once

#include <string>

namespace cantelo::platform {

// Folders of this user's alone, for what another user of the machine must neither read
// nor plant (locks, crash databases).

// Makes the folder (its last level only) with mode 0700 when missing. True when it is
// then a real folder (no symbolic link) owned by this user; one of ours that others
// may enter is closed to them first. False for a folder of another user.
bool MakePrivateFolder(const std::string& path);

// The folder for this user's short-lived files, made private: /run/user/<uid>/cantelo
// when the system keeps /run/user/<uid> as this user's private folder, else
// <cache>/cantelo/runtime with <cache> $XDG_CACHE_HOME or the home folder's .cache.
// It follows from the user, not from $XDG_RUNTIME_DIR, which a login over ssh, cron or
// a differently started host may lack: every process of one user must find the same
// locks. clearedAtStart tells whether the system empties it when the machine starts
// (only the first does). False, and an empty path, when neither can be had.
bool QueryPrivateRuntimeFolder(std::string& path, bool& clearedAtStart);

// The name with every character other than a letter, a digit, "_" or "-" replaced by
// "_", for a file of ours in the runtime folder.
std::string PlainFileName(const std::string& name);

// The folder holding every user's session folder, /run/user unless a test has pointed it
// at a scratch folder of its own (before any other thread asks for the runtime folder).
std::string GetSessionFoldersParent();
void SetSessionFoldersParent(const std::string& parent);

// An identifier of this start of the machine, for names that must not outlive it;
// empty when the system does not tell.
std::string CurrentBootId();

}  // namespace cantelo::platform
