#pragma once
// The export form of the EXPORT stage: the elements to write, the file types and the folder,
// checked before anything is written, and the export run as one background task while the
// main window is frozen, ended by exactly one success or error pop-up.

#include "liborvidgui/widgets/WidgetBackgroundFixer.h"

#include "liborvidqt/data/vocabulary/Index.h"

#include <QDir>
#include <QFutureWatcher>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLayout;
class QLineEdit;
class QShowEvent;
class QVBoxLayout;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class ExportWidgetAdaptor;
class PlotExporter;

// A run: the checked elements' actions, the target folder and the .zva chamber are fixed on
// the GUI thread when it starts; the actions run in order on one thread of Qt's global pool,
// the workbook saved between the two lists, the Plots element always last. The run completes
// once its task has ended and the plot export it asked for has reported done: it unfreezes
// the window, and shows one error with the first failure (of an element, of the workbook, of
// the plots folder or of a plot writer) or the success, writes the audit entry and opens the
// folder.
class ExportWidget : public LibOrvidGui::WidgetBackgroundFixer<QWidget> {
    Q_OBJECT

public:
    // The plot exporter is not owned and may be null (no plots then).
    ExportWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                 QWidget* parent = nullptr);
    ~ExportWidget() override;

signals:
    // Emitted from the export task's thread: the receiver writes every plot into
    // `destination` on the GUI thread and then calls onPoltExportDone.
    void requestPlotExport(QString destination);
    void askForFreezeGui();
    void releaseFreezeGui();

public slots:
    void onPoltExportDone();

private slots:
    void onBrowseClicked();
    void onExportClicked();
    void onExportDone();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct ExportElement {
        QCheckBox* box;
        std::function<void()> action;
    };

    QWidget* makeContentWidget();
    QWidget* makeFileTypeWidget();
    QWidget* makeElementsWidget();
    QVBoxLayout* makeCheckboxes();
    QLayout* makeZvaLayout();
    QCheckBox* addElement(const QString& label, bool before_save, std::function<void()> action, bool checked,
                          bool enabled);

    // The refusals before a run, each with its pop-up; true when the run may start.
    bool mayExport();
    bool checkExportTarget(const QString& directory);
    // Makes the target folder unless it exists; false (with the error shown) when it cannot.
    bool createTarget();
    // Pool thread: the run's actions; the first failure's text, empty on success.
    QString runExport();
    // Pool thread: makes the plots folder afresh and asks for the plots.
    void startPlotExport();
    void completeExport();

    std::unique_ptr<ExportWidgetAdaptor> m_adaptor;
    std::vector<ExportElement> m_elements_before_save;
    std::vector<ExportElement> m_elements_after_save;
    QLineEdit* m_directory_edit = nullptr;
    QFutureWatcher<QString>* m_watcher = nullptr;
    QString m_chosen_directory;
    bool m_plot_export_pending = false;
    QCheckBox* m_csv_box = nullptr;
    QCheckBox* m_xlsx_box = nullptr;
    QComboBox* m_chamber_choice = nullptr;

    PlotExporter* m_plot_exporter;
    QCheckBox* m_plots_box = nullptr;
    // Fixed when a run starts.
    QDir m_target;
    QString m_target_text;
    LibOrvid::Index m_zva_chamber{0};
    std::vector<std::function<void()>> m_run_before_save;
    std::vector<std::function<void()>> m_run_after_save;
    // Set by the task once it has asked for the plots.
    std::atomic<bool> m_plots_requested{false};
};

} // namespace Vostra::Gui
