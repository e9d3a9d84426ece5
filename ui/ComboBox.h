// ComboBox: an editable drop-down list whose events report only the operator's actions.
#pragma once

#include <QComboBox>
#include <string>
#include <string_view>

namespace ui {

class ComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ComboBox(QWidget* parent = nullptr);

  // The text of the edit field.
  void setCaption(std::string_view cp1252);
  std::string caption() const;

  // Filling the list and selecting from code emit none of the signals below.
  void clearItems();
  void addItem8(std::string_view cp1252);
  void selectIndex(int index);

  // Height in pixels of each line of the drop-down list; 0 leaves it to the style.
  void setItemHeight(int pixels);
  int itemHeight() const { return itemHeight_; }

 signals:
  // The operator edited the text or changed the selection.
  void changed();
  // The operator chose an item from the list.
  void selected();
  // The box lost the focus (not to its own drop-down list).
  void exited();

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // True while code, not the operator, changes the box.
  bool fromCode_ = false;
  int itemHeight_ = 0;
};

}  // namespace ui
