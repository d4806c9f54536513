#pragma once
// The experiment's free-text comment in the header of the experiment screens: an editor that
// commits its text to the experiment data set whenever it loses the keyboard focus.

#include <QTextEdit>
#include <QWidget>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class CommentEditor : public QTextEdit {
    Q_OBJECT

public:
    using QTextEdit::QTextEdit;

signals:
    // After the text edit's own handling of every focus loss, edited or not.
    void editionProbablyFinished();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

class CommentWidget : public QWidget {
    Q_OBJECT

public:
    // The data set is not owned and must outlive the panel.
    CommentWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // Enables the editor only when the user may analyse the experiment.
    void checkPermissions();
    void setReadOnly(bool read_only);

public slots:
    // Shows the experiment's current comment.
    void updateValues();

private:
    // A text other than the stored comment, in an experiment with chambers, is audited first
    // ("Experiment comment has been updated: " + text) and then stored, which marks the
    // experiment modified. A refused entry is shown in the error pop-up and the stored comment
    // comes back into the editor.
    void commit();

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    CommentEditor* m_editor;
};

} // namespace Vostra::Gui
