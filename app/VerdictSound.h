// The sound of a verdict: which one a finished check gets, its tones, and who plays it.
#pragma once

#include <memory>
#include <vector>

#include "app/CheckRecord.h"
#include "audio/Tone.h"

namespace audio {
class SoundOutput;
}

namespace app {

enum class VerdictSound {
  None,       // nothing to say (no verdict on screen)
  Bright,     // a valid chip
  Attention,  // the operator must look: invalid, check-digit error, owner on red, low voltage
};

// Attention wins over Bright: a valid chip with a low battery or on a red owner panel still needs
// the operator.
VerdictSound verdictSound(const CheckSnapshot& s);

// The tones of each sound: Bright one short high tone, Attention two low ones with a pause.
std::vector<audio::Tone> tonesFor(VerdictSound sound);

// Plays a verdict's sound and returns at once. The window holds one; tests give it their own.
class VerdictPlayer {
 public:
  virtual ~VerdictPlayer() = default;
  virtual void play(VerdictSound sound) = 0;
};

// Renders each sound once, when first played, and hands the samples to a sound output.
class TonePlayer : public VerdictPlayer {
 public:
  explicit TonePlayer(std::unique_ptr<audio::SoundOutput> output);
  ~TonePlayer() override;
  void play(VerdictSound sound) override;

 private:
  std::unique_ptr<audio::SoundOutput> output_;
  std::vector<float> bright_;
  std::vector<float> attention_;
};

// The station's player: none when BRIKKESJEKK_SOUND is "0", else tones on the default device,
// which is opened only when the first sound plays.
std::unique_ptr<VerdictPlayer> verdictPlayerFromEnvironment();

}  // namespace app
