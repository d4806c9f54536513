#pragma once
// One save of a widget as an image file: the target path (from a dialog or a given folder),
// the remembered directory, the log line, the write and the error pop-up of a failed write.

#include <QString>

#include <functional>

class QWidget;

namespace Vostra::Gui::Visualization {

// Writes the image into the path; answers whether the file was written.
using ImageWriter = std::function<bool(const QString& path)>;

// With an empty `folder`, asks the file dialogs for the path, starting at the default dialog
// directory and `defaultName`; a cancelled dialog ends the save silently. Otherwise the path is
// folder/defaultName. The path gets `suffix` once. A refused write is logged (severity 4) and
// shown as "Unable to write into <path>" over `widget`. Returns the path written, or empty.
QString saveWidgetImage(QWidget* widget, const QString& defaultName, const QString& folder,
                        const QString& suffix, const ImageWriter& writer);

// A writer that calls `render` and then accepts only a non-empty file that the call created
// or changed, since some renderers do not report a refused write.
ImageWriter checkedWriter(std::function<void(const QString& path)> render);

} // namespace Vostra::Gui::Visualization
