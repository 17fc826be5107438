#include "hosts/shared/standard_streams.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zemrak {

std::string scriptName(std::string_view path) {
    return std::string(path == "-" ? standardInputName : path);
}

std::string outputName(std::string_view path) {
    return std::string(path == "-" ? standardOutputName : path);
}

void occupyClosedStandardStreams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free number is this one, since the ones below are open by now.
            open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        }
    }
}

}  // namespace zemrak
