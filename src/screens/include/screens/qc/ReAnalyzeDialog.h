#pragma once
// The re-analysis of the open experiment with another analysis configuration, shown in a
// modal pop-up of the QC screen: first the chamber on screen, previewed in a private data set,
// then, on "Apply", every chamber, handed back to the opener as a new experiment.
//
// Pages: 0 the configuration, 1 the replacements of missing source archives, 2 the chamber's
// progress, 3 the preview, 4 the progress over all chambers. Nothing of the shared experiment
// changes before the opener installs the result, except the source paths the user replaces
// on page 1. While page 2 or 4 is shown the pop-up must not close (`forbidClosing`).

#include "liborvidqt/data/Experiment.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstddef>

class QProgressBar;
class QLabel;
class QRadioButton;
class QStackedLayout;

namespace Vostra::LibOrvidQt {
class FullReAnalyzer;
class ReAnalyzer;
namespace Data {
class ExperimentDataSet;
}
} // namespace Vostra::LibOrvidQt

namespace Vostra::LibOrvidGui {
class FileSelector;
}

namespace Vostra::Gui {

class MissingFilesWidget;
class QCChamberWidget;

class ReAnalyzeDialog : public QWidget {
    Q_OBJECT

public:
    enum Page : int { ConfigurationPage = 0, MissingFilesPage, ChamberProgressPage, PreviewPage, OverallProgressPage };

    // The shared data set is not owned and must outlive the dialog; `chamber_index` is the
    // chamber number of the chamber to preview.
    ReAnalyzeDialog(LibOrvidQt::Data::ExperimentDataSet* data_set, std::size_t chamber_index,
                    QWidget* parent = nullptr);
    ~ReAnalyzeDialog() override;

    // After `accepted`: the experiment rebuilt from every re-analysed chamber.
    LibOrvidQt::Data::Experiment reAnalyzedExperiment();

    int currentPage() const;
    LibOrvidQt::FullReAnalyzer* fullReAnalyzer() const { return m_full_reanalyzer; }
    QCChamberWidget* preview() const { return m_preview; }
    LibOrvidQt::Data::ExperimentDataSet* previewDataSet() const { return m_preview_data_set; }

signals:
    void accepted();
    void rejected();
    void forbidClosing();
    void allowClosing();

private slots:
    void onAnalyzeClicked();
    void onNewStep(double percentage, QString message);
    void onDone();
    void applyParametersForReAnalysis();
    void onFullReAnalysisStepProgress(double percentage);
    void checkNewFiles();
    void onReanalyzerError(QString error_message);

private:
    QWidget* createConfigurationPage();
    QWidget* createMissingFilesPage();
    QWidget* createChamberProgressPage();
    QWidget* createPreviewPage();
    QWidget* createOverallProgressPage();
    // Gives both re-analyzers the chosen configuration, or the current one for an empty
    // field; false after the error pop-up when the field names no readable YAML file.
    bool takeConfiguration();
    void showMissingFilesPage(const QStringList& missing);
    void showProgressPage(int page);
    void showError(const QString& message);

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    LibOrvidQt::Data::ExperimentDataSet* m_preview_data_set;
    LibOrvidQt::ReAnalyzer* m_chamber_reanalyzer;
    LibOrvidQt::FullReAnalyzer* m_full_reanalyzer;
    QStackedLayout* m_pages;
    MissingFilesWidget* m_missing_files = nullptr;
    LibOrvidGui::FileSelector* m_configuration_selector = nullptr;
    QRadioButton* m_sequential_button = nullptr;
    QRadioButton* m_parallel_button = nullptr;
    QProgressBar* m_chamber_progress = nullptr;
    QLabel* m_step_label = nullptr;
    QCChamberWidget* m_preview = nullptr;
    QProgressBar* m_overall_progress = nullptr;
    // The first failure closes the dialog; those of other chambers running then are dropped.
    bool m_failed = false;
};

} // namespace Vostra::Gui
