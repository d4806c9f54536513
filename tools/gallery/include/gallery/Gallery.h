#pragma once
// Writes pictures of widgets, pop-ups and whole screens into one folder, for the gallery
// tools of the project.

#include <QDir>
#include <QImage>
#include <QString>

#include <functional>

class QWidget;

namespace Vostra::Tools {
class GalleryWatchdog;
}

namespace Vostra::Tools {

class Gallery {
public:
    // `watchdog`, when given, hears of every picture written.
    explicit Gallery(QDir folder, GalleryWatchdog* watchdog = nullptr);

    // Lays the widget out at its natural size (unless already sized), shows it and writes
    // <name>.png.
    void save(QWidget* widget, const QString& name);

    // Runs `open`, which blocks in a pop-up's exec(), and writes that pop-up as <name>.png
    // before closing it.
    void saveModal(const QString& name, const std::function<void()>& open);

    // Writes the whole primary screen as <name>.png, as a window system shows it (under
    // xvfb-run); false, with nothing written, where the platform has no screen to grab.
    bool saveScreen(const QString& name);

    // Writes a picture made elsewhere (a grab of an OpenGL window) as <name>.png.
    bool saveImage(const QImage& picture, const QString& name);

    int written() const;
    // Every picture asked for, written or not.
    int listed() const { return m_listed; }

private:
    void writeWidget(QWidget* widget, const QString& name);
    bool write(const QImage& picture, const QString& name);

    QDir m_folder;
    GalleryWatchdog* m_watchdog;
    int m_written = 0;
    int m_listed = 0;
};

// The main of a gallery tool: a QApplication (offscreen unless QT_QPA_PLATFORM says
// otherwise), the output folder from the first argument (`defaultFolder` without one; the
// argument is required when that is empty), `fill` with the gallery, and the count written.
// Returns the exit status: 1 as well when a picture asked for was not written. A run that
// makes no picture for two minutes ends at once, with the stacks of its threads.
int runGallery(int argc, char** argv, const QString& defaultFolder, const std::function<void(Gallery&)>& fill);

} // namespace Vostra::Tools
