// The runner screen: its drawing, and its placement as screens come and go.
#include "ui/RunnerWindow.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QShowEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "formats/Cp1252.h"
#include "ui/RunnerColours.h"
#include "ui/Text.h"

namespace ui {

namespace {

QFont runnerFont(int pixelSize, bool bold) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(std::max(1, pixelSize));
  f.setBold(bold);
  return f;
}

}  // namespace

int RunnerWindow::verdictFloor(int height) {
  // The smallest size whose capital letters stand an eighth of the height tall.
  if (height != floorForHeight_) {
    const int capitals = (height + 7) / 8;
    int size = capitals;
    while (QFontMetrics(runnerFont(size, true)).capHeight() < capitals) ++size;
    floorForHeight_ = height;
    floorSize_ = size;
  }
  return floorSize_;
}

int RunnerWindow::verdictSize(const QString& verdict, int width, int height) {
  if (verdict == sizedVerdict_ && width == sizedWidth_ && height == sizedHeight_) return sizedSize_;
  const int floor = verdictFloor(height);
  const int start = std::max(height / 4, floor);
  int size = start;
  const int advance = QFontMetrics(runnerFont(start, true)).horizontalAdvance(verdict);
  if (advance > width) {
    // The width grows about in step with the size: start near the fit rather than walking down
    // size by size, since every size is a font of its own to load. This runs before the verdict
    // reaches the screen.
    size = std::max(floor, static_cast<int>(static_cast<long long>(start) * width / advance));
    while (size > floor && QFontMetrics(runnerFont(size, true)).horizontalAdvance(verdict) > width) --size;
  }
  sizedVerdict_ = verdict;
  sizedWidth_ = width;
  sizedHeight_ = height;
  sizedSize_ = size;
  sizedBoxHeight_ = QFontMetrics(runnerFont(size, true))
                        .boundingRect(QRect(0, 0, width, height), Qt::AlignHCenter | Qt::TextWordWrap, verdict)
                        .height();
  return size;
}

RunnerView waitingRunnerView() {
  RunnerView v;
  v.tone = RunnerTone::Waiting;
  v.verdict = formats::W("Legg brikken på leseren");
  return v;
}

RunnerWindow::RunnerWindow(QWidget* operatorWindow)
    : QWidget(nullptr, Qt::Window | Qt::WindowDoesNotAcceptFocus), operatorWindow_(operatorWindow) {
  setObjectName(QStringLiteral("fLoper"));
  setWindowTitle(toQt(formats::W("Brikkesjekk – løper")));
  // Shown beside the operator's window, it must never take the keyboard from it: a chip number
  // typed while it opens belongs in the operator's field.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  view_ = waitingRunnerView();
  connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen*) { screensChanged(); });
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen*) { screensChanged(); });
}

void RunnerWindow::showView(const RunnerView& view) {
  if (view == view_) return;
  view_ = view;
  if (isVisible()) repaint();
}

void RunnerWindow::open(std::optional<int> wantedScreen) {
  wanted_ = wantedScreen;
  place();
}

void RunnerWindow::screensChanged() {
  // A screen unplugged under a full-screen runner window would otherwise leave it full screen on
  // the first screen, over the operator's window.
  if (isVisible()) place();
}

void RunnerWindow::place() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return;
  std::vector<ScreenArea> areas;
  for (QScreen* s : screens) areas.push_back({s->geometry(), s->availableGeometry()});
  int operatorScreen = 0;
  QRect operatorFrame;
  if (operatorWindow_ && !watchingOperator_ && operatorWindow_->windowHandle() != nullptr) {
    // Dragged onto the runner's screen, the operator's window would end up beneath it.
    connect(operatorWindow_->windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { screensChanged(); });
    watchingOperator_ = true;
  }
  if (operatorWindow_) {
    operatorScreen = std::max<int>(0, screens.indexOf(operatorWindow_->screen()));
    operatorFrame = operatorWindow_->frameGeometry();
  }
  placement_ = placeRunner(areas, operatorScreen, operatorFrame, wanted_);
  QScreen* target = screens[placement_.screen];

  // The native window must belong to the target screen before it is shown there.
  winId();
  QWindow* window = windowHandle();
  if (placement_.fullScreen) {
    if (window->screen() != target) window->setScreen(target);
    setGeometry(placement_.geometry);
    // Not showFullScreen(): that also asks for activation, which this window refuses.
    setWindowState(Qt::WindowFullScreen);
  } else {
    setWindowState(Qt::WindowNoState);
    if (window->screen() != target) window->setScreen(target);
    // The place is for the whole window, its frame included, where the frame is known.
    const QMargins frame = window->frameMargins();
    setGeometry(placement_.geometry.marginsRemoved(frame));
  }
  show();
}

