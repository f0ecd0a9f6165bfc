// Renders an SVG picture to a PNG or ICO file: svg2png <input.svg> <output.png|.ico> [width height]
// Without a size the picture's own size is used.

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Renders an SVG file into an image of the given or default size on a transparent background and
// saves it in the format its output name implies.
int main(int argc, char** argv)
{
    // Checked before QCoreApplication is built: a size must come as both width and height or not
    // at all.
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: svg2png <input.svg> <output.png|.ico> [width height]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "svg2png: %s is not a valid SVG picture\n", argv[1]);
        return 1;
    }
    // A given size replaces the picture's own. A non-number gives 0, and any zero or negative side
    // makes the size empty, which is refused below.
    QSize size = renderer.defaultSize();
    if (argc == 5)
        size = QSize(QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt());
    if (size.isEmpty()) {
        std::fprintf(stderr, "svg2png: no size for %s\n", argv[1]);
        return 1;
    }
    // The transparent fill keeps the areas the picture leaves unpainted transparent in the output.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    // QImageWriter picks the output format from the file suffix, such as .png or .ico.
    QImageWriter writer(QString::fromLocal8Bit(argv[2]));
    if (!writer.write(image)) {
        std::fprintf(stderr, "svg2png: cannot write %s: %s\n", argv[2], qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
