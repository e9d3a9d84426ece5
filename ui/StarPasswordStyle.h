// StarPasswordStyle: masks password fields with "*", as the station's dialogs show them,
// instead of the platform's bullet.
#pragma once

#include <QProxyStyle>

class QLineEdit;

namespace ui {

class StarPasswordStyle : public QProxyStyle {
  Q_OBJECT

 public:
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;

  // Puts `edit` in password mode with "*" as the mask; the style lives as long as the edit.
  static void apply(QLineEdit* edit);
};

}  // namespace ui