bool RunnerWindow::event(QEvent* event) {
  // The window asks not to be activated, but not every window manager (nor Qt's own offscreen
  // platform) honours that; should it be activated all the same, the keyboard goes straight back
  // to the operator's window, unless that is minimized and has nothing to type into.
  if (event->type() == QEvent::WindowActivate && operatorWindow_ && operatorWindow_->isVisible() &&
      !operatorWindow_->isMinimized()) {
    operatorWindow_->activateWindow();
  }
  return QWidget::event(event);
}

void RunnerWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) emit shownChanged(true);
}

void RunnerWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A desktop that minimizes it leaves it open.
  if (!event->spontaneous()) emit shownChanged(false);
}

void RunnerWindow::drawText(QPainter& painter, const QRect& box, int flags, const QString& text, const QFont& font,
                            const QColor& ink) {
  // Glyphs this large are drawn as outlines on every paint, which takes milliseconds on a full
  // screen; the same words come back check after check, so each is drawn once into a picture of
  // its own and copied from then on.
  const QString key = QStringLiteral("%1|%2|%3|%4|%5x%6|%7")
                          .arg(text)
                          .arg(font.pixelSize())
                          .arg(font.bold())
                          .arg(ink.rgb())
                          .arg(box.width())
                          .arg(box.height())
                          .arg(flags);
  auto it = textPictures_.constFind(key);
  if (it == textPictures_.constEnd()) {
    // Names change with every runner: a bounded store, emptied when full.
    if (textPictures_.size() >= kTextPictureLimit) textPictures_.clear();
    QImage picture(box.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(picture.rect(), flags, text);
    p.end();
    it = textPictures_.insert(key, picture);
  }
  painter.drawImage(box.topLeft(), *it);
}

void RunnerWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width();
  const int h = height();
  const QColor background = runnerBackground(view_.tone);
  const QColor ink = readableTextColour(background);
  painter.fillRect(rect(), background);

  const int margin = std::max(8, w / 25);
  const int textWidth = w - 2 * margin;

  // The warning band at the foot.
  int contentBottom = h;
  if (!view_.warning.empty()) {
    const int band = h / 5;
    contentBottom = h - band;
    const QRect bandRect(0, contentBottom, w, band);
    const QColor bandColour = runnerWarningBackground();
    painter.fillRect(bandRect, bandColour);
    drawText(painter, bandRect.adjusted(margin, 0, -margin, 0), Qt::AlignCenter | Qt::TextWordWrap,
             toQt(view_.warning), runnerFont(h / 11, true), readableTextColour(bandColour));
  }

  // The verdict word: as large as fits on one line, never below an eighth of the height, so it
  // reads from a few metres; a word too long even then wraps.
  const QString verdict = toQt(view_.verdict);
  const int size = verdictSize(verdict, textWidth, h);
  const QFont verdictFont = runnerFont(size, true);
  const int verdictHeight = sizedBoxHeight_;

  const QFont lineFont = runnerFont(h / 11, true);
  const QFont statusFont = runnerFont(h / 14, false);
  const int lineHeight = QFontMetrics(lineFont).height();
  const int statusHeight = view_.status.empty() ? 0 : QFontMetrics(statusFont).height();
  const int gap = h / 30;
  const int lineCount = static_cast<int>(view_.lines.size());
  const int total = verdictHeight + (lineCount > 0 ? gap + lineCount * lineHeight : 0) +
                    (statusHeight > 0 ? gap + statusHeight : 0);
  int y = std::max(0, (contentBottom - total) / 2);

  verdictPixelSize_ = size;
  verdictRect_ = QRect(margin, y, textWidth, verdictHeight);
  drawText(painter, verdictRect_, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, verdict, verdictFont, ink);
  y += verdictHeight;

  if (lineCount > 0) y += gap;
  for (const std::string& line : view_.lines) {
    drawText(painter, QRect(margin, y, textWidth, lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, toQt(line),
             lineFont, ink);
    y += lineHeight;
  }
  if (statusHeight > 0) {
    y += gap;
    drawText(painter, QRect(margin, y, textWidth, statusHeight), Qt::AlignHCenter | Qt::AlignVCenter,
             toQt(view_.status), statusFont, ink);
  }
}

}  // namespace ui
