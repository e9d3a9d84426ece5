// The verdict-to-sound rule, the station's two sounds, and the player over PortAudio.
#include "app/VerdictSound.h"

#include <QString>

#include "audio/PortAudioOutput.h"

namespace app {

// Attention is tested before okShown, so a shown OK with low voltage, an invalid chip, a
// check-digit error or a red or light-red owner panel still gives Attention; the owner colour
// counts only while the owner panel is shown at the lookup or registration stage.
VerdictSound verdictSound(const CheckSnapshot& s) {
  const bool lookupShown = s.stage == CheckStage::OwnerLookup || s.stage == CheckStage::Registration;
  const bool ownerOnRed = lookupShown && s.ownerShown &&
                          (s.ownerColour == OwnerPanelColour::Red || s.ownerColour == OwnerPanelColour::LightRed);
  if (s.stage == CheckStage::CheckDigitError || s.ugyldigShown || ownerOnRed || s.lowVoltage) {
    return VerdictSound::Attention;
  }
  return s.okShown ? VerdictSound::Bright : VerdictSound::None;
}

std::vector<audio::Tone> tonesFor(VerdictSound sound) {
  switch (sound) {
    case VerdictSound::Bright:
      return {{1760.0, 150, 0.5}};
    case VerdictSound::Attention:
      return {{330.0, 200, 0.6}, {0.0, 80, 0.0}, {330.0, 200, 0.6}};
    case VerdictSound::None:
      break;
  }
  // None falls out of the switch to an empty list, which plays nothing.
  return {};
}

TonePlayer::TonePlayer(std::unique_ptr<audio::SoundOutput> output) : output_(std::move(output)) {}

TonePlayer::~TonePlayer() = default;

void TonePlayer::play(VerdictSound sound) {
  // A player built without an output stays silent for every sound.
  if (!output_ || sound == VerdictSound::None) return;
  // Made at the first use, so that start-up does not pay for sounds never played.
  std::vector<float>& samples = sound == VerdictSound::Bright ? bright_ : attention_;
  if (samples.empty()) samples = audio::renderTones(tonesFor(sound));
  output_->play(samples, audio::kSampleRate);
}

std::unique_ptr<VerdictPlayer> verdictPlayerFromEnvironment() {
  // Only the exact text "0" turns sound off; unset, empty or any other value keeps it on.
  if (qEnvironmentVariable("BRIKKESJEKK_SOUND") == QLatin1String("0")) return nullptr;
  return std::make_unique<TonePlayer>(std::make_unique<audio::PortAudioOutput>());
}

}  // namespace app
