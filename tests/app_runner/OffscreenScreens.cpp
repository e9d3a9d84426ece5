// The offscreen platform's screens for the runner screen tests.
#include "OffscreenScreens.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <qpa/qplatformnativeinterface.h>
#include <stdexcept>
#include <unistd.h>

namespace runnertest {

// Every screen gets 96 dpi and a device pixel ratio of 1, so the offscreen platform's logical
// pixels equal the QRect given, which the pixel reads in the tests depend on.
QJsonObject screenConfiguration(const std::vector<FakeScreen>& screens) {
  QJsonArray list;
  for (const FakeScreen& s : screens) {
    list.append(QJsonObject{{"name", s.name},
                            {"x", s.geometry.x()},
                            {"y", s.geometry.y()},
                            {"width", s.geometry.width()},
                            {"height", s.geometry.height()},
                            {"logicalDpi", 96},
                            {"logicalBaseDpi", 96},
                            {"dpr", 1}});
  }
  return QJsonObject{{"screens", list}};
}

QString writeScreenConfiguration(const std::vector<FakeScreen>& screens) {
  // The process id in the name keeps test processes running at once from writing the same file.
  const QString path = QDir::tempPath() + QStringLiteral("/runner-screens-%1.json").arg(::getpid());
  QFile file(path);
  // Truncate clears a longer file left under the same name, and a file that cannot be opened
  // throws instead of returning a path.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
  file.write(QJsonDocument(screenConfiguration(screens)).toJson());
  return path;
}

void setScreens(const std::vector<FakeScreen>& screens) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  // The offscreen platform hands out this function as a resource; on a platform that does not, the
  // result is null.
  void* function = native->nativeResourceForIntegration("setConfiguration");
  if (function == nullptr) throw std::runtime_error("the platform cannot change its screens (not offscreen?)");
  using SetConfiguration = void (*)(const QJsonObject&, QPlatformNativeInterface*);
  reinterpret_cast<SetConfiguration>(function)(screenConfiguration(screens), native);
}

}  // namespace runnertest
