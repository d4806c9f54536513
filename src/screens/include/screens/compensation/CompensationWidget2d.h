#pragma once
// The work area of the spillover compensation screen: three compensation dot plots over the
// experiment's 2-D plot pages, the page navigation, the matrix editor and the Load, Save,
// Edit, Compute, Reset and Apply buttons, with the names of the edited and the applied matrix.
//
// The screen prepares a matrix (from a file, from control chambers or typed) and previews it
// on the plots without touching the experiment; the matrix in force changes only through
// newCompensation, which the shell applies. While a matrix is edited, the matrix in force is
// the identity, so that the plots compare the uncompensated droplets with the preview.

#include "screens/compensation/CompensationEditing.h"
#include "screens/dotplots/Dotplot2DBasedWidget.h"

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "visualization/dotplots/CompensationDotplot2d.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <string>

class QGroupBox;
class QLabel;
class QPushButton;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class PlotNavigationWidget;
namespace Visualization {
class MatrixWidget;
}

class CompensationWidget2d : public QWidget,
                             public Dotplot2DBasedWidget<Visualization::Dotplots::CompensationDotplot2d> {
    Q_OBJECT

public:
    // The data set is not owned.
    CompensationWidget2d(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // Without "Create Template" nothing of the compensation box may be used, without "Analyse
    // Experiment" not Compute; Apply and Reset besides only as the editing state allows.
    void checkPermissions();
    // The shown page into the page list, and the list into the experiment's 2-D plot sets.
    void savePlotSets();

    const QString& editedMatrixName() const { return m_edited.name(); }
    bool isEditing() const { return m_edited.isEditing(); }
    Visualization::MatrixWidget* matrixEditor() const { return m_matrix_widget; }
    PlotNavigationWidget* plotNavigation() const { return m_plot_navigation; }

signals:
    void newCompensation(LibOrvid::CompensationWithName);
    void compensationEdited();

public slots:
    void updateNameLabel();
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    virtual void updateAxis(QList<LibOrvidQt::AxisParameter> parameters);
    void onResetCompensation();
    void onLoadCompensation();
    void onSaveCompensation();
    void onApplyCompensation();
    void onNewCompensation(LibOrvid::CompensationWithName compensation);
    void onLoadCompensationFile(LibOrvid::CompensationWithName compensation);
    void onExperimentLoaded();
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters) override;
    void loadNewPlotSets(PlotSets_t sets) override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void onEditClicked();
    void onMatrixChanged();
    void onComputeClicked();

private:
    QWidget* createPanel();
    QGroupBox* createCompensationBox();
    void connectNavigation();
    void relabelEditor();

    // The checks every action makes first; each shows why it refuses.
    bool mayEdit(bool needsExperiment);
    // Records the entry; a refusal is shown and the caller changes nothing.
    bool audit(const std::wstring& text);
    // The editor's matrix, or none (shown as a singular matrix) when its grid is singular.
    boost::optional<LibOrvid::Compensation> editorMatrix();
    // Shows the matrix in the editor without taking it for a user's edit.
    void showInEditor(const LibOrvid::Compensation& matrix);
    void previewOnPlots(const LibOrvid::Compensation& matrix);
    // Starts editing `matrix`: the matrix in force is withdrawn and the plots preview it.
    void startEditing(const LibOrvid::Compensation& matrix, const QString& name);
    // Back to idle after the matrix in force became `inForce`.
    void stopEditing(const LibOrvid::Compensation& inForce);
    void applyButtonStates();
    // Asks for a file and writes the matrix there; false when cancelled or not written.
    bool saveMatrix(const LibOrvid::Compensation& matrix);
    // The navigation back in step with the pages after a refused page change.
    void resyncNavigation();

    PlotNavigationWidget* m_plot_navigation = nullptr;
    Visualization::MatrixWidget* m_matrix_widget = nullptr;
    EditedCompensation m_edited;
    QLabel* m_name_label = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_compute = nullptr;
    QGroupBox* m_compensation_box = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_apply = nullptr;
    // What the editing state allows of Reset (Apply follows the edited matrix).
    bool m_reset_by_state = false;
    // True while the screen itself fills the editor, whose changes are then no user edits.
    bool m_filling_editor = false;
    // A matrix queued for the editor; a later fill replaces it.
    int m_editor_fill = 0;
    int m_shown_page = 0;
};

} // namespace Vostra::Gui
