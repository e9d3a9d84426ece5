// Anchors: keeps a child's distances to the anchored edges of its parent while it is resized.
#include "ui/Anchors.h"

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>
#include <vector>

namespace ui {

namespace {

constexpr const char* kAnchorsProperty = "stationAnchors";
constexpr const char* kKeeperName = "stationAnchorKeeper";

// One per parent: listens to the parent's resizes and moves the anchored children.
class AnchorKeeper : public QObject {
 public:
  explicit AnchorKeeper(QWidget* parent) : QObject(parent), parent_(parent), size_(parent->size()) {
    setObjectName(QString::fromLatin1(kKeeperName));
    parent->installEventFilter(this);
  }

  void add(QWidget* child, int anchors) {
    for (Entry& e : entries_) {
      if (e.widget == child) {
        e.anchors = anchors;
        return;
      }
    }
    entries_.push_back({child, anchors, child->geometry(), child->geometry()});
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent_ && event->type() == QEvent::Resize) apply();
    return false;
  }

 private:
  struct Entry {
    QPointer<QWidget> widget;
    int anchors;
    QRect wanted;   // where the anchors put it, possibly with a negative size
    QRect applied;  // what was last given to the widget
  };

  void apply() {
    const QSize now = parent_->size();
    const int dw = now.width() - size_.width();
    const int dh = now.height() - size_.height();
    size_ = now;
    if (dw == 0 && dh == 0) return;
    for (Entry& e : entries_) {
      if (!e.widget) continue;
      // A child moved by the program since the last resize starts again from where it is now.
      QRect r = e.widget->geometry() == e.applied ? e.wanted : e.widget->geometry();
      if ((e.anchors & AnchorRight) != 0) {
        if ((e.anchors & AnchorLeft) != 0) r.setWidth(r.width() + dw);
        else r.translate(dw, 0);
      }
      if ((e.anchors & AnchorBottom) != 0) {
        if ((e.anchors & AnchorTop) != 0) r.setHeight(r.height() + dh);
        else r.translate(0, dh);
      }
      e.wanted = r;
      e.applied = QRect(r.topLeft(), QSize(std::max(0, r.width()), std::max(0, r.height())));
      e.widget->setGeometry(e.applied);
    }
  }

  QWidget* parent_;
  QSize size_;
  std::vector<Entry> entries_;
};

}  // namespace

void setAnchors(QWidget* child, int anchors) {
  QWidget* parent = child->parentWidget();
  child->setProperty(kAnchorsProperty, anchors);
  if (parent == nullptr) return;
  // Found by name: the keeper has no meta-object of its own to be found by type.
  auto* keeper = static_cast<AnchorKeeper*>(
      parent->findChild<QObject*>(QString::fromLatin1(kKeeperName), Qt::FindDirectChildrenOnly));
  if (keeper == nullptr) keeper = new AnchorKeeper(parent);
  keeper->add(child, anchors);
}

int anchorsOf(const QWidget* child) {
  const QVariant v = child->property(kAnchorsProperty);
  return v.isValid() ? v.toInt() : (AnchorLeft | AnchorTop);
}

}  // namespace ui
