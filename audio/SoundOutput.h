// SoundOutput: where the station's sounds go; played without blocking whoever asks for them.
#pragma once

#include <vector>

namespace audio {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Starts playing mono float samples at `sampleRate` and returns at once. A sound asked for while
  // another is still playing follows it; of several waiting, only the newest is kept.
  virtual void play(std::vector<float> samples, int sampleRate) = 0;
};

}  // namespace audio
