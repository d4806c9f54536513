/*
 * A path field that restyles itself whenever its text changes: a plain border normally, a warning
 * fill when the path must exist but does not.
 */
#include "liborvidgui/files/FileLineEdit.h"

#include "liborvidgui/style/Palette.h"

#include <QFile>

namespace Vostra::LibOrvidGui {
namespace {

const QString fieldSize = QStringLiteral("width:300; height:21");

} // namespace

FileLineEdit::FileLineEdit(bool mustExist, QWidget* parent)
    : QLineEdit(parent)
    , m_must_exist(mustExist)
{
    // The initial empty text sends no textChanged, so the first style is set by hand.
    onTextChanged(QString());
    connect(this, &QLineEdit::textChanged, this, &FileLineEdit::onTextChanged);
}

void FileLineEdit::onTextChanged(QString text)
{
    if (m_must_exist && (text.isEmpty() || !QFile::exists(text))) {
        turnRed();
        return;
    }
    // Replaces the whole style sheet, which also removes the warning fill.
    setStyleSheet(QStringLiteral("border: 1px solid ") + themeColor + QStringLiteral(";") + fieldSize);
}

// Qt style sheets write the namespace separator as two dashes, so A::B becomes A--B. The :disabled
// rule swaps the warning fill for grey.
void FileLineEdit::turnRed()
{
    // A type selector of this very class, so that the rules apply to the field itself.
    const QString type = QString::fromLatin1(metaObject()->className()).replace(QStringLiteral("::"), QStringLiteral("--"));
    setStyleSheet(type + QStringLiteral("{background: #f6a119; border: 1px solid ") + themeColor + QStringLiteral(";")
        + fieldSize + QStringLiteral(";}") + type + QStringLiteral(":disabled{background: ") + lightGrayColor
        + QStringLiteral("; border: 1px solid ") + lightGrayColor + QStringLiteral(";") + fieldSize + QStringLiteral(";}"));
}

} // namespace Vostra::LibOrvidGui
