// Renders the program's SVG images to PNG at build time: a PNG decodes
// far faster than an SVG renders, and start-up loads some thirty images.
// Usage: render_images input.svg output.png [...pairs]
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3 || argc % 2 != 1) {
        fprintf(stderr, "usage: render_images input.svg output.png [...]\n");
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        QImage image = QImageReader(QString::fromLocal8Bit(argv[i])).read();
        if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[i + 1]), "PNG")) {
            fprintf(stderr, "render_images: cannot render %s to %s\n", argv[i], argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
