// The PortAudio output with no usable device: it stays silent, says so in one line, and never
// makes its caller wait.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace
