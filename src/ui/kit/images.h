#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

// The program's own pictures, drawn here: the application icon, the background picture of the
// main window, the tool-bar glyphs and the tree's state and node images.
namespace Images {

QIcon applicationIcon();
// The application icon with a warning sign: shown in the notification area while checks fail.
QIcon applicationWarningIcon();
// Paints the application icon into `area` (square) of any paint device: the window's icon,
// and the icon files of the installed program (PNG sizes and SVG, made at build time).
void paintApplicationIcon(QPainter& painter, const QRectF& area);
// The background seen while no base is open, `width` × `height`.
QPixmap background(int width, int height);
QIcon openGlyph();
QIcon saveGlyph();
QIcon connectGlyph();
QIcon readGlyph();
QIcon writeGlyph();

// The tree's state images, 16 × 16: 1 not marked, 2 marked, 3 partly marked, 4 changed;
// any other index gives an empty picture.
QPixmap stateImage(int state);
// The tree's node images, 16 × 16: 0 is the selected node's arrow; other indexes (negative
// ones included) give an empty picture.
QPixmap nodeImage(int index);

} // namespace Images
