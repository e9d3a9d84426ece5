// StarPasswordStyle: masks password fields with "*".
#include "ui/StarPasswordStyle.h"

#include <QLineEdit>

namespace ui {

int StarPasswordStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const {
  if (hint == QStyle::SH_LineEdit_PasswordCharacter) return '*';
  // No delay in which the last typed character would show in clear.
  if (hint == QStyle::SH_LineEdit_PasswordMaskDelay) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void StarPasswordStyle::apply(QLineEdit* edit) {
  auto* style = new StarPasswordStyle;
  style->setParent(edit);
  edit->setStyle(style);
  edit->setEchoMode(QLineEdit::Password);
}

}  // namespace ui
