// The picture, sound and screenshot writers with the disk filling up at any byte: each either
// writes its whole file or throws WriteError and leaves nothing behind, no file under its name,
// no temporary file. The disk is made full by the file size limit, so nothing needs root.
//
// The input is read as: two bytes for the limit in bytes (little-endian), one byte choosing the
// writer, and the rest as the picture's colours (one a byte, low four bits) or the sound's
// samples (two bytes each), repeated to fill the page or cut to at most 64 Ki samples.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "hosts/sdl/screenshot.hpp"
#include "hosts/shared/png_writer.hpp"
#include "hosts/shared/staged_file.hpp"
#include "hosts/shared/wav_writer.hpp"
#include "hosts/shared/write_error.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t maxSamples = 65536;

const fs::path& folder() {
    static const fs::path made = [] {
        std::string pattern = fs::temp_directory_path() / "zemrak-writers-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return fs::path(pattern);
    }();
    // Registered after the path is made, so it runs before the path is destroyed.
    static const int removedAtExit = std::atexit([] { fs::remove_all(made); });
    static_cast<void>(removedAtExit);
    return made;
}

// While this lives, no file grows past the limit, and a write that would fails with EFBIG.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

zemrak::Page pageOf(std::span<const std::uint8_t> bytes) {
    zemrak::Page page{};
    for (std::size_t pixel = 0; pixel < page.size() && !bytes.empty(); ++pixel) {
        page[pixel] = bytes[pixel % bytes.size()] & 15U;
    }
    return page;
}

std::vector<std::int16_t> samplesOf(std::span<const std::uint8_t> bytes) {
    std::vector<std::int16_t> samples(std::min(bytes.size() / 2, maxSamples));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return samples;
}

// A PNG ends with its IEND chunk: a cut file does not.
bool endsLikeAPng(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    file.seekg(-8, std::ios::end);
    std::string end(8, '\0');
    file.read(end.data(), 8);
    return file && end == std::string("IEND\xAE\x42\x60\x82", 8);
}

// Writes with the chosen writer, noting each file made, which must then be whole.
void write(int writer, std::span<const std::uint8_t> content, std::vector<fs::path>& made) {
    switch (writer % 3) {
        case 0: {
            const fs::path path = folder() / "frame-000001.png";
            zemrak::writePagePng(path, pageOf(content));
            made.push_back(path);
            break;
        }
        case 1: {
            const fs::path path = folder() / "run.wav";
            const std::vector<std::int16_t> samples = samplesOf(content);
            zemrak::StagedFile file(path);
            zemrak::WavWriter wav(file.stream(), path.string(),
                                  static_cast<std::int64_t>(samples.size()), 48000);
            wav.write(samples);
            file.publish();
            made.push_back(path);
            if (fs::file_size(path) != 44 + 2 * samples.size()) {
                __builtin_trap();
            }
            break;
        }
        default: {
            // Two in the same second: the second takes the next name.
            std::tm moment{};
            moment.tm_year = 124;
            moment.tm_mday = 1;
            const zemrak::Page page = pageOf(content);
            made.push_back(zemrak::writeScreenshot(page, folder(), moment));
            made.push_back(zemrak::writeScreenshot(page, folder(), moment));
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const auto limit = static_cast<rlim_t>(data[0] | (data[1] << 8));
    const std::span<const std::uint8_t> content(data + 3, size - 3);
    std::vector<fs::path> made;
    {
        const FullDisk disk(limit);
        try {
            write(data[2], content, made);
        } catch (const zemrak::WriteError&) {
        }
    }
    for (const fs::path& path : made) {
        if (path.extension() == ".png" && !endsLikeAPng(path)) {
            __builtin_trap();
        }
    }
    // Nothing else is there: no half-written file, no temporary one.
    for (const auto& entry : fs::directory_iterator(folder())) {
        if (std::find(made.begin(), made.end(), entry.path()) == made.end()) {
            __builtin_trap();
        }
    }
    for (const fs::path& path : made) {
        fs::remove(path);
    }
    return 0;
}
