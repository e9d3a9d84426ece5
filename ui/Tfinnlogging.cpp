// Tfinnlogging: the service login form.
#include "ui/Tfinnlogging.h"

#include <QKeyEvent>
#include <QLabel>

#include "formats/Cp1252.h"
#include "ui/BannerButton.h"
#include "ui/Edit.h"
#include "ui/Fonts.h"
#include "ui/Pictures.h"
#include "ui/StarPasswordStyle.h"
#include "ui/Text.h"

namespace ui {

namespace {

// A bold caption three pixels above its edit, as an edit with a label above it shows it.
QLabel* labelAbove(Edit* edit, const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFont(stationFont(8, true));
  // adjustSize comes first so that the label's height is known before move uses it.
  label->adjustSize();
  // The label's bottom sits three pixels above the edit: the user-name edit at y 56 with a
  // 13-pixel-high label puts the label at y 40.
  label->move(edit->x(), edit->y() - 3 - label->height());
  label->setBuddy(edit);
  return label;
}

}  // namespace

// Only references to the caller's strings are kept, so both strings must outlive the form; they
// are written in LMDButton1Click alone.
Tfinnlogging::Tfinnlogging(std::string& brukernavn, std::string& passord, QWidget* parent)
    : QDialog(parent), brukernavn_(brukernavn), passord_(passord) {
  setObjectName(QStringLiteral("finnlogging"));
  setWindowTitle(QStringLiteral("Innlogging Brenu Timing"));
  setFont(stationFont(8));
  // The design's outer size is 482 x 222 on a sizeable frame; this is its client area.
  resize(466, 184);
  move(192, 124);

  Label1 = new QLabel(
      toQt(formats::W("For å hente ned startliste må du ha en konto  i Brenu Timing og være innlogget. ")),
      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  // Plain text keeps the caption from ever being read as rich-text markup.
  Label1->setTextFormat(Qt::PlainText);
  Label1->setFont(stationFont(8, true));
  Label1->setGeometry(16, 8, 441, 13);

  LabeledEdit1 = new Edit(this);
  LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
  LabeledEdit1->setGeometry(16, 56, 361, 21);
  labelAbove(LabeledEdit1, QStringLiteral("LabeledEdit1Label"), QStringLiteral("Brukernavn"), this);

  LabeledEdit2 = new Edit(this);
  LabeledEdit2->setObjectName(QStringLiteral("LabeledEdit2"));
  LabeledEdit2->setGeometry(16, 104, 137, 21);
  StarPasswordStyle::apply(LabeledEdit2);
  labelAbove(LabeledEdit2, QStringLiteral("LabeledEdit2Label"), QStringLiteral("Passord"), this);

  LMDButton1 = new BannerButton(this);
  LMDButton1->setObjectName(QStringLiteral("LMDButton1"));
  LMDButton1->setGeometry(16, 136, 75, 33);
  LMDButton1->setCaption("Ok");
  LMDButton1->setGlyph(pictures::tick24());
  LMDButton1->setColor(palette().color(QPalette::Button));

  LMDButton2 = new BannerButton(this);
  LMDButton2->setObjectName(QStringLiteral("LMDButton2"));
  LMDButton2->setGeometry(104, 136, 75, 33);
  LMDButton2->setCaption("Avbryt");
  LMDButton2->setGlyph(pictures::thumbsDown24());
  LMDButton2->setColor(palette().color(QPalette::Button));

  // Tab order runs from the user name to the password and then to Ok and Avbryt.
  setTabOrder(LabeledEdit1, LabeledEdit2);
  setTabOrder(LabeledEdit2, LMDButton1);
  setTabOrder(LMDButton1, LMDButton2);

  connect(LMDButton1, &BannerButton::clicked, this, &Tfinnlogging::LMDButton1Click);
  connect(LMDButton2, &BannerButton::clicked, this, &Tfinnlogging::LMDButton2Click);
}

void Tfinnlogging::LMDButton1Click() {
  // Both fields are stored before accept, so the caller's strings hold the typed values once the
  // dialog's result is back.
  brukernavn_ = LabeledEdit1->caption();
  passord_ = LabeledEdit2->caption();
  accept();
}

// Rejecting leaves the caller's strings exactly as they were before the form opened.
void Tfinnlogging::LMDButton2Click() { reject(); }

void Tfinnlogging::keyPressEvent(QKeyEvent* event) {
  // Neither button is a default or cancel button: Enter and Esc leave the form open.
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Accepting the key here keeps QDialog from handling it, so Esc does not reject the form and
      // Enter does not press a button.
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void Tfinnlogging::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Focus is set after the base class has shown the form, so each showing starts in the user-name
  // edit.
  LabeledEdit1->setFocus(Qt::OtherFocusReason);
}

}  // namespace ui
