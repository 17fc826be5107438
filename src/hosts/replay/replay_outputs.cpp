#include "hosts/replay/replay_outputs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include "hosts/shared/png_writer.hpp"
#include "hosts/shared/standard_streams.hpp"
#include "hosts/shared/write_error.hpp"
#include "machine/escaped_text.hpp"

namespace zemrak {

namespace {

constexpr std::size_t traceBufferBytes = std::size_t{1} << 16;

std::string pngName(long long frame) {
    std::string number = std::to_string(frame);
    if (number.size() < 6) {
        number.insert(0, 6 - number.size(), '0');
    }
    return "frame-" + number + ".png";
}

// Which file a name stands for, as far as can be told before anything is written.
struct FileIdentity {
    std::string_view stream;                      // a standard stream, for "-"
    std::optional<std::pair<dev_t, ino_t>> node;  // a file that exists
    std::filesystem::path absolute;               // a file not there yet

    bool sameAs(const FileIdentity& other) const {
        if (!stream.empty() || !other.stream.empty()) {
            return stream == other.stream || (node && node == other.node);
        }
        if (node || other.node) {
            return node == other.node;
        }
        return absolute == other.absolute;
    }
};

std::optional<std::pair<dev_t, ino_t>> nodeOf(const struct stat& status) {
    return std::pair(status.st_dev, status.st_ino);
}

FileIdentity identify(std::string_view path, bool output) {
    FileIdentity identity;
    struct stat status {};
    if (path == "-") {
        identity.stream = output ? standardOutputName : standardInputName;
        // Redirected to a file, the stream is that file too.
        if (fstat(output ? STDOUT_FILENO : STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode)) {
            identity.node = nodeOf(status);
        }
        return identity;
    }
    if (stat(std::string(path).c_str(), &status) == 0) {
        identity.node = nodeOf(status);
        return identity;
    }
    std::error_code ignored;
    identity.absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(path), ignored);
    return identity;
}

}  // namespace

TextOutput::TextOutput(const std::string& path) : name_(outputName(path)) {
    if (path == "-") {
        stream_ = stdout;
        return;
    }
    stream_ = std::fopen(path.c_str(), "wb");
    if (stream_ == nullptr) {
        fail();
    }
    std::setvbuf(stream_, nullptr, _IOFBF, traceBufferBytes);
}

TextOutput::~TextOutput() {
    // After a failure: keep what was written, report nothing more.
    if (stream_ != nullptr && stream_ != stdout) {
        std::fclose(stream_);
    }
}

void TextOutput::fail() {
    throw WriteError(name_, systemReason(errno));
}

void TextOutput::writeLine(std::string_view line) {
    if (std::fwrite(line.data(), 1, line.size(), stream_) != line.size() ||
        std::fputc('\n', stream_) == EOF) {
        fail();
    }
}

void TextOutput::flush() {
    if (std::fflush(stream_) != 0) {
        fail();
    }
}

void TextOutput::close() {
    std::FILE* stream = std::exchange(stream_, nullptr);
    if (std::fclose(stream) != 0) {
        fail();
    }
}

PngFolder::PngFolder(const std::string& path, std::optional<FrameList> frames)
    : folder_(path), frames_(std::move(frames)) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
        throw WriteError(path, error.message());
    }
    if (!std::filesystem::is_directory(folder_, error)) {
        throw WriteError(path, "not a folder");
    }
    // Proves that files can be made there; the trial file goes as it came.
    const StagedFile trial(folder_ / pngName(0));
}

void PngFolder::write(long long frame, const Page& page) const {
    writePagePng(folder_ / pngName(frame), page);
}

FileOutput::FileOutput(const std::string& path) : name_(outputName(path)) {
    if (path == "-") {
        stream_ = stdout;
        return;
    }
    // A file goes under a temporary name first, beside the file a link leads to. Anything else
    // that exists, a pipe or a device, is written straight: renaming onto it would replace it.
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
        std::error_code unresolved;
        const std::filesystem::path target = std::filesystem::canonical(path, unresolved);
        staged_.emplace(unresolved ? std::filesystem::path(path) : target);
        return;
    }
    stream_ = std::fopen(path.c_str(), "wb");
    if (stream_ == nullptr) {
        throw WriteError(name_, systemReason(errno));
    }
    ownsStream_ = true;
}

FileOutput::~FileOutput() {
    if (ownsStream_ && stream_ != nullptr) {
        std::fclose(stream_);
    }
}

void FileOutput::finish() {
    if (staged_) {
        staged_->publish();
        return;
    }
    std::FILE* stream = std::exchange(stream_, nullptr);
    if (std::fclose(stream) != 0) {
        throw WriteError(name_, systemReason(errno));
    }
}

void openOutputs(const ReplayOptions& options, ReplayOutputs& outputs) {
    if (options.pngDir) {
        outputs.png.emplace(*options.pngDir, options.pngFrames);
    }
    if (options.wavPath) {
        outputs.wav.emplace(*options.wavPath);
    }
    if (options.saveStatePath) {
        outputs.saveState.emplace(*options.saveStatePath);
    }
    if (options.tracePath) {
        outputs.trace.emplace(*options.tracePath);
    }
}

std::optional<std::string> findNameClash(const ReplayOptions& options) {
    struct Named {
        std::string_view option;
        const std::optional<std::string>& path;
    };
    const std::array<Named, 4> outputs{{
        {"--trace", options.tracePath},
        {"--png", options.pngDir},
        {"--wav", options.wavPath},
        {"--save-state", options.saveStatePath},
    }};
    const auto quoted = [](std::string_view path) {
        return "'" + escapedExcerpt(path, nameExcerptBytes) + "'";
    };
    const FileIdentity script = identify(options.scriptPath, false);
    // The state a run goes on from may be replaced by the state after it, never by another file.
    const std::optional<FileIdentity> loaded =
        options.loadStatePath ? std::optional(identify(*options.loadStatePath, false))
                              : std::nullopt;
    std::vector<std::pair<std::string_view, FileIdentity>> seen;
    for (const Named& named : outputs) {
        if (!named.path) {
            continue;
        }
        const FileIdentity identity = identify(*named.path, true);
        if (identity.sameAs(script)) {
            return std::string(named.option) + " " + quoted(*named.path) +
                   " names the script, which it would overwrite";
        }
        if (loaded && named.option != "--save-state" && identity.sameAs(*loaded)) {
            return std::string(named.option) + " " + quoted(*named.path) +
                   " names the save state the run goes on from, which it would overwrite";
        }
        for (const auto& [option, other] : seen) {
            if (identity.sameAs(other)) {
                return std::string(option) + " and " + std::string(named.option) +
                       " name the same file, " + quoted(*named.path);
            }
        }
        seen.emplace_back(named.option, identity);
    }
    return std::nullopt;
}

}  // namespace zemrak
