#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zemrak {

// A command line the replay tool cannot run.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Frames picked by a comma list of frame numbers and ranges, such as "1,5,40-60".
class FrameList {
public:
    // Items may come in any order and overlap. Throws UsageError for an empty item, a frame
    // outside 1..maxFrameNumber, or a range lo-hi with lo above hi.
    static FrameList parse(std::string_view text);
    bool contains(long long frame) const;

private:
    std::vector<std::pair<long long, long long>> ranges_;  // disjoint [lo, hi], in order
};

struct ReplayOptions {
    long long startHundredths = 12 * 3600 * 100;  // time of day the PC clock starts at
    bool startGiven = false;
    // The last frame to run; without --frames, see defaultLastFrame.
    std::optional<long long> frames;
    std::string scriptPath;                // "-" for standard input
    std::optional<std::string> tracePath;  // "-" for standard output
    std::optional<std::string> pngDir;
    std::optional<FrameList> pngFrames;  // only given together with pngDir
    std::optional<std::string> wavPath;
    std::optional<std::string> saveStatePath;  // "-" for standard output
    std::optional<std::string> loadStatePath;  // "-" for standard input
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program name. Options take their value as the next argument,
// which must not look like an option, or after '='; each may appear once, and "--" ends them.
// SCRIPT is required unless --help or --version is given. Throws UsageError.
ReplayOptions parseReplayOptions(std::span<const std::string_view> args);

// The last frame of a run without --frames: a recording's last frame line, where its session
// ended; for a key script 100000, or its last frame line if that comes later, so that no line
// of it goes unplayed.
long long defaultLastFrame(long long scriptLastFrame, bool recording);

std::string_view replayUsage();

}  // namespace zemrak
