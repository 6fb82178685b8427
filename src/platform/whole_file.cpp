/*
 * Opens the path once and makes its checks on that descriptor, so the file examined is the file
 * then read. Type and size are tested before the first byte is read, and the size again after each
 * block. Failures after the open close the descriptor first, then go through one helper that
 * empties the content and builds the message.
 */
#include "platform/whole_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace castra {

bool readWholeFile(const std::string& path, std::size_t maxBytes, const std::string& what, std::string& content,
                   std::string& error) {
    content.clear();
    const auto fail = [&](const std::string& why) {
        content.clear();
        error = what + " " + path + ": " + why;
        return false;
    };
    // Non-blocking, so that a pipe at that name cannot hang the game before it is refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // close() may overwrite errno, so the reason is kept first.
        const int err = errno;
        ::close(fd);
        return fail(std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail("larger than " + std::to_string(maxBytes) + " bytes");
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before it delivered anything: try again.
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return fail(std::strerror(err));
        }
        if (n == 0) break;
        // Content can pass the limit by at most one buffer before the check below refuses it.
        content.append(buffer, static_cast<std::size_t>(n));
        // A file that grows while it is read is held to the same bound.
        if (content.size() > maxBytes) {
            ::close(fd);
            return fail("larger than " + std::to_string(maxBytes) + " bytes");
        }
    }
    ::close(fd);
    return true;
}

} // namespace castra
