// Tone synthesis: sine tones with raised-cosine edges.
#include "audio/Tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace audio {

std::vector<float> renderTones(std::span<const Tone> tones, int sampleRate) {
  // Sums every tone's sample count first so the vector is reserved once. Counts round down, e.g. 5
  // ms at 48000 Hz is 240 samples, and negative durations count as zero.
  std::size_t total = 0;
  for (const Tone& tone : tones) {
    total += static_cast<std::size_t>(std::max(0, tone.durationMs)) * sampleRate / 1000;
  }
  std::vector<float> samples;
  samples.reserve(total);
  for (const Tone& tone : tones) {
    const std::size_t count = static_cast<std::size_t>(std::max(0, tone.durationMs)) * sampleRate / 1000;
    // Capped at half the tone so the rising and falling edges never overlap.
    const std::size_t fade =
        std::min<std::size_t>(static_cast<std::size_t>(kFadeMs) * sampleRate / 1000, count / 2);
    const double step = 2 * std::numbers::pi * tone.frequencyHz / sampleRate;
    for (std::size_t i = 0; i < count; ++i) {
      double gain = tone.level;
      // Distance to the nearer end, so one formula shapes both edges. count is at least 1 inside
      // the loop, so count - 1 cannot wrap.
      const std::size_t edge = std::min(i, count - 1 - i);
      // edge < fade implies fade > 0, so this never divides by zero. Gain is 0 at the first and
      // last sample.
      if (edge < fade) gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(edge) / fade);
      samples.push_back(static_cast<float>(gain * std::sin(step * static_cast<double>(i))));
    }
  }
  return samples;
}

}  // namespace audio
