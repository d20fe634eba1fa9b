#include "app/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <optional>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct DescriptorCloser {
    // A descriptor held by value; -1 is none.
    struct pointer {
        int fd = -1;
        pointer() = default;
        pointer(std::nullptr_t) {}
        explicit pointer(int descriptor) : fd(descriptor) {}
        explicit operator bool() const { return fd >= 0; }
        bool operator==(const pointer&) const = default;
    };
    void operator()(pointer descriptor) const noexcept { ::close(descriptor.fd); }
};
using Descriptor = std::unique_ptr<int, DescriptorCloser>;

Descriptor openDescriptor(const fs::path& path, int flags, mode_t mode = 0) {
    return Descriptor(DescriptorCloser::pointer(::open(path.c_str(), flags | O_CLOEXEC, mode)));
}

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

std::string cannotRead(int error) {
    return "the file cannot be read: " + systemReason(error);
}

std::string cannotWrite(int error) {
    return "the file cannot be written: " + systemReason(error);
}

std::string tooLarge(std::uintmax_t largest) {
    return "the file is larger than " + std::to_string(largest / 1024) + " KiB";
}

// Appends up to `largest` + 1 bytes of `fd` to `bytes`, so that a file that
// grew past the bound shows it. Returns the errno of a failed read, or 0.
int readBounded(int fd, std::uintmax_t largest, std::string& bytes) {
    char buffer[16 * 1024];
    while (bytes.size() <= largest) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return 0;
}

}  // namespace

UserFile readUserFile(const fs::path& path, std::uintmax_t largest) {
    UserFile file;
    // Looked at before it is opened: opening a FIFO or a device may block or
    // act on it.
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return file;
    file.exists = true;
    if (error) {
        file.error = cannotRead(error.value());
        return file;
    }
    if (status.type() != fs::file_type::regular) {
        file.error = "it is not a regular file";
        return file;
    }
    const Descriptor fd = openDescriptor(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    struct stat opened {};
    if (!fd || ::fstat(fd.get().fd, &opened) != 0) {
        file.error = cannotRead(errno);
    } else if (!S_ISREG(opened.st_mode)) {  // swapped since it was looked at
        file.error = "it is not a regular file";
    } else if (static_cast<std::uintmax_t>(opened.st_size) > largest) {
        file.error = tooLarge(largest);
    } else if (const int failed = readBounded(fd.get().fd, largest, file.bytes); failed != 0) {
        file.error = cannotRead(failed);
    } else if (file.bytes.size() > largest) {
        file.error = tooLarge(largest);
    }
    if (!file.error.empty()) file.bytes.clear();
    return file;
}

namespace {

// The file that a chain of symbolic links at `path` ends in, which may not
// exist yet; `path` itself when it is no link.
std::optional<fs::path> linkTarget(fs::path path, std::string& error) {
    // As many links as the kernel follows in a path before it gives up.
    constexpr int mostLinks = 40;
    for (int links = 0;; ++links) {
        std::error_code failed;
        if (!fs::is_symlink(fs::symlink_status(path, failed))) return path;
        const fs::path next = fs::read_symlink(path, failed);
        if (failed || links == mostLinks) {
            error = "its symbolic link cannot be followed: " +
                    systemReason(failed ? failed.value() : ELOOP);
            return std::nullopt;
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

// A new file beside the one it will replace, removed again unless it was
// renamed over that one.
class Replacement {
public:
    explicit Replacement(const fs::path& target) : target_(target) {
        std::random_device random;
        for (int tries = 0; tries < 16 && !fd_; ++tries) {
            path_ = target;
            path_.replace_filename("." + target.filename().string() + ".new-" +
                                   std::to_string(random()));
            // 0666 and the umask, as any new file; an old file's mode is set later.
            fd_ = openDescriptor(path_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
            if (!fd_ && errno != EEXIST) break;
        }
        if (!fd_) error_ = errno;
        made_ = static_cast<bool>(fd_);
    }
    ~Replacement() {
        if (made_ && !renamed_) ::unlink(path_.c_str());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Writes `bytes` with `mode`, when given, flushes them and renames the
    // file over the target. Returns the errno of the first step that failed.
    int commit(std::string_view bytes, std::optional<mode_t> mode) {
        if (!fd_) return error_;
        if (const int failed = writeAll(bytes); failed != 0) return failed;
        if (mode && ::fchmod(fd_.get().fd, *mode) != 0) return errno;
        if (::fsync(fd_.get().fd) != 0) return errno;
        if (::close(fd_.release().fd) != 0) return errno;
        if (::rename(path_.c_str(), target_.c_str()) != 0) return errno;
        renamed_ = true;
        // The rename lasts once the folder is on the disk too; a file system
        // that cannot flush a folder has still renamed.
        if (const Descriptor folder = openDescriptor(target_.parent_path(), O_RDONLY | O_DIRECTORY))
            ::fsync(folder.get().fd);
        return 0;
    }

private:
    int writeAll(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t wrote = ::write(fd_.get().fd, bytes.data(), bytes.size());
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote < 0) return errno;
            bytes.remove_prefix(static_cast<std::size_t>(wrote));
        }
        return 0;
    }

    fs::path target_;
    fs::path path_;
    Descriptor fd_;
    int error_ = 0;
    bool made_ = false;
    bool renamed_ = false;
};

}  // namespace

std::string replaceUserFile(const fs::path& path, std::string_view bytes) {
    std::string error;
    const std::optional<fs::path> target = linkTarget(path, error);
    if (!target) return error;
    std::optional<mode_t> mode;
    struct stat old {};
    if (::stat(target->c_str(), &old) == 0) {
        // A file its owner made read-only stays as it is, though its folder
        // would let a new one take its place.
        if (::access(target->c_str(), W_OK) != 0) return cannotWrite(errno);
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        return cannotWrite(errno);
    }
    Replacement replacement(*target);
    if (const int failed = replacement.commit(bytes, mode); failed != 0) return cannotWrite(failed);
    return {};
}
