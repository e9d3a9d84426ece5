// Screenshots of widgets for a person to look at: saved as PNG into $BRIKKESJEKK_SCREENSHOTS
// (the build's "screenshots" folder when the tests run under CTest).
#pragma once

#include <QString>

class QPixmap;
class QWidget;

namespace support {

// Grabs `widget` (QWidget::grab(), so it need not be on a real screen) and saves it as
// "<name>.png". Returns the file's path, or an empty string when the variable is unset or the
// file cannot be written. The folder is created when missing.
QString saveScreenshot(QWidget* widget, const QString& name);

// Saves an image taken otherwise (e.g. from the screen) the same way.
QString saveScreenshot(const QPixmap& image, const QString& name);

}  // namespace support
