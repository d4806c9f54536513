/*
 * Turns widgets into PNG files in one folder and counts the files that were written. A plain
 * widget goes straight through save(). A blocking pop-up goes through saveModal(), whose timer
 * fires inside the pop-up's own event loop and calls save() from there.
 */
#include "Gallery.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace Vostra::WidgetGallery {

Gallery::Gallery(QDir folder) : m_folder(std::move(folder)) {}

void Gallery::save(QWidget* widget, const QString& name)
{
    // 640 x 480 is the size Qt reports for a top-level widget that was never sized, so it counts
    // as "not sized", even if a caller chose it on purpose.
    if (widget->size() == QSize(640, 480) || widget->size().isEmpty()) {
        widget->adjustSize();
    }
    widget->show();
    QApplication::processEvents();
    const QString path = m_folder.filePath(name + QStringLiteral(".png"));
    // Translucent widgets (pop-ups, the waiting disc) are shown over a light backdrop, as
    // they would lie over the main window.
    QImage picture(widget->size() * widget->devicePixelRatioF(), QImage::Format_ARGB32);
    picture.fill(QColor(0xd8, 0xdd, 0xe6));
    {
        // The inner block ends the painter before the picture is saved.
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, widget->grab());
    }
    if (picture.save(path)) {
        ++m_written;
    } else {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
    }
}

void Gallery::saveModal(const QString& name, const std::function<void()>& open)
{
    // A modal widget that is already open is remembered, so that the timer does not take it for
    // the new one.
    QWidget* before = QApplication::activeModalWidget();
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [this, poll, before, name] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == before) {
            return;
        }
        // The timer stops first because save() processes events and could otherwise run this
        // handler again.
        poll->stop();
        poll->deleteLater();
        save(modal, name);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->done(QDialog::Rejected);
        }
    });
    // The timer has to run before open(), which returns only when the pop-up is closed.
    poll->start();
    open();
}

int Gallery::written() const
{
    return m_written;
}

} // namespace Vostra::WidgetGallery
