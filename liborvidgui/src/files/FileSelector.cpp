/*
 * Pairs a path field with a button that opens a file or directory dialog. The field's text is the
 * only record of the choice: a picked path is written into it, filePath() reads it, and its
 * textChanged goes out as fileChanged, so typing and browsing notify alike.
 */
#include "liborvidgui/files/FileSelector.h"

#include "liborvidgui/files/FileLineEdit.h"
#include "liborvidgui/style/Styles.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace Vostra::LibOrvidGui {

FileSelector::FileSelector(bool mustExist, QString caption, QString filter, int directoryMode, QWidget* parent)
    : QWidget(parent)
    , m_caption(std::move(caption))
    , m_filter(std::move(filter))
    , m_directory_mode(directoryMode)
    , m_line_edit(new FileLineEdit(mustExist))
{
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_line_edit, 0);
    auto* button = new QPushButton(tr("..."));
    layout->addWidget(button, 0);
    connect(m_line_edit, &QLineEdit::textChanged, this, &FileSelector::fileChanged);
    connect(button, &QPushButton::clicked, this, &FileSelector::onImageFileSelectionClicked);
    setSmallButtonStyleSheet(button, 0);
}

QString FileSelector::filePath() const
{
    return m_line_edit->text();
}

void FileSelector::onImageFileSelectionClicked()
{
    // Any non-zero mode asks for a directory, and the filter then plays no part.
    const QString path = m_directory_mode != 0
        ? QFileDialog::getExistingDirectory(this, m_caption, QString(), QFileDialog::ShowDirsOnly)
        : QFileDialog::getOpenFileName(this, m_caption, QString(), m_filter);
    // A cancelled dialog returns an empty path, which must not wipe the present one.
    if (!path.isEmpty()) {
        m_line_edit->setText(path);
    }
}

} // namespace Vostra::LibOrvidGui
