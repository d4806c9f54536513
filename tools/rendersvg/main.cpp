// Renders an SVG drawing to a PNG file at the drawing's own size, for the pictures that must
// be real PNG bytes: vexor-render-svg <drawing.svg> <picture.png>. Runs offscreen. A drawing
// that covers every pixel opaquely is written as an RGB picture, without an alpha channel.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    QTextStream errors(stderr);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 3) {
        errors << "usage: vexor-render-svg <drawing.svg> <picture.png>\n";
        return 2;
    }
    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        errors << "cannot read the drawing " << arguments.at(1) << "\n";
        return 1;
    }
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    bool opaque = true;
    for (int y = 0; y < image.height() && opaque; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width() && opaque; ++x) {
            opaque = qAlpha(line[x]) == 255;
        }
    }
    if (opaque) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    if (!image.save(arguments.at(2), "PNG")) {
        errors << "cannot write " << arguments.at(2) << "\n";
        return 1;
    }
    return 0;
}
