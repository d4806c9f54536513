#include "Gallery.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString folder = arguments.size() > 1 ? arguments.at(1) : QStringLiteral("widget-gallery");
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "Cannot create the folder %s\n", qPrintable(folder));
        return 1;
    }
    using namespace Vostra::WidgetGallery;
    Gallery gallery{QDir(folder)};
    addStyles(gallery);
    addPopUps(gallery);
    addLogin(gallery);
    addWaiting(gallery);
    addSmallWidgets(gallery);
    addImageView(gallery);
    addChannelSelection(gallery);
    addFileSelectors(gallery);
    addAboutPage(gallery);
    std::printf("%d pictures in %s\n", gallery.written(), qPrintable(QDir(folder).absolutePath()));
    return 0;
}
