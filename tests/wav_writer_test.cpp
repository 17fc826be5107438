/*
 * Checks a WAV writer that is told its sample count up front, against exact bytes and at its
 * limits. Each test opens a staged file in a temporary folder and hands its stream to the writer;
 * only the byte comparison publishes the file and reads it back.
 */
#include "hosts/shared/wav_writer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/shared/staged_file.hpp"
#include "hosts/shared/write_error.hpp"
#include "temporary_folder.hpp"

namespace zemrak {
namespace {

class WavWriterTest : public testing::Test {
protected:
    // Reads from path_ rather than from the stream, so publish() has to come first.
    std::vector<unsigned char> written() const {
        std::ifstream file(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    const TemporaryFolder folder_;
    // Initialised from folder_, so it must stay declared after it.
    const std::filesystem::path path_ = folder_.path() / "sound.wav";
};

TEST_F(WavWriterTest, WritesSixteenBitMonoPcmInPieces) {
    StagedFile file(path_);
    WavWriter writer(file.stream(), path_.string(), 3, 48000);
    // The values expose sign and byte order: -2 is stored as FE FF and 0x1234 as 34 12.
    const std::array<std::int16_t, 3> samples{1, -2, 0x1234};
    writer.write(std::span(samples).first(1));
    writer.write(std::span(samples).subspan(1));
    EXPECT_EQ(writer.samplesLeft(), 0);
    file.publish();

    const std::vector<unsigned char> expected{
        'R',  'I',  'F',  'F', 42,  0,   0,   0,  // 36 header bytes after this field and 6 of data
        'W',  'A',  'V',  'E', 'f', 'm', 't', ' ', 16,   0,    0,    0,  // format block size
        1,    0,    1,    0,                                             // PCM, one channel
        0x80, 0xBB, 0,    0,                                             // 48000 Hz
        0x00, 0x77, 0x01, 0,                                             // 96000 bytes a second
        2,    0,    16,   0,  // 2 bytes a frame, 16 bits a sample
        'd',  'a',  't',  'a', 6,   0,   0,   0,   0x01, 0x00, 0xFE, 0xFF, 0x34, 0x12,
    };
    EXPECT_EQ(written(), expected);
}

// The size fields hold 36 + 2 * samples bytes in 32 bits; one sample more would wrap them.
TEST_F(WavWriterTest, RefusesSoundBeyondWhatTheSizeFieldsHold) {
    EXPECT_EQ(WavWriter::maxSamples, 2'147'483'629);
    StagedFile file(path_);
    // At the limit the field holds 36 + 2 * 2147483629 = 4294967294, two below 2^32. No samples
    // are written, so the test needs no 4 GiB of disk.
    EXPECT_NO_THROW(WavWriter(file.stream(), "big.wav", WavWriter::maxSamples, 48000));
    try {
        const WavWriter tooLong(file.stream(), "big.wav", WavWriter::maxSamples + 1, 48000);
        FAIL() << "announced more than a WAV file holds";
    } catch (const WriteError& error) {
        EXPECT_STREQ(error.what(), "big.wav: the sound would pass the 4 GiB a WAV file can hold");
    }
}

TEST_F(WavWriterTest, NoMoreSamplesThanAnnounced) {
    StagedFile file(path_);
    WavWriter writer(file.stream(), path_.string(), 1, 48000);
    const std::array<std::int16_t, 2> samples{1, 2};
    // Two samples against one announced is a caller's mistake, hence logic_error and not
    // WriteError.
    EXPECT_THROW(writer.write(samples), std::logic_error);
}

}  // namespace
}  // namespace zemrak
