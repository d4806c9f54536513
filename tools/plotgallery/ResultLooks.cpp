#include "ResultLooks.h"

#include "gallery/Gallery.h"

#include "visualization/matrix/MatrixWidget.h"

#include <vector>

namespace Vostra::Tools {

void resultLooks(Gallery& gallery)
{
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
