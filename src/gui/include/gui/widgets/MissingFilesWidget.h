#pragma once
// The rows that ask for the new location of each reader archive a re-analysis cannot find:
// a label with the recorded path and a file selector for the replacement.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace Vostra::LibOrvidGui {
class FileSelector;
}

namespace Vostra::Gui {

// Only gathers paths; it tests none of them.
class MissingFilesWidget : public QWidget {
    Q_OBJECT

public:
    explicit MissingFilesWidget(QWidget* parent = nullptr);

    // Each missing path with the text of its selector ("" when left empty), in path order.
    // A path listed twice appears once, with the text of its later row.
    QMap<QString, QString> replacements() const;

public slots:
    // Replaces every row by one row per path, in list order.
    void resetFiles(QStringList missing_files);

private:
    void removeRows();

    QMap<QString, LibOrvidGui::FileSelector*> m_rows;
    QVBoxLayout* m_layout;
};

} // namespace Vostra::Gui
