#include "gallery/Gallery.h"
#include "gallery/GalleryWatchdog.h"

#include "gui/resources/ResourcePaths.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <cstdio>

namespace Vostra::Tools {

Gallery::Gallery(QDir folder, GalleryWatchdog* watchdog) : m_folder(std::move(folder)), m_watchdog(watchdog) {}

void Gallery::save(QWidget* widget, const QString& name)
{
    ++m_listed;
    writeWidget(widget, name);
}

void Gallery::writeWidget(QWidget* widget, const QString& name)
{
    if (widget->size() == QSize(640, 480) || widget->size().isEmpty()) {
        widget->adjustSize();
    }
    widget->show();
    QApplication::processEvents();
    // Translucent widgets (pop-ups, the waiting disc) are shown over a light backdrop, as
    // they would lie over the main window.
    QImage picture(widget->size() * widget->devicePixelRatioF(), QImage::Format_ARGB32);
    picture.fill(QColor(0xd8, 0xdd, 0xe6));
    {
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, widget->grab());
    }
    write(picture, name);
}

bool Gallery::saveScreen(const QString& name)
{
    ++m_listed;
    QApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen == nullptr ? QPixmap() : screen->grabWindow(0);
    if (shot.isNull()) {
        std::fprintf(stderr, "No screen to grab for %s\n", qPrintable(name));
        return false;
    }
    return write(shot.toImage(), name);
}

bool Gallery::saveImage(const QImage& picture, const QString& name)
{
    ++m_listed;
    if (picture.isNull()) {
        std::fprintf(stderr, "No picture for %s\n", qPrintable(name));
        return false;
    }
    return write(picture, name);
}

bool Gallery::write(const QImage& picture, const QString& name)
{
    const QString path = m_folder.filePath(name + QStringLiteral(".png"));
    if (m_watchdog != nullptr) {
        m_watchdog->progressed(name);
    }
    if (!picture.save(path)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
        return false;
    }
    ++m_written;
    return true;
}

void Gallery::saveModal(const QString& name, const std::function<void()>& open)
{
    ++m_listed;
    // Guarded: a pop-up made in place of one deleted meanwhile may get its address.
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [this, poll, before, name] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == before) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        writeWidget(modal, name);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->done(QDialog::Rejected);
        }
    });
    poll->start();
    open();
}

int Gallery::written() const
{
    return m_written;
}

int runGallery(int argc, char** argv, const QString& defaultFolder, const std::function<void(Gallery&)>& fill)
{
    // Line by line, so that what a run printed before it was stopped is all there.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString program = QFileInfo(arguments.value(0)).fileName();
    if (arguments.size() > 2 || (arguments.size() < 2 && defaultFolder.isEmpty())) {
        std::fprintf(stderr, "Usage: %s <folder>\n", qPrintable(program));
        return 1;
    }
    const QString folder = arguments.size() > 1 ? arguments.at(1) : defaultFolder;
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "Cannot create the folder %s\n", qPrintable(folder));
        return 1;
    }
    // The pictures show the texts of the English catalogues, as the application installs them.
    for (const QString& path : Gui::startupCataloguePaths) {
        auto* catalogue = new QTranslator(&application);
        if (catalogue->load(path)) {
            QCoreApplication::installTranslator(catalogue);
        }
    }
    GalleryWatchdog watchdog(std::chrono::minutes(2));
    Gallery gallery{QDir(folder), &watchdog};
    fill(gallery);
    std::printf("%d pictures in %s\n", gallery.written(), qPrintable(QDir(folder).absolutePath()));
    if (gallery.written() < gallery.listed()) {
        std::fprintf(stderr, "%d of the %d pictures asked for were not written\n", gallery.listed() - gallery.written(),
                     gallery.listed());
        return 1;
    }
    return 0;
}

} // namespace Vostra::Tools
