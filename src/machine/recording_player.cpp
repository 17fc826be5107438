#include "machine/recording_player.hpp"

#include <algorithm>
#include <utility>

#include "machine/recording_mismatch.hpp"
#include "platform/fatal_error.hpp"

namespace zemrak {

namespace {
// Without a start of its own, a script plays from noon, as the replay tool's does.
constexpr long long noonHundredths = 12LL * 3600 * 100;
}  // namespace

RecordingPlayer::RecordingPlayer(KeyScript recording) : recording_(std::move(recording)) {
    const std::unique_ptr<ReplaySession> run = startedSession();
    shownAt_.push_back(run->host().now());
    endedAt_.push_back(run->host().now());
    const auto frameEnded = [&] {
        run->host().takeTones();
        shownAt_.push_back(run->host().shownAt());
        endedAt_.push_back(run->host().now());
    };
    try {
        for (long long frame = 1; frame <= recording_.lastFrame(); ++frame) {
            const bool escape = run->runFrame();
            frameEnded();
            run->checkGenerator(frame);
            if (escape) {
                end_.kind = RecordingEnd::Kind::escape;
                break;
            }
        }
    } catch (const RecordingMismatch& mismatch) {
        end_ = {RecordingEnd::Kind::noLongerReplays, mismatch.what(), mismatch.line()};
    } catch (const FatalError& error) {
        end_ = {RecordingEnd::Kind::gameStopped, error.what(), 0};
    }
    finalTime_ = endedAt_.back();
    if (end_.kind == RecordingEnd::Kind::escape) {
        run->closeGame();
        finalTime_ = run->host().now();
    }
    session_ = startedSession();
}

long long RecordingPlayer::frameAt(TimeUnits time) const {
    const auto after = std::upper_bound(shownAt_.begin(), shownAt_.end(), time);
    return std::max<long long>(after - shownAt_.begin() - 1, 0);
}

PlayedFrame RecordingPlayer::playNext() {
    if (frame_ < lastFrame()) {
        ++frame_;
        session_->runFrame();
        return {session_->host().takeTones(), session_->host().shownAt(), session_->host().now()};
    }
    if (finished_) {
        return {{}, std::nullopt, finalTime_};
    }
    finished_ = true;
    if (end_.kind == RecordingEnd::Kind::escape) {
        session_->closeGame();
    }
    return {session_->host().takeTones(), std::nullopt, finalTime_};
}

void RecordingPlayer::seek(long long frame) {
    session_ = startedSession();
    frame_ = 0;
    finished_ = false;
    const long long target = std::clamp<long long>(frame, 0, lastFrame());
    while (frame_ < target) {
        ++frame_;
        session_->runFrame();
        session_->host().takeTones();
    }
}

std::unique_ptr<ReplaySession> RecordingPlayer::startedSession() const {
    auto session = std::make_unique<ReplaySession>(noonHundredths, recording_);
    session->startUp();
    session->host().takeTones();
    return session;
}

}  // namespace zemrak
