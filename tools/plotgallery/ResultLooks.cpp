#include "ResultLooks.h"

#include "gallery/Gallery.h"

#include "visualization/matrix/MatrixWidget.h"
#include "visualization/rosace/Rosace.h"

#include <QApplication>
#include <QMouseEvent>

#include <vector>

namespace Vostra::Tools {

namespace {

// The rosace with the blue circle and the green-red overlap selected; optionally the mouse over
// the unselected green-only zone.
void rosaceLook(Gallery& gallery, bool hovered, const QString& name)
{
    Gui::Visualization::Rosace rosace(nullptr);
    rosace.resize(360, 360);
    rosace.display(Gui::ZoneCollection{1, 3, 5, 6, 7});
    if (hovered) {
        const QPoint greenOnly(50, 260);
        QMouseEvent move(QEvent::MouseMove, greenOnly, rosace.mapToGlobal(greenOnly), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&rosace, &move);
    }
    gallery.save(&rosace, name);
}

} // namespace

void resultLooks(Gallery& gallery)
{
    rosaceLook(gallery, false, QStringLiteral("rosace_selection"));
    rosaceLook(gallery, true, QStringLiteral("rosace_hovered_zone"));
    {
        Gui::Visualization::MatrixWidget editor(QStringList{"Blue", "Green", "Red"}, nullptr);
        editor.setLabels(QStringList{"Negative", "FAM", "HEX", "ROX"}, QStringList{"Blue", "Green", "Red"});
        editor.setMatrix(
            LibOrvid::Compensation(std::vector<double>{1, 0.152, 0.0031, 0.08, 1, 0.21, 0, 0.045, 1, 812.5, 640, 395}));
        editor.resize(editor.sizeHint());
        gallery.save(&editor, QStringLiteral("matrix_editor_three_channels"));
    }
    {
        Gui::Visualization::MatrixWidget editor(QStringList{"Blue", "Green", "Yellow", "Orange", "Red", "Crimson"},
                                                nullptr);
        editor.resize(editor.sizeHint());
        gallery.save(&editor, QStringLiteral("matrix_editor_six_channels"));
    }
}

} // namespace Vostra::Tools
