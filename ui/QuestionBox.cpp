// The question box: a yes/no question titled with the application title, answered "Ja" or "Nei".
#include "ui/QuestionBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "ui/MessageBox.h"
#include "ui/Text.h"

namespace ui {

bool askYesNo(const std::string& text) {
  QMessageBox box(QMessageBox::Question, toQt(applicationTitle()), toQt(text));
  box.setObjectName(QStringLiteral("QuestionBox"));
  box.setTextFormat(Qt::PlainText);
  QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("Nei"), QMessageBox::NoRole);
  yes->setObjectName(QStringLiteral("JaButton"));
  no->setObjectName(QStringLiteral("NeiButton"));
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

}  // namespace ui
