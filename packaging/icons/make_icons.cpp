// Writes the application icon of the installed program, drawn by the program's own code:
//   make_icons OUTDIR
// gives OUTDIR/scalable/lirex.svg and OUTDIR/<n>x<n>/lirex.png for every size below.

#include "ui/kit/images.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

namespace {

// The raster sizes; each one gets its own folder, so 48 gives OUTDIR/48x48/lirex.png.
constexpr int kSizes[] = { 16, 22, 24, 32, 48, 64, 128, 256 };

// Paints the icon into a square image of the given side and saves it as PNG; answers false when
// the folder cannot be made or the image cannot be saved.
bool writePng(const QString& folder, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared to transparent before the icon is
    // drawn over it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Images::paintApplicationIcon(painter, QRectF(0, 0, size, size));
    // The painter must end before the save, so that all of its drawing has reached the image.
    painter.end();
    // "%2x%2" uses the size twice: folder "out" and size 32 give "out/32x32".
    const QString dir = QStringLiteral("%1/%2x%2").arg(folder).arg(size);
    return QDir().mkpath(dir) && image.save(dir + QStringLiteral("/lirex.png"), "PNG");
}

bool writeSvg(const QString& folder)
{
    const QString dir = folder + QStringLiteral("/scalable");
    if (!QDir().mkpath(dir))
        return false;
    // The size and the view box are the same square, so one unit of the drawing is one unit of the
    // SVG.
    constexpr int kSide = 256;
    QSvgGenerator svg;
    svg.setFileName(dir + QStringLiteral("/lirex.svg"));
    svg.setSize(QSize(kSide, kSide));
    svg.setViewBox(QRect(0, 0, kSide, kSide));
    svg.setTitle(QStringLiteral("Lirex"));
    svg.setDescription(QStringLiteral("Lirex application icon"));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    Images::paintApplicationIcon(painter, QRectF(0, 0, kSide, kSide));
    // For an SVG generator, ending the painter finishes the file, so its answer is whether the
    // file was written.
    return painter.end();
}

} // namespace

int main(int argc, char** argv)
{
    // Painting needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // These are the arguments after the application object has taken out its own options, so
    // exactly OUTDIR must remain.
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make_icons OUTDIR\n");
        return 2;
    }
    bool ok = writeSvg(args.at(1));
    for (int size : kSizes)
        ok = writePng(args.at(1), size) && ok;
    if (!ok)
        std::fprintf(stderr, "make_icons: could not write the icons into %s\n", qPrintable(args.at(1)));
    return ok ? 0 : 1;
}
