/*
 * Offers a file selector for each missing path and reports the chosen replacements. resetFiles
 * rebuilds the rows from scratch, and replacements reads the selectors as they stand at the time
 * of the call.
 */
#include "gui/widgets/MissingFilesWidget.h"

#include "liborvidgui/files/FileSelector.h"

#include <QLabel>
#include <QLayoutItem>
#include <QVBoxLayout>

namespace Vostra::Gui {

MissingFilesWidget::MissingFilesWidget(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {}

void MissingFilesWidget::resetFiles(QStringList missing_files)
{
    removeRows();
    for (const QString& path : missing_files) {
        m_layout->addWidget(new QLabel(path + QStringLiteral(" : ")));
        auto* selector = new LibOrvidGui::FileSelector(
            true, tr("Select a file to replace %1").arg(path), QStringLiteral("*.zvx"), 0, nullptr);
        // Paths should be distinct: for a repeated one the map keeps just the later selector.
        m_rows.insert(path, selector);
        m_layout->addWidget(selector);
        m_layout->addStretch(0);
    }
}

void MissingFilesWidget::removeRows()
{
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // takeAt hands over the layout item but not its widget. The widget is hidden at once
            // because deleteLater waits for the event loop, and old rows would otherwise show
            // among the new ones.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_rows.clear();
}

QMap<QString, QString> MissingFilesWidget::replacements() const
{
    QMap<QString, QString> result;
    for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row) {
        result.insert(row.key(), row.value()->filePath());
    }
    return result;
}

} // namespace Vostra::Gui
