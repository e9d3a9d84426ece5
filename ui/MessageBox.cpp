// The message box: an informational note titled with the application title, no icon, one "OK".
#include "ui/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "ui/Text.h"

namespace ui {

std::string applicationTitle() { return "Brenu Vavava brikkesjekk"; }

void showMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, toQt(applicationTitle()), toQt(text), QMessageBox::Ok);
  box.setObjectName(QStringLiteral("MessageBox"));
  box.setTextFormat(Qt::PlainText);
  box.button(QMessageBox::Ok)->setObjectName(QStringLiteral("OkButton"));
  box.exec();
}

}  // namespace ui
