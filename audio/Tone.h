// Tone synthesis: turns a short list of sine tones and pauses into mono samples.
#pragma once

#include <span>
#include <vector>

namespace audio {

// The rate every station sound is made and played at.
inline constexpr int kSampleRate = 48000;

// One sine tone, or a pause when its level is 0. Level is the peak amplitude (1.0 = full scale).
struct Tone {
  double frequencyHz = 0;
  int durationMs = 0;
  double level = 0;
};

// The length of each tone's fade in and fade out, so that no tone starts or stops with a click.
inline constexpr int kFadeMs = 5;

// Mono float samples of the tones one after the other, each exactly durationMs long at
// `sampleRate` (rounded down to whole samples). Every tone starts at phase 0 and rises and falls
// over kFadeMs (half its length, if shorter) with a raised-cosine edge.
std::vector<float> renderTones(std::span<const Tone> tones, int sampleRate = kSampleRate);

}  // namespace audio
