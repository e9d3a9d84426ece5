// Anchors: keeps a child's distances to the anchored edges of its parent while the parent is
// resized, which is how the window's aligned panels and stretching banners follow the window.
#pragma once

class QWidget;

namespace ui {

enum Anchor : int {
  AnchorLeft = 1,
  AnchorTop = 2,
  AnchorRight = 4,
  AnchorBottom = 8,
  AnchorAll = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom,
};

// Anchors `child` to the given edges of its parent, counted from the child's and the parent's
// present geometry. A child anchored left and right stretches with the parent's width, one
// anchored right only moves with the right edge; the same holds vertically. A child that the
// program moves or resizes keeps its new place as the base for later resizes.
void setAnchors(QWidget* child, int anchors);

// The anchors given to `child`; left and top when none were given.
int anchorsOf(const QWidget* child);

}  // namespace ui
