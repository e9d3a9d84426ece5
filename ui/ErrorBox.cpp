// The error box: where every failure that no handler catches is shown to the operator.
#include "ui/ErrorBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "ui/MessageBox.h"
#include "ui/Text.h"

namespace ui {

std::string errorBoxText(std::string message) {
  // Bytes compare unsigned, so letters beyond ASCII (such as "ø") also get their period.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
    message.push_back('.');
  }
  return message;
}

void showError(const std::string& message) {
  QMessageBox box(QMessageBox::Critical, toQt(applicationTitle()), toQt(errorBoxText(message)),
                  QMessageBox::Ok);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.setTextFormat(Qt::PlainText);
  box.button(QMessageBox::Ok)->setObjectName(QStringLiteral("OkButton"));
  box.exec();
}

}  // namespace ui
