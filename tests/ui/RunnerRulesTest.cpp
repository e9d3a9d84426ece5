// The runner screen's rules without a window: where it is placed, and the contrast of its colours.
#include <gtest/gtest.h>

#include "ui/RunnerColours.h"
#include "ui/RunnerPlacement.h"

namespace {

using ui::RunnerPlacement;
using ui::ScreenArea;

TEST(RunnerPlacement, FullScreenOnlyWhereTheOperatorsWindowIsNot) {
  const ScreenArea laptop{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
  const ScreenArea tv{QRect(1920, 0, 1280, 720), QRect(1920, 0, 1280, 720)};
  const QRect operatorFrame(279, 122, 1008, 650);
  struct Row {
    const char* name;
    std::vector<ScreenArea> screens;
    int operatorScreen;
    std::optional<int> wanted;
    RunnerPlacement expected;
  };
  // Beside the operator's window, 16 pixels clear of it: the strip right of it is 617 pixels
  // wide, at 16:9.
  const QRect beside(1303, 0, 617, 347);
  const Row rows[] = {
      {"button, second screen attached", {laptop, tv}, 0, std::nullopt, {1, true, tv.geometry}},
      {"button, operator on the second screen", {laptop, tv}, 1, std::nullopt, {0, true, laptop.geometry}},
      {"button, one screen", {laptop}, 0, std::nullopt, {0, false, beside}},
      {"second screen asked for", {laptop, tv}, 0, 1, {1, true, tv.geometry}},
      {"first screen asked for: a window, never over the operator", {laptop, tv}, 0, 0, {0, false, beside}},
      {"second screen asked for but absent", {laptop}, 0, 1, {0, false, beside}},
      {"a screen past the last", {laptop, tv}, 0, 7, {0, false, beside}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(ui::placeRunner(r.screens, r.operatorScreen, operatorFrame, r.wanted), r.expected);
  }
}

TEST(RunnerPlacement, AWindowAvoidsTheOperatorsWindowWhereThereIsRoom) {
  const ScreenArea small{QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 740)};
  // Room below the operator's window only.
  RunnerPlacement p = ui::placeRunner({small}, 0, QRect(0, 0, 1366, 400), std::nullopt);
  EXPECT_FALSE(p.fullScreen);
  EXPECT_FALSE(p.geometry.intersects(QRect(0, 0, 1366, 400)));
  EXPECT_TRUE(small.available.contains(p.geometry));
  EXPECT_GE(p.geometry.height(), 144);
  // No room anywhere: the smallest window in the bottom-right corner, still on the screen.
  p = ui::placeRunner({small}, 0, QRect(0, 0, 1366, 740), std::nullopt);
  EXPECT_EQ(p.geometry, QRect(1366 - 256, 740 - 144, 256, 144));
}

TEST(RunnerColours, EveryToneReadsWithContrastOfAtLeastFourAndAHalf) {
  using enum ui::RunnerTone;
  for (ui::RunnerTone tone : {Waiting, Checking, Valid, Invalid}) {
    const QColor background = ui::runnerBackground(tone);
    EXPECT_GE(ui::contrastRatio(background, ui::readableTextColour(background)), 4.5)
        << background.name().toStdString();
  }
  const QColor band = ui::runnerWarningBackground();
  EXPECT_GE(ui::contrastRatio(band, ui::readableTextColour(band)), 4.5);
  // The formula's fixed points: black on white is 21:1, a colour on itself 1:1, and the
  // station's red is too light for white text.
  EXPECT_NEAR(ui::contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(ui::contrastRatio(QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)), 1.0, 1e-9);
  EXPECT_LT(ui::contrastRatio(QColor(0xFF, 0, 0), Qt::white), 4.5);
  EXPECT_EQ(ui::readableTextColour(QColor(0xFF, 0, 0)), QColor(Qt::black));
  EXPECT_EQ(ui::readableTextColour(QColor(0, 0x80, 0)), QColor(Qt::white));
}

}  // namespace
