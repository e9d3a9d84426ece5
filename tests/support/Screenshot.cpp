// Screenshots of widgets, saved as PNG for a person to look at.
#include "support/Screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace support {

QString saveScreenshot(QWidget* widget, const QString& name) {
  const QString folder = qEnvironmentVariable("BRIKKESJEKK_SCREENSHOTS");
  if (folder.isEmpty() || widget == nullptr) return {};
  if (!QDir().mkpath(folder)) return {};
  const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
  return widget->grab().save(path, "PNG") ? path : QString();
}

}  // namespace support
