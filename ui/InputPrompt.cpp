// The input prompt: a small modal dialog asking for one line of text, laid out in dialog units.
#include "ui/InputPrompt.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "ui/Fonts.h"
#include "ui/Text.h"

namespace ui {

namespace {

// Dialog units of a font: a horizontal unit is a quarter of the average character width, a
// vertical unit an eighth of the character height.
struct DialogUnits {
  int charWidth;
  int charHeight;
  // Both round to the nearest pixel; with a character width of 6, x(164) is (984 + 2) / 4 = 246.
  int x(int units) const { return (units * charWidth + 2) / 4; }
  int y(int units) const { return (units * charHeight + 4) / 8; }
};

DialogUnits unitsOf(const QFont& font) {
  const QFontMetrics fm(font);
  // The average width over the 52 Latin letters, rounded.
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Dividing by 26 gives twice the average, so adding 1 and halving rounds it: an advance of 300
  // gives 300 / 26 = 11, then (11 + 1) / 2 = 6.
  const int width = (fm.horizontalAdvance(letters) / 26 + 1) / 2;
  return {width, fm.height()};
}

// The edit's height in pixels, fixed whatever the font.
constexpr int kEditHeight = 21;

}  // namespace

bool inputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("InputQuery"));
  dialog.setWindowTitle(toQt(caption));
  dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                        Qt::MSWindowsFixedSizeDialogHint);
  const QFont font = stationFont(8);
  dialog.setFont(font);
  const DialogUnits du = unitsOf(font);

  auto* label = new QLabel(toQt(prompt), &dialog);
  label->setObjectName(QStringLiteral("Prompt"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setContentsMargins(0, 0, 0, 0);
  const int wrapWidth = du.x(164);
  label->setFixedWidth(wrapWidth);
  // The prompt's wrapped height at that width; a zero or negative answer falls back to one font
  // line, so the edit still leaves a line's room.
  const int labelHeight = label->heightForWidth(wrapWidth) > 0 ? label->heightForWidth(wrapWidth)
                                                               : QFontMetrics(font).height();
  label->setGeometry(du.x(8), du.y(8), wrapWidth, labelHeight);

  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName(QStringLiteral("Value"));
  edit->setMaxLength(255);
  edit->setText(toQt(value));
  edit->selectAll();
  // Everything below follows the label's real height: a longer prompt pushes the edit, the buttons
  // and the dialog's height down.
  const int editTop = label->y() + labelHeight + 5;
  edit->setGeometry(du.x(8), editTop, du.x(164), kEditHeight);

  const int buttonTop = editTop + kEditHeight + 15;
  const int buttonWidth = du.x(50);
  const int buttonHeight = du.y(14);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);
  // The buttons span 38 to 88 and 92 to 142 units, leaving 38 units on each side of the 180-unit
  // dialog.
  ok->setGeometry(du.x(38), buttonTop, buttonWidth, buttonHeight);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setGeometry(du.x(92), buttonTop, buttonWidth, buttonHeight);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);  // Esc rejects too

  // 180 units is the 8-unit margin, the 164-unit field and 8 units on the right.
  dialog.setFixedSize(du.x(180), buttonTop + buttonHeight + 13);
  // Centred on the primary screen's whole area; with no screen, Qt's own placement stands.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
  }
  // Focused before exec, so typing replaces the wholly selected value.
  edit->setFocus();

  if (dialog.exec() != QDialog::Accepted) return false;
  // Only an accepted dialog writes back; every other close returns before `value` is touched.
  value = fromQt(edit->text());
  return true;
}

}  // namespace ui
