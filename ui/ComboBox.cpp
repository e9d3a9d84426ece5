// ComboBox: an editable drop-down list whose events report only the operator's actions.
#include "ui/ComboBox.h"

#include "ui/Edit.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "ui/Text.h"

namespace ui {

namespace {

// Marks a stretch of code-driven changes; restores the previous state so that nesting is safe.
class FromCode {
 public:
  explicit FromCode(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~FromCode() { flag_ = saved_; }
  FromCode(const FromCode&) = delete;
  FromCode& operator=(const FromCode&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

// Gives every line of the list the same fixed height.
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};

}  // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Typed text must not become a new list item when the operator presses Enter.
  setInsertPolicy(QComboBox::NoInsert);
  setFocusPolicy(Qt::StrongFocus);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) {
    if (!fromCode_) emit changed();
  });
  connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
    if (!fromCode_) emit changed();
  });
  connect(this, &QComboBox::activated, this, [this](int) {
    if (!fromCode_) emit selected();
  });
}

void ComboBox::setCaption(std::string_view cp1252) {
  FromCode guard(fromCode_);
  setEditText(toQt(cp1252));
}

std::string ComboBox::caption() const { return fromQt(currentText()); }

void ComboBox::clearItems() {
  FromCode guard(fromCode_);
  // Like the native box, emptying the list also empties the edit text.
  clear();
  setEditText(QString());
}

void ComboBox::addItem8(std::string_view cp1252) {
  FromCode guard(fromCode_);
  const QString text = currentText();
  const bool wasEmpty = count() == 0;
  addItem(toQt(cp1252));
  // Qt selects the first item added to an empty list; the station's box does not.
  if (wasEmpty) {
    setCurrentIndex(-1);
    setEditText(text);
  }
}

void ComboBox::selectIndex(int index) {
  FromCode guard(fromCode_);
  setCurrentIndex(index);
}

void ComboBox::setItemHeight(int pixels) {
  itemHeight_ = pixels;
  if (pixels > 0) setItemDelegate(new FixedHeightDelegate(pixels, this));
}

void ComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  if (isControlFocusChange(event)) emit exited();
}

}  // namespace ui
