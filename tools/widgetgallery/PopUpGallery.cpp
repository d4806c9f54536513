/*
 * Pictures the library's message, question and free-content pop-ups over an 800 x 600 window. The
 * message and question functions block until they are closed, so they run inside saveModal(),
 * which takes the picture and dismisses them. The two pop-ups with their own content are built
 * directly and go through save(). All of them share one parent window and the background rectangle
 * set at the start.
 */
#include "GalleryAreas.h"

#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidgui/style/Styles.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vostra::WidgetGallery {

using namespace LibOrvidGui;

namespace {

// Four of the six messages and questions use this sheet and the other two use the library's large
// button sheet, so both button sizes appear in the pictures.
const QString smallButtonSheet = QStringLiteral(
    "QPushButton{border: 1px solid #395A83; background-color: white; min-height: 28px; min-width: 80px}");

} // namespace

void addPopUps(Gallery& gallery)
{
    backgroundRect() = QRect(0, 0, 800, 600);
    QWidget window;
    // The window is given the same rectangle as the shared background, so that both describe one
    // area.
    window.setGeometry(backgroundRect());

    // Capturing by reference is sound here because saveModal() calls the lambda before it returns,
    // while window still exists.
    gallery.saveModal(QStringLiteral("popup_error_short"), [&] {
        showErrorMessage(&window, QStringLiteral("Unable to open the experiment file."), largeButtonStyleSheet());
    });
    gallery.saveModal(QStringLiteral("popup_error_long"), [&] {
        // The text is long on purpose, to show how the pop-up copes with more than one line.
        showErrorMessage(&window,
                         QStringLiteral("Cannot export pdf: the folder chosen for the report is not writable. Choose "
                                        "another folder or ask an administrator for access."),
                         smallButtonSheet);
    });
    gallery.saveModal(QStringLiteral("popup_success"), [&] {
        showSuccessMessage(&window, QStringLiteral("The report was generated."), largeButtonStyleSheet());
    });
    gallery.saveModal(QStringLiteral("popup_no_experiment"), [&] { showNoExperimentMessage(&window, smallButtonSheet); });
    // The bool after the question is false here and true in the next call, which is what sets the
    // two-way and three-way questions apart. No answer is read, since the gallery dismisses the
    // pop-up itself.
    gallery.saveModal(QStringLiteral("popup_question_two"), [&] {
        askQuestion(&window, QStringLiteral("Open the experiment or add it to the current one?"), false,
                    QStringLiteral("Open"), QStringLiteral("Add"), smallButtonSheet, QPixmap(":/images/Global_Check.png"));
    });
    gallery.saveModal(QStringLiteral("popup_question_three"), [&] {
        askQuestion(&window, QStringLiteral("The experiment was modified. Save it before closing?"), true,
                    QStringLiteral("Yes"), QStringLiteral("No"), smallButtonSheet,
                    QPixmap(":/images/Global_Close_1.png"));
    });

    auto* content = new QLabel(QStringLiteral("Content of a movable pop-up without shade"));
    content->setAlignment(Qt::AlignCenter);
    // Both pop-ups are declared after window, so they are destroyed before it and the window
    // cannot delete them as children.
    PopUpWidget movable(&window, content, QSize(360, 160), nullptr, false, backgroundRect());
    movable.removeBackgroundShade();
    movable.setMovable(true);
    auto* closeLocked = new QLabel(QStringLiteral("Closing deactivated while a task runs"));
    closeLocked->setAlignment(Qt::AlignCenter);
    PopUpWidget locked(&window, closeLocked, QSize(360, 160), nullptr, false, backgroundRect());
    // This locks only the pop-up's close button; the gallery does not need it, as save() never
    // closes what it shows.
    locked.deactivateCloseButton();
    gallery.save(&movable, QStringLiteral("popup_movable_without_shade"));
    gallery.save(&locked, QStringLiteral("popup_close_deactivated"));
}

} // namespace Vostra::WidgetGallery
