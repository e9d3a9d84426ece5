// Screenshots of widgets, saved as PNG for a person to look at.
#include "support/Screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace support {

QString saveScreenshot(QWidget* widget, const QString& name) {
  if (widget == nullptr) return {};
  return saveScreenshot(widget->grab(), name);
}

QString saveScreenshot(const QPixmap& image, const QString& name) {
  const QString folder = qEnvironmentVariable("BRIKKESJEKK_SCREENSHOTS");
  if (folder.isEmpty() || image.isNull()) return {};
  if (!QDir().mkpath(folder)) return {};
  const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
  return image.save(path, "PNG") ? path : QString();
}

}  // namespace support
