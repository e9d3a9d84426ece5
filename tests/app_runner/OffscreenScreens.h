// The screens of Qt's offscreen platform, set by the test: a laptop's screen and a second one
// that can be plugged in and out while the station runs.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <vector>

namespace runnertest {

struct FakeScreen {
  QString name;
  QRect geometry;
};

inline const FakeScreen kLaptop{QStringLiteral("laptop"), QRect(0, 0, 1920, 1080)};
inline const FakeScreen kSecond{QStringLiteral("tv"), QRect(1920, 0, 1280, 720)};

// The offscreen platform's configuration for these screens, the first being the primary one.
QJsonObject screenConfiguration(const std::vector<FakeScreen>& screens);

// Writes the configuration to a file for "-platform offscreen:configfile=..." and returns its path.
QString writeScreenConfiguration(const std::vector<FakeScreen>& screens);

// Plugs screens in and out while the application runs, as the platform reports it when a cable
// is pulled: screens missing from `screens` are removed, new ones added.
void setScreens(const std::vector<FakeScreen>& screens);

}  // namespace runnertest
