#include "hosts/shared/wav_writer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace zemrak {
namespace {

TEST(WavWriter, WritesSixteenBitMonoPcm) {
    const std::string path = testing::TempDir() + "zemrak_wav_writer.wav";
    const std::array<std::int16_t, 3> samples{1, -2, 0x1234};
    writeWav(path, samples, 48000);

    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    std::filesystem::remove(path);
    const std::vector<unsigned char> expected{
        'R',  'I',  'F',  'F', 42,  0,   0,   0,  // 36 header bytes after this field and 6 of data
        'W',  'A',  'V',  'E', 'f', 'm', 't', ' ', 16,   0,    0,    0,  // format block size
        1,    0,    1,    0,                                             // PCM, one channel
        0x80, 0xBB, 0,    0,                                             // 48000 Hz
        0x00, 0x77, 0x01, 0,                                             // 96000 bytes a second
        2,    0,    16,   0,  // 2 bytes a frame, 16 bits a sample
        'd',  'a',  't',  'a', 6,   0,   0,   0,   0x01, 0x00, 0xFE, 0xFF, 0x34, 0x12,
    };
    EXPECT_EQ(bytes, expected);
}

TEST(WavWriter, UnwritablePathIsReportedWithThePath) {
    const std::string path = testing::TempDir() + "zemrak_no_such_dir/sound.wav";
    try {
        writeWav(path, {}, 48000);
        FAIL() << "wrote " << path;
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace zemrak
