#pragma once
// Saves the widget it is a base of as an image file, under a default name made of the
// experiment, the shown chambers and the plot's kind. T provides selection() (the chambers
// shown) and renderAsImage().

#include "visualization/ImageFileNames.h"
#include "visualization/ImageSave.h"

#include "libutils/Contract.h"

#include <QImage>
#include <QWidget>

namespace Vostra::Gui::Visualization {

template <class T> class SavableAsImage
{
public:
    // `widget` (not owned, never null) is the parent of the dialog and of the error pop-up.
    SavableAsImage(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* widget)
        : m_data_set(dataSet), m_widget(widget)
    {
        VEXOR_EXPECTS(widget != nullptr);
    }
    virtual ~SavableAsImage() = default;

    // The plot's own part of the default file name.
    virtual QString plotKind() const = 0;

    // Saves as PNG; an empty folder lets the user choose the file. Returns the path written.
    QString save(const QString& folder)
    {
        const QString suffix = QStringLiteral(".png");
        return saveWidgetImage(m_widget, defaultFileName(suffix), folder, suffix, [this](const QString& path) {
            return static_cast<T*>(this)->renderAsImage().save(path);
        });
    }

    QString defaultFileName(const QString& suffix) const
    {
        return defaultImageFileName(m_data_set, static_cast<const T*>(this)->selection(), plotKind(), suffix);
    }

protected:
    QWidget* imageWidget() const { return m_widget; }

private:
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    QWidget* m_widget;
};

} // namespace Vostra::Gui::Visualization
