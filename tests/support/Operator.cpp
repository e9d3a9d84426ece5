// What an operator does at the station, for the window tests that drive it with real keys.
#include "support/Operator.h"

#include <QTest>

#include "ui/Edit.h"

namespace support {

void typeAndEnter(ui::Edit* field, const std::string& text) {
  field->setFocus();
  QTest::qWait(0);
  field->setCaption("");
  QTest::keyClicks(field, QString::fromLatin1(text.data(), static_cast<int>(text.size())));
  QTest::keyClick(field, Qt::Key_Return);
}

}  // namespace support
