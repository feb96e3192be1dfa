// Small files that must never be lost: read under a shared advisory lock, and replaced as a
// whole under an exclusive one.
//
// A replacement writes a new file beside the old one (same folder, a name of its own per
// process), flushes it to the disk and renames it over the old name, so that at every moment
// the name holds either the complete old file or the complete new one: a crash, a full disk
// or a refused write while saving leaves the old file as it was. The new file gets the old
// file's permission bits (a new name: 0666 less the umask).
//
// Locks are flock advisory locks on the file under its name. A writer that finds the name
// replaced while it waited for the lock locks the new file instead. A lock that another
// program keeps for more than kLockWaitMs is not waited for any longer: reading and renaming
// keep files whole without it. Locks never outlive the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

constexpr int kLockWaitMs = 2000;

enum class FileRead {
  Ok,       // the file was read (possibly empty)
  Missing,  // no file of that name
  Failed,   // it exists but cannot be opened or read; error says why
};

// Reads at most maxBytes from the start of the file into out (the rest of a longer file is
// not read).
FileRead ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                       std::string& error);

// Replaces the file's contents with bytes. With keepTail, the bytes of the old file past
// bytes.size() follow them in the new file, so a longer old file keeps its tail. False, with
// the reason in error and the old file untouched, when the new file cannot be written or put
// in place.
bool ReplaceFile(const std::string& path, std::span<const uint8_t> bytes, bool keepTail,
                 std::string& error);

// Whether anything (file, folder, link) has this name.
bool PathExists(const std::string& path);

}  // namespace platform
