// PortAudioOutput: plays the station's sounds on the default output device through PortAudio.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "audio/SoundOutput.h"

namespace audio {

// Nothing is loaded or opened until the first sound: PortAudio is initialised and the device
// opened on a worker thread of its own, which then plays every sound, so neither start-up nor a
// check ever waits for the audio system. With no usable device the output stays silent and says
// so once, as one line on `diagnostics` (standard error).
class PortAudioOutput : public SoundOutput {
 public:
  explicit PortAudioOutput(std::ostream* diagnostics = nullptr);
  ~PortAudioOutput() override;
  PortAudioOutput(const PortAudioOutput&) = delete;
  PortAudioOutput& operator=(const PortAudioOutput&) = delete;

  void play(std::vector<float> samples, int sampleRate) override;

  // Waits until every sound asked for so far has been played or dropped (for tests and tools).
  void waitUntilIdle();

 private:
  struct Job {
    std::vector<float> samples;
    int sampleRate;
  };
  struct Device;

  void run();
  void playOne(Device& device, const Job& job);
  void disable(const char* why);

  std::ostream* diagnostics_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<Job> next_;
  bool busy_ = false;
  bool stopping_ = false;
  bool disabled_ = false;  // touched by the worker only
  std::thread worker_;     // started with the first sound
};

}  // namespace audio
