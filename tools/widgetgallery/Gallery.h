#pragma once

#include <QDir>
#include <QString>

#include <functional>

class QWidget;

namespace Vostra::WidgetGallery {

// Writes pictures of widgets into one folder.
class Gallery {
public:
    explicit Gallery(QDir folder);

    // Lays the widget out at its natural size (unless already sized), shows it and writes
    // <name>.png.
    void save(QWidget* widget, const QString& name);

    // Runs `open`, which blocks in a pop-up's exec(), and writes that pop-up as <name>.png
    // before closing it.
    void saveModal(const QString& name, const std::function<void()>& open);

    int written() const;

private:
    QDir m_folder;
    int m_written = 0;
};

// Each area of the library puts its widgets into the gallery.
void addStyles(Gallery& gallery);
void addPopUps(Gallery& gallery);
void addLogin(Gallery& gallery);
void addWaiting(Gallery& gallery);
void addSmallWidgets(Gallery& gallery);
void addImageView(Gallery& gallery);
void addChannelSelection(Gallery& gallery);
void addFileSelectors(Gallery& gallery);
void addAboutPage(Gallery& gallery);

} // namespace Vostra::WidgetGallery
