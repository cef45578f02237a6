/*
 * Wraps POSIX calls so that a failure becomes a FileError built from errno, while descriptors are
 * closed by a scope guard during the unwinding. WriteAtomic is made of the smaller operations:
 * WriteFile to a sibling, Move over the target, SyncDirectory on the parent. Reads are bounded
 * twice, by the reported size and again by the bytes that really arrive.
 */
#include "engine/platform/files/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace engine::platform::files {

namespace {

// Takes the error code by value because later calls, even those building the message, may change
// errno.
[[noreturn]] void Fail(const char* operation, const std::string& path, int error) {
    throw FileError(ErrorPrefix<Files>() + operation + " failed for '" + path +
                    "': " + std::strerror(error));
}

// Closes on every path out of a function so a failed write does not leak the descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    // Ignores the result of close; code that must know whether closing worked calls Release() and
    // closes by itself.
    ~Descriptor() {
        if (_fd >= 0)
            ::close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return _fd; }
    // Gives up ownership: with _fd at -1 the destructor does nothing, so the number is not closed
    // twice, which could hit a descriptor opened meanwhile by another thread.
    int Release() {
        int fd = _fd;
        _fd = -1;
        return fd;
    }

private:
    int _fd;
};

}  // namespace

std::string Files::Join(std::string_view a, std::string_view b) {
    if (a.empty())
        return std::string(b);
    if (b.empty())
        return std::string(a);
    if (b.front() == '/')
        return std::string(b);
    std::string result(a);
    // "a//" and "b" give "a/b". A root of "/" survives the loop and gets no second slash, so "/"
    // and "b" give "/b".
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    if (result != "/")
        result += '/';
    result += b;
    return result;
}

std::string Files::DirectoryOf(std::string_view path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos)
        return "";
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

bool Files::Exists(const std::string& path) {
    struct stat st {};
    // Follows symbolic links and accepts regular files only: a directory, or a path that stat
    // cannot examine, gives false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void Files::CreateDirectories(const std::string& path) {
    if (path.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec)
        Fail("create directory", path, ec.value());
}

void Files::WriteFile(const std::string& path, const void* data, std::size_t size, bool sync) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.Get() < 0)
        Fail("open for writing", path, errno);
    const char* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. EINTR
    // means a signal came before anything was written, and the call is repeated.
    while (written < size) {
        ssize_t n = ::write(fd.Get(), bytes + written, size - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("write", path, errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (sync && ::fsync(fd.Get()) != 0)
        Fail("fsync", path, errno);
    // Closed by hand because some file systems report a failed write only here.
    if (::close(fd.Release()) != 0)
        Fail("close", path, errno);
}

void Files::WriteAtomic(const std::string& path, std::string_view contents) {
    const std::string temp = path + ".tmp";
    // The data must be on disk before the rename, or a power cut could leave the new name on
    // incomplete contents. If this step throws, `path` still holds its old contents.
    WriteFile(temp, contents.data(), contents.size(), true);
    Move(temp, path);
    SyncDirectory(DirectoryOf(path));
}

namespace {

[[noreturn]] void TooLarge(const std::string& path, std::size_t size, std::size_t limit) {
    throw FileError(ErrorPrefix<Files>() + "'" + path + "' is " + std::to_string(size) +
                    " bytes, more than the limit of " + std::to_string(limit) +
                    " bytes for a file the game reads");
}

}  // namespace

void Files::CheckSize(const std::string& path, std::size_t maxBytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::size_t>(st.st_size) > maxBytes)
        TooLarge(path, static_cast<std::size_t>(st.st_size), maxBytes);
}

std::string Files::ReadAll(const std::string& path, std::size_t maxBytes) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        Fail("open for reading", path, errno);
    struct stat st {};
    // Measures the open descriptor, not the path, so the size belongs to the very file being read,
    // even if the path is replaced meanwhile.
    if (::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (static_cast<std::size_t>(st.st_size) > maxBytes)
            TooLarge(path, static_cast<std::size_t>(st.st_size), maxBytes);
    }
    std::string content;
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("read", path, errno);
        }
        if (n == 0)
            break;
        // With a limit of 100 and 90 bytes held, a read of 20 is refused as 110; exactly 100 would
        // pass.
        if (content.size() + static_cast<std::size_t>(n) > maxBytes)  // grew, or not a file
            TooLarge(path, content.size() + static_cast<std::size_t>(n), maxBytes);
        content.append(chunk, static_cast<std::size_t>(n));
    }
    return content;
}

void Files::Move(const std::string& from, const std::string& to) {
    // The quotes inside the argument complete those in Fail(), giving "move failed for 'a' to
    // 'b'".
    if (::rename(from.c_str(), to.c_str()) != 0)
        Fail("move", from + "' to '" + to, errno);
}

void Files::Delete(const std::string& path) {
    if (::unlink(path.c_str()) != 0)
        Fail("delete", path, errno);
}

void Files::SyncDirectory(const std::string& directory) {
    // DirectoryOf() gives "" for a bare file name, which here means the current directory.
    const std::string dir = directory.empty() ? "." : directory;
    Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0)
        Fail("open directory", dir, errno);
    if (::fsync(fd.Get()) != 0)
        Fail("fsync directory", dir, errno);
}

}  // namespace engine::platform::files
