/*
 * Opens the places a run writes to and finds clashes between the names given for them.
 * findNameClash and findPictureClash only compare names, and have to come before openOutputs,
 * which already creates folders and files. TextOutput writes its lines straight to the
 * destination, while FileOutput and PngFolder go through temporary files where they can, so that
 * an unfinished file does not stand under the final name. Errors while opening, writing or
 * finishing are thrown as WriteError.
 */
#include "hosts/replay/replay_outputs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <system_error>
#include <utility>
#include <vector>

#include "hosts/shared/file_identity.hpp"
#include "hosts/shared/folders.hpp"
#include "hosts/shared/png_writer.hpp"
#include "hosts/shared/standard_streams.hpp"
#include "hosts/shared/stream_file.hpp"
#include "hosts/shared/write_error.hpp"
#include "machine/escaped_text.hpp"

namespace zemrak {

namespace {

constexpr std::size_t traceBufferBytes = std::size_t{1} << 16;

// Pads to six digits, so that names sort in frame order up to 999999: 42 gives frame-000042.png. A
// longer number is kept whole, as in frame-1234567.png.
std::string pngName(long long frame) {
    std::string number = std::to_string(frame);
    if (number.size() < 6) {
        number.insert(0, 6 - number.size(), '0');
    }
    return "frame-" + number + ".png";
}

// The frame whose picture is called `name`, if it is one's.
std::optional<long long> pictureFrame(const std::string& name) {
    constexpr std::string_view prefix = "frame-";
    constexpr std::string_view suffix = ".png";
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) {
        return std::nullopt;
    }
    // The two lengths cannot add up to more than the name's: the prefix holds no dot, so it cannot
    // overlap the suffix.
    const std::string_view digits =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    long long frame = 0;
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), frame);
    // Making the name again from the number and comparing rejects other spellings: frame-42.png
    // reads as 42, but the picture of frame 42 is frame-000042.png.
    if (error != std::errc{} || stop != digits.data() + digits.size() || pngName(frame) != name) {
        return std::nullopt;
    }
    return frame;
}

// Whether the run may write its picture over the file at `path`, inside the picture folder.
bool isPictureOfTheRun(const ReplayOptions& options, RunFrames frames,
                       const std::filesystem::path& folder, std::string_view path) {
    if (path == "-") {
        return false;
    }
    const std::filesystem::path resolved = resolvedPath(std::string(path));
    // Compares resolved paths, and only a file directly in the folder counts, as pictures are not
    // written into folders below it.
    if (resolved.parent_path() != folder) {
        return false;
    }
    const std::optional<long long> frame = pictureFrame(resolved.filename().string());
    // A picture name outside the run, or one that --png-frames leaves out, is free for other use:
    // with --png-frames 40-60, the name of frame 70 is no clash.
    return frame && *frame >= frames.first && *frame <= frames.last &&
           (!options.pngFrames || options.pngFrames->contains(*frame));
}

}  // namespace

TextOutput::TextOutput(const std::string& path) : name_(outputName(path)) {
    if (path == "-") {
        stream_ = stdout;
        return;
    }
    const int descriptor = openUnshared(path);
    stream_ = fdopen(descriptor, "wb");
    if (stream_ == nullptr) {
        // Saved before close, which may change errno.
        const int error = errno;
        ::close(descriptor);
        throw WriteError(name_, systemReason(error));
    }
    // Has to come before the first write to the stream. Full buffering means a failed write may
    // show only at a later line, at flush or at close.
    std::setvbuf(stream_, nullptr, _IOFBF, traceBufferBytes);
}

TextOutput::~TextOutput() {
    // After a failure: keep what was written, report nothing more.
    if (stream_ != nullptr && stream_ != stdout) {
        std::fclose(stream_);
    }
}

// Reads errno, so it must be called directly after the call that failed.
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
    // fclose ends the stream even when it fails, so the pointer is cleared first and the
    // destructor cannot close it a second time. Nothing may be written after this.
    std::FILE* stream = std::exchange(stream_, nullptr);
    if (std::fclose(stream) != 0) {
        fail();
    }
}

