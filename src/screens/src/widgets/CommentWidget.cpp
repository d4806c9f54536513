/*
 * Lets the user edit the experiment's comment and stores it when the editor loses focus.
 * CommentEditor turns the focus loss into a signal, and commit compares the text with the stored
 * one, writes an audit trail entry and then saves.
 */
#include "screens/widgets/CommentWidget.h"

#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/RuntimeError.h"

#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace Vostra::Gui {

namespace {

// Qt::AlignHCenter | Qt::AlignTop | Qt::AlignVCenter.
constexpr int labelAlignment = 164;

// RuntimeError carries a wide message, which is preferred; for other exceptions what() is read as
// UTF-8.
QString messageOf(const std::exception& error)
{
    if (const auto* runtimeError = dynamic_cast<const LibUtils::RuntimeError*>(&error)) {
        return QString::fromStdWString(runtimeError->wideMessage());
    }
    return QString::fromUtf8(error.what());
}

} // namespace

void CommentEditor::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    emit editionProbablyFinished();
}

CommentWidget::CommentWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : QWidget(parent), m_data_set(data_set), m_editor(new CommentEditor(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Comment"), this), 0, Qt::Alignment(labelAlignment));
    m_editor->setObjectName(QStringLiteral("comment_editor"));
    m_editor->setReadOnly(false);
    layout->addWidget(m_editor, 1);
    connect(m_editor, &CommentEditor::editionProbablyFinished, this, &CommentWidget::commit, Qt::DirectConnection);
}

// Works on the enabled state, separately from setReadOnly, so editing needs both to allow it.
void CommentWidget::checkPermissions()
{
    m_editor->setEnabled(
        m_data_set->experiment().hasPermission(LibElectronicRecords::Permission::AnalyseExperiment));
}

void CommentWidget::setReadOnly(bool read_only)
{
    m_editor->setReadOnly(read_only);
}

// Overwrites the editor's content, including text not yet committed.
void CommentWidget::updateValues()
{
    m_editor->setPlainText(QString::fromStdWString(m_data_set->experiment().comment()));
}

void CommentWidget::commit()
{
    const QString text = m_editor->toPlainText();
    const auto& experiment = m_data_set->experiment();
    // Unchanged text leaves no audit entry, and nothing is stored for an experiment without
    // chambers.
    if (text.toStdWString() == experiment.comment() || experiment.chamberCount() == 0) {
        return;
    }
    try {
        // The audit entry comes first: if it throws, setComment is not reached and the comment
        // does not change unrecorded.
        m_data_set->addAuditTrailEntry(L"Experiment comment has been updated: " + text.toStdWString());
        m_data_set->setComment(text);
    } catch (const std::exception& error) {
        // Drops the rejected text and shows the stored comment again before the popup opens.
        updateValues();
        LibOrvidGui::showErrorMessage(this, messageOf(error), StyleSheetRegistry::instance().highResolutionStyleSheet());
    }
}

} // namespace Vostra::Gui
