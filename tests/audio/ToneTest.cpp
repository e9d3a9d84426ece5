// Tone synthesis: the length, level, pitch and edges of the samples it makes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/Tone.h"

namespace {

using audio::Tone;

double peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double p = 0;
  for (std::size_t i = from; i < to; ++i) p = std::max(p, std::abs(double(s[i])));
  return p;
}

double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(to - from));
}

// Upward zero crossings per second over [from, to): the tone's frequency.
double frequency(const std::vector<float>& s, std::size_t from, std::size_t to, int rate) {
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
  return crossings * double(rate) / double(to - from);
}

TEST(Tone, EachToneHasItsLengthLevelAndPitch) {
  struct Row {
    Tone tone;
    int rate;
  };
  for (const Row& row : {Row{{1760, 150, 0.5}, 48000}, Row{{330, 200, 0.6}, 48000},
                         Row{{440, 1000, 1.0}, 44100}, Row{{1000, 20, 0.25}, 8000}}) {
    SCOPED_TRACE(row.tone.frequencyHz);
    const std::vector<float> s = audio::renderTones({&row.tone, 1}, row.rate);
    const std::size_t n = std::size_t(row.tone.durationMs) * row.rate / 1000;
    ASSERT_EQ(s.size(), n);
    // The body (between the fades) is a full-level sine: its peak is the level, its RMS the level
    // over root two, its pitch the frequency.
    const std::size_t fade = std::min<std::size_t>(std::size_t(audio::kFadeMs) * row.rate / 1000, n / 2);
    EXPECT_NEAR(peak(s, fade, n - fade), row.tone.level, row.tone.level * 0.02);
    EXPECT_LE(peak(s, 0, n), row.tone.level + 1e-6);
    if (n - 2 * fade > std::size_t(row.rate / row.tone.frequencyHz) * 4) {
      EXPECT_NEAR(rms(s, fade, n - fade), row.tone.level / std::sqrt(2.0), row.tone.level * 0.03);
      EXPECT_NEAR(frequency(s, fade, n - fade, row.rate), row.tone.frequencyHz, row.tone.frequencyHz * 0.05);
    }
    // No click: the first and last samples are silent and the edges rise gradually.
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_NEAR(s.back(), 0.0f, 1e-6);
    EXPECT_LT(peak(s, 0, fade / 4 + 1), row.tone.level * 0.2);
    EXPECT_LT(peak(s, n - fade / 4 - 1, n), row.tone.level * 0.2);
  }
}

TEST(Tone, TonesFollowEachOtherAndAPauseIsSilent) {
  const std::vector<Tone> tones = {{330, 200, 0.6}, {0, 80, 0}, {330, 200, 0.6}};
  const std::vector<float> s = audio::renderTones(tones, 48000);
  ASSERT_EQ(s.size(), std::size_t(9600 + 3840 + 9600));
  EXPECT_EQ(peak(s, 9600, 9600 + 3840), 0.0);
  EXPECT_NEAR(peak(s, 0, 9600), 0.6, 0.012);
  EXPECT_NEAR(peak(s, 13440, s.size()), 0.6, 0.012);
  // Both tones are the same samples.
  for (std::size_t i = 0; i < 9600; ++i) ASSERT_EQ(s[i], s[13440 + i]) << i;
}

TEST(Tone, NothingToRenderGivesNoSamples) {
  EXPECT_TRUE(audio::renderTones({}).empty());
  const Tone empty[] = {{440, 0, 1.0}, {440, -5, 1.0}};
  EXPECT_TRUE(audio::renderTones(empty).empty());
}

}  // namespace
