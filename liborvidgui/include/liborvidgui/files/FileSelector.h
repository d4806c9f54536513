#pragma once

#include <QString>
#include <QWidget>

namespace Vostra::LibOrvidGui {

class FileLineEdit;

// A path field with a "..." button beside it that opens the file dialog: an existing file
// of the filter, or, in directory mode (`directoryMode` not 0), a folder.
class FileSelector : public QWidget {
    Q_OBJECT

public:
    FileSelector(bool mustExist, QString caption, QString filter, int directoryMode, QWidget* parent = nullptr);

    QString filePath() const;

signals:
    // Every change of the path, typed or chosen.
    void fileChanged();

private slots:
    void onImageFileSelectionClicked();

private:
    QString m_caption;
    QString m_filter;
    int m_directory_mode = 0;
    FileLineEdit* m_line_edit = nullptr;
};

} // namespace Vostra::LibOrvidGui
