// A small file of the user's, such as the settings file: read only when it is
// a regular file within a bound, and replaced whole so that no reader ever
// sees it half written. No Qt.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct UserFile {
    bool exists = false;
    std::string bytes;
    std::string error;  // why it is not read; empty when it was, or when it does not exist
};

// Reads `path`, following symbolic links. Anything but a regular file (a FIFO
// would block, a device hold up the caller) and a file of more than `largest`
// bytes is not read and gives an error.
UserFile readUserFile(const std::filesystem::path& path, std::uintmax_t largest);

// Replaces the file at `path` with `bytes`: written to a new file beside it,
// flushed to the disk, then renamed over it. A symbolic link is followed and
// stays a link: the file it leads to is replaced. The file keeps its mode; a
// new file gets the mode that the umask gives. Returns why it could not be
// written (the file is then as it was); empty when it was.
std::string replaceUserFile(const std::filesystem::path& path, std::string_view bytes);
