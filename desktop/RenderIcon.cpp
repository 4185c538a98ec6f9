// Renders an SVG picture into a square PNG: the build makes the desktop's fixed icon sizes with
// it, through the same SVG renderer that draws the program's icons in its windows.
//
//     foldertrek_render_icon PICTURE.svg SIZE OUTPUT.png
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <cstdio>

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "foldertrek_render_icon: %s\n", qPrintable(text));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return fail(QStringLiteral("usage: foldertrek_render_icon PICTURE.svg SIZE OUTPUT.png"));
    bool isNumber = false;
    const int size = arguments.at(2).toInt(&isNumber);
    if (!isNumber || size < 1 || size > 4096)
        return fail(QStringLiteral("not an icon size: ") + arguments.at(2));

    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid())
        return fail(QStringLiteral("cannot read the picture ") + arguments.at(1));

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Every picture is square; keepAspectRatio keeps it so should one not be.
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }

    // Written whole or not at all, so an interrupted build never leaves a broken icon behind.
    QSaveFile output(arguments.at(3));
    if (!output.open(QIODevice::WriteOnly) || !image.save(&output, "PNG") || !output.commit())
        return fail(QStringLiteral("cannot write ") + arguments.at(3));
    return 0;
}
