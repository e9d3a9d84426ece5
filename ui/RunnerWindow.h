// RunnerWindow: the screen that faces the runners, "Brikkesjekk – løper": the verdict of the
// current check in large letters on its colour, and nothing else. It never takes the focus.
#pragma once

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>

#include "ui/RunnerPlacement.h"
#include "ui/RunnerView.h"

class QPainter;
class QScreen;

namespace ui {

class RunnerWindow : public QWidget {
  Q_OBJECT

 public:
  explicit RunnerWindow(QWidget* operatorWindow);

  // Shows `view` and puts it on screen at once: the operator's window paints its verdict
  // synchronously before a lookup blocks, and this one must not lag behind it.
  void showView(const RunnerView& view);
  const RunnerView& view() const { return view_; }

  // Opens on the screen wanted (see placeRunner), or on the first screen that is not the
  // operator's; closes again with close().
  void open(std::optional<int> wantedScreen = std::nullopt);
  // Where it is, as placed by the last open or screen change.
  const RunnerPlacement& placement() const { return placement_; }

  // The verdict word's pixel size and the area it is drawn in, as last painted. Its capital
  // letters are never less than an eighth of the window's height tall.
  int verdictPixelSize() const { return verdictPixelSize_; }
  QRect verdictRect() const { return verdictRect_; }

 signals:
  // Shown or hidden, by open() and close() or by the desktop (its close button).
  void shownChanged(bool shown);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Puts the window where the placement rule says, for the screens there are now.
  void place();
  void screensChanged();
  // The verdict word's smallest pixel size for a window this high.
  int verdictFloor(int height);
  // The largest size, from a quarter of the height down to the floor, at which the verdict fits
  // on one line of `width` (at the floor it wraps); also sets sizedBoxHeight_.
  int verdictSize(const QString& verdict, int width, int height);

  QPointer<QWidget> operatorWindow_;
  std::optional<int> wanted_;
  bool watchingOperator_ = false;
  RunnerView view_;
  RunnerPlacement placement_;
  int verdictPixelSize_ = 0;
  int floorForHeight_ = -1;
  int floorSize_ = 0;
  QString sizedVerdict_;
  int sizedWidth_ = -1;
  int sizedHeight_ = -1;
  int sizedSize_ = 0;
  int sizedBoxHeight_ = 0;  // the verdict's height at that size, wrapped to the width
  // Texts already drawn, by text, font, colour, box and alignment.
  static constexpr int kTextPictureLimit = 64;
  QHash<QString, QImage> textPictures_;
  void drawText(QPainter& painter, const QRect& box, int flags, const QString& text, const QFont& font,
                const QColor& ink);
  QRect verdictRect_;
};

}  // namespace ui
