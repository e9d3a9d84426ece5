// The verdict-to-sound rule and the two sounds' tones.
#include <gtest/gtest.h>

#include "app/VerdictSound.h"

namespace {

using app::CheckSnapshot;
using app::CheckStage;
using app::OwnerPanelColour;
using app::VerdictSound;

TEST(VerdictSound, FromWhatTheWindowShows) {
  struct Row {
    const char* what;
    CheckSnapshot shown;
    VerdictSound expected;
  };
  // ownerShown is derived from the colour: Other stands for a hidden owner panel, every other
  // colour for a shown one.
  auto make = [](CheckStage stage, bool ok, bool ugyldig, OwnerPanelColour owner, bool lowVoltage = false) {
    CheckSnapshot s;
    s.stage = stage;
    s.okShown = ok;
    s.ugyldigShown = ugyldig;
    s.ownerShown = owner != OwnerPanelColour::Other;
    s.ownerColour = owner;
    s.lowVoltage = lowVoltage;
    return s;
  };
  using enum CheckStage;
  using enum OwnerPanelColour;
  // Attention comes from the ugyldig strip, a check-digit error, low voltage, or a red or
  // light-red owner panel during OwnerLookup; the same red at EventGate stays Bright, and with
  // neither strip shown the sound is None even when a panel is showing.
  const Row rows[] = {
      {"valid, owner on green", make(OwnerLookup, true, false, Green), VerdictSound::Bright},
      {"valid at the event gate", make(EventGate, true, false, Other), VerdictSound::Bright},
      {"valid, lookup failed (panel yellow)", make(OwnerLookup, true, false, Yellow), VerdictSound::Bright},
      {"invalid", make(OwnerLookup, false, true, LightRed), VerdictSound::Attention},
      {"invalid at the event gate", make(EventGate, false, true, Other), VerdictSound::Attention},
      {"check-digit error", make(CheckDigitError, false, false, Other), VerdictSound::Attention},
      {"valid, but owner on red", make(OwnerLookup, true, false, Red), VerdictSound::Attention},
      {"valid, battery replaced, owner on light red", make(OwnerLookup, true, false, LightRed), VerdictSound::Attention},
      {"valid, low voltage", make(OwnerLookup, true, false, Green, true), VerdictSound::Attention},
      {"no owner found, registered then", make(Registration, true, false, Green), VerdictSound::Bright},
      // A red panel left over from an earlier check is not this check's verdict.
      {"red panel of an earlier check at the gate", make(EventGate, true, false, Red), VerdictSound::Bright},
      {"nothing shown", make(OwnerLookup, false, false, Yellow), VerdictSound::None},
  };
  for (const Row& row : rows) {
    // The row's text labels the failure, since no trace scope is set.
    EXPECT_EQ(app::verdictSound(row.shown), row.expected) << row.what;
  }
}

TEST(VerdictSound, BrightIsOneHighToneAndAttentionTwoLowOnes) {
  const auto bright = app::tonesFor(VerdictSound::Bright);
  ASSERT_EQ(bright.size(), 1u);
  EXPECT_GE(bright[0].frequencyHz, 1000.0);

  const auto attention = app::tonesFor(VerdictSound::Attention);
  // Two low tones with a silent gap: the middle entry has level 0 and a positive duration, and the
  // third repeats the first's frequency.
  ASSERT_EQ(attention.size(), 3u);
  EXPECT_LE(attention[0].frequencyHz, 500.0);
  EXPECT_EQ(attention[1].level, 0.0);
  EXPECT_GT(attention[1].durationMs, 0);
  EXPECT_EQ(attention[2].frequencyHz, attention[0].frequencyHz);

  // Short sounds that do not run into the next check, loud enough to hear but not clipping.
  for (const auto& tones : {bright, attention}) {
    // The durations of all entries, silence included, are summed and must stay at or under 600 ms.
    int total = 0;
    for (const audio::Tone& t : tones) {
      total += t.durationMs;
      EXPECT_LE(t.level, 0.7);
    }
    EXPECT_LE(total, 600);
    // Only the first entry has a floor, since Attention's middle entry is silent by design.
    EXPECT_GE(tones[0].level, 0.3);
  }
  // None means no tones at all, not a silent one.
  EXPECT_TRUE(app::tonesFor(VerdictSound::None).empty());
}

}  // namespace
