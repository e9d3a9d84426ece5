// Pictures: every glyph and picture of the station, drawn by our own painting code at its size.
#pragma once

#include <QPixmap>

namespace ui::pictures {

QPixmap reload16();          // sheet of paper with two green circular arrows
QPixmap crossDisc24();       // red disc with a white cross
QPixmap tick16();            // green tick
QPixmap tick24();            // green tick
QPixmap blueArrow16();       // blue curved arrow on grey
QPixmap database16();        // yellow database cylinders with a ticked red box
QPixmap handList16();        // hand holding a list
QPixmap noEntry24();         // red no-entry disc
QPixmap thumbsDown24();      // red thumbs-down
QPixmap hourglass32x16();    // hourglass, normal and greyed, side by side
QPixmap loading220();        // loading ring with "Loading", "Please Wait" and a pointer
QPixmap applicationIcon32(); // the station's application icon
QPixmap applicationIcon(int size);  // the same icon drawn at any size (the desktop's icon sizes)
QPixmap key32();             // a small key in the lower-left quarter, transparent elsewhere

}  // namespace ui::pictures