PngFolder::PngFolder(const std::string& path, std::optional<FrameList> frames)
    : folder_(path), frames_(std::move(frames)) {
    createFolders(folder_, 0777);
    // Proves that files can be made there; the trial file goes as it came, and frame 0 has no
    // picture to replace a file of that name with.
    const StagedFile trial(folder_ / pngName(0), StagedFile::Existing::kept);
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
    // stat follows links, so a link to a pipe counts as a pipe. A path it cannot look up, such as
    // a new file or a link to nothing, goes the staged way too.
    if (stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
        // Through a link, even one to nothing, the file is made where the link leads, and the
        // link stays.
        struct stat entry {};
        // lstat looks at the entry itself, which is how a link can be told from the file it leads
        // to.
        const bool link = lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
        staged_.emplace(link ? resolvedPath(path) : std::filesystem::path(path));
        return;
    }
    stream_ = std::fopen(path.c_str(), "wb");
    if (stream_ == nullptr) {
        throw WriteError(name_, systemReason(errno));
    }
    // Set only for a stream opened here, so the destructor leaves standard output open.
    ownsStream_ = true;
}

FileOutput::~FileOutput() {
    if (ownsStream_ && stream_ != nullptr) {
        std::fclose(stream_);
    }
}

// May be called once: it gives up the stream, and closes standard output too, so that the last
// buffered bytes are checked.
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

// The outputs are filled in one by one; when one throws, those opened before it stay in outputs
// and are closed as the caller's object goes away.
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

namespace {

struct Named {
    std::string_view option;
    // A reference into the ReplayOptions, which therefore has to outlive the array outputsOf
    // returns.
    const std::optional<std::string>& path;
};

std::array<Named, 4> outputsOf(const ReplayOptions& options) {
    return {{
        {"--trace", options.tracePath},
        {"--png", options.pngDir},
        {"--wav", options.wavPath},
        {"--save-state", options.saveStatePath},
    }};
}

std::string quotedName(std::string_view path) {
    return "'" + escapedExcerpt(path, nameExcerptBytes) + "'";
}

}  // namespace

// Each output is compared with the script, then with the loaded state, then with the outputs
// before it, and the first clash is returned. If --trace and --wav share a file, the message comes
// up at --wav and names --trace first.
std::optional<std::string> findNameClash(const ReplayOptions& options) {
    const std::array<Named, 4> outputs = outputsOf(options);
    const FileIdentity script = identify(options.scriptPath, StreamRole::input);
    // The state a run goes on from may be replaced by the state after it, never by another file.
    const std::optional<FileIdentity> loaded =
        options.loadStatePath ? std::optional(identify(*options.loadStatePath, StreamRole::input))
                              : std::nullopt;
    std::vector<std::pair<std::string_view, FileIdentity>> seen;
    for (const Named& named : outputs) {
        if (!named.path) {
            continue;
        }
        const FileIdentity identity = identify(*named.path, StreamRole::output);
        if (identity.sameAs(script)) {
            return std::string(named.option) + " " + quotedName(*named.path) +
                   " names the script, which it would overwrite";
        }
        if (loaded && named.option != "--save-state" && identity.sameAs(*loaded)) {
            return std::string(named.option) + " " + quotedName(*named.path) +
                   " names the save state the run goes on from, which it would overwrite";
        }
        for (const auto& [option, other] : seen) {
            if (identity.sameAs(other)) {
                return std::string(option) + " and " + std::string(named.option) +
                       " name the same file, " + quotedName(*named.path);
            }
        }
        seen.emplace_back(named.option, identity);
    }
    return std::nullopt;
}

std::optional<std::string> findPictureClash(const ReplayOptions& options, RunFrames frames) {
    if (!options.pngDir) {
        return std::nullopt;
    }
    const std::filesystem::path pictures = resolvedPath(*options.pngDir);
    for (const Named& named : outputsOf(options)) {
        // --png names the folder itself, so it is left out; the other outputs are tested as
        // possible files inside it.
        if (named.path && named.option != "--png" &&
            isPictureOfTheRun(options, frames, pictures, *named.path)) {
            return std::string(named.option) + " " + quotedName(*named.path) +
                   " names a picture that --png writes";
        }
    }
    if (isPictureOfTheRun(options, frames, pictures, options.scriptPath)) {
        return "--png would write a picture over the script " + quotedName(options.scriptPath);
    }
    return std::nullopt;
}

}  // namespace zemrak
