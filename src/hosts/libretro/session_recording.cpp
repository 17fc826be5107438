/*
 * Keeps a text recording of a session in step with play, including jumps back in time. The writer
 * formats lines and hands them to the file sink, which tracks its length and remembers its first
 * error; after each frame the session notes that length and the machine's fingerprint under the
 * frame's number. Going back looks up the frame, compares fingerprints and cuts the file to the
 * noted length. This needs begin first, then the frames in order without gaps, as the position in
 * the list is the frame number. Once ended, the later calls do nothing.
 */
#include "hosts/libretro/session_recording.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

#include "hosts/shared/write_error.hpp"
#include "machine/escaped_text.hpp"

namespace zemrak {

namespace {

constexpr std::string_view programName = "zemrak_libretro";
// Names tried beside the first before giving up: sessions started within one second.
constexpr int namesToTry = 100;

std::string nameInMessages(const std::filesystem::path& path) {
    return escapedExcerpt(path.string(), nameExcerptBytes);
}

}  // namespace

// The file, opened only if it did not exist, and written at its end a whole line at a time.
class SessionRecording::File final : public LineSink {
public:
    // -1 with errno set when the file cannot be created.
    static int open(const std::filesystem::path& path) {
        // O_EXCL makes the test for an existing file and its creation one step, so two sessions
        // cannot both take a name. O_APPEND makes each write land at the current end: after a cut,
        // a plain file offset would still point past it and leave a gap of zero bytes.
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
    }
    explicit File(int descriptor) : descriptor_(descriptor) {}
    ~File() override { ::close(descriptor_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    void writeLine(std::string_view line) override {
        // Later lines are dropped after a failure, so that error_ keeps the first errno until the
        // session asks for it.
        if (error_ != 0) {
            return;
        }
        // The newline joins the line before writing, so that both normally go out in one call; the
        // loop sends the rest when the system takes only a part.
        std::string whole(line);
        whole += '\n';
        std::string_view rest = whole;
        while (!rest.empty()) {
            const ssize_t written = ::write(descriptor_, rest.data(), rest.size());
            // A signal came before any byte was written: the same bytes are tried again.
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written < 0) {
                error_ = errno;
                // What went out of the line is taken back, so that the file ends with a whole
                // line; should that fail too, a reader reports the last line as cut.
                [[maybe_unused]] const int cut = ::ftruncate(descriptor_, length_);
                return;
            }
            rest.remove_prefix(static_cast<std::size_t>(written));
            length_ += written;
        }
    }
    void sync() override {
        // EINVAL means that the descriptor's kind of file cannot be synchronised, which is no loss
        // of data.
        if (error_ == 0 && ::fdatasync(descriptor_) != 0 && errno != EINVAL) {
            error_ = errno;
        }
    }
    // The noted length follows only a cut that worked. A failed one is kept as the error, which
    // the next frameEnded reports.
    void cutTo(std::int64_t length) {
        if (error_ == 0 && ::ftruncate(descriptor_, length) != 0) {
            error_ = errno;
        } else if (error_ == 0) {
            length_ = length;
        }
    }
    std::int64_t length() const { return length_; }
    // The errno of the first failure, 0 while there has been none.
    int error() const { return error_; }

private:
    int descriptor_;
    std::int64_t length_ = 0;
    int error_ = 0;
};

std::unique_ptr<SessionRecording> SessionRecording::create(const std::filesystem::path& folder,
                                                           const std::tm& localTime,
                                                           std::ostream& errors) {
    const std::string first = recordingFileName(localTime);
    const std::string stem = first.substr(0, first.size() - std::string_view(".keys").size());
    // With a first name of `x.keys`, the tries go on with `x-2.keys` up to `x-100.keys`.
    for (int number = 1; number <= namesToTry; ++number) {
        const std::filesystem::path path =
            folder / (number == 1 ? first : stem + '-' + std::to_string(number) + ".keys");
        const int descriptor = File::open(path);
        if (descriptor >= 0) {
            return std::unique_ptr<SessionRecording>(
                new SessionRecording(std::make_unique<File>(descriptor), path, errors));
        }
        // Only a taken name is worth another try; a missing folder or a denied permission would
        // stop the other names too.
        if (errno != EEXIST) {
            errors << programName << ": " << nameInMessages(path) << ": " << systemReason(errno)
                   << ": the session is not recorded\n";
            return nullptr;
        }
    }
    errors << programName << ": " << nameInMessages(folder / first) << ": that name and "
           << namesToTry - 1 << " others like it are taken: the session is not recorded\n";
    return nullptr;
}

// The writer holds a plain pointer to the file that file_ owns. file_ is declared before writer_,
// so it is set when the pointer is taken and outlives the writer on destruction.
SessionRecording::SessionRecording(std::unique_ptr<File> file, std::filesystem::path path,
                                   std::ostream& errors)
    : file_(std::move(file)), path_(std::move(path)), errors_(errors), writer_({file_.get()}) {}

// Defined here because destroying the unique_ptr needs the complete File, which the header only
// declares.
SessionRecording::~SessionRecording() = default;

bool SessionRecording::writing() const {
    return !ended_;
}

void SessionRecording::begin(std::string_view program, std::string_view date, TimeUnits start,
                             std::uint64_t fingerprint) {
    writer_.begin(program, date, start);
    // Entry 0 is the start, so a session can go back to before its first frame. It counts as
    // checked, having no frame to check.
    frames_.push_back({file_->length(), fingerprint, true});
}

void SessionRecording::frameStarted(long long frame, std::span<const Keystroke> keystrokes) {
    if (writing()) {
        writer_.frameStarted(frame, std::nullopt, keystrokes);
    }
}

void SessionRecording::frameEnded(long long frame, std::uint32_t generatorState, bool last,
                                  std::uint64_t fingerprint) {
    if (!writing()) {
        return;
    }
    writer_.frameEnded(frame, generatorState, last);
    // finish reads this flag to tell whether the last frame still needs its check.
    const bool checked = last || frame % RecordingWriter::framesPerCheck == 0;
    // The length is taken after the frame's lines, so that cutting to it keeps this frame and
    // drops the ones after it.
    frames_.push_back({file_->length(), fingerprint, checked});
    // The writer's calls return no error, so the sink is asked once a frame; ending here also
    // makes the message appear only once.
    if (file_->error() != 0) {
        errors_ << programName << ": " << nameInMessages(path_) << ": "
                << systemReason(file_->error()) << ": the recording ends here\n";
        ended_ = true;
    }
}

void SessionRecording::wentBackTo(long long frame, std::uint64_t fingerprint) {
    if (!writing()) {
        return;
    }
    const auto index = static_cast<std::size_t>(frame);
    // A frame number alone could belong to another session, so the fingerprint must match too.
    // Going back to frame 200 of 500 cuts the file after frame 200 and keeps 201 entries, so that
    // the next frame, 201, lands at index 201 again.
    if (frame >= 0 && index < frames_.size() && frames_[index].fingerprint == fingerprint) {
        file_->cutTo(frames_[index].end);
        frames_.resize(index + 1);
        return;
    }
    writer_.comment(
        "the session went on from a save state of another session: the "
        "recording ends here");
    ended_ = true;
}

void SessionRecording::finish(long long frame, std::uint32_t generatorState) {
    if (!writing()) {
        return;
    }
    // The last frame was recorded without knowing that it was the last, so its check is added now
    // unless it has one. With no frame played there is nothing to check.
    if (frame > 0 && !frames_.back().checked) {
        writer_.frameEnded(frame, generatorState, true);
    }
    file_->sync();
    ended_ = true;
}

}  // namespace zemrak
