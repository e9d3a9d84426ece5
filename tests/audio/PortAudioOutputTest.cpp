// The PortAudio output: with no usable device it stays silent and says so in one line; with one,
// the samples reach the device as they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/PortAudioOutput.h"
#include "audio/Tone.h"

namespace {

std::size_t countLines(const std::string& text) {
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

TEST(PortAudioOutput, WithoutADeviceItIsSilentAndSaysSoOnce) {
  // A machine with a sound card would play the tone instead; CI and containers have none.
  if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has a sound card";
  ::setenv("JACK_NO_START_SERVER", "1", 1);

  const audio::Tone tone{880, 50, 0.5};
  // Standard error as the process writes it, the audio libraries' own chatter included.
  testing::internal::CaptureStderr();
  {
    audio::PortAudioOutput output;
    for (int i = 0; i < 3; ++i) {
      output.play(audio::renderTones({&tone, 1}), audio::kSampleRate);
      output.waitUntilIdle();
    }
  }
  const std::string diagnostics = testing::internal::GetCapturedStderr();
  EXPECT_EQ(countLines(diagnostics), 1u) << diagnostics;
  EXPECT_NE(diagnostics.find("ingen lydenhet"), std::string::npos) << diagnostics;
}

// An ALSA device that writes what it is given to a file: the sound as the device received it.
TEST(PortAudioOutput, TheSamplesReachTheDeviceWhole) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "brikkesjekk-audio-test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path received = dir / "received.raw";
  std::filesystem::remove(received);
  std::ofstream(dir / "asound.conf") << "pcm.!default { type file slave.pcm \"null\" file \"" << received.string()
                                     << "\" format \"raw\" }\npcm.null { type null }\n";
  ::setenv("ALSA_CONFIG_PATH", (dir / "asound.conf").c_str(), 1);
  ::setenv("JACK_NO_START_SERVER", "1", 1);

  const audio::Tone tone{1000, 150, 0.5};
  const std::vector<float> samples = audio::renderTones({&tone, 1});
  testing::internal::CaptureStderr();
  {
    audio::PortAudioOutput output;
    output.play(samples, audio::kSampleRate);
    output.waitUntilIdle();
  }
  const std::string diagnostics = testing::internal::GetCapturedStderr();
  ::unsetenv("ALSA_CONFIG_PATH");
  EXPECT_EQ(diagnostics, "");

  std::ifstream file(received, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // The stream is 32-bit float mono, so the device gets exactly the samples played.
  ASSERT_EQ(bytes.size(), samples.size() * sizeof(float));
  std::vector<float> got(samples.size());
  std::memcpy(got.data(), bytes.data(), bytes.size());
  EXPECT_EQ(got, samples);
  std::filesystem::remove_all(dir);
}

}  // namespace
