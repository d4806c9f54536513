#include "screens/qc/ReAnalyzeDialog.h"

#include "screens/qc/QCChamberWidget.h"

#include "gui/helpers/TaskbarProgress.h"
#include "gui/helpers/WidgetStyling.h"
#include "gui/style/StyleSheetRegistry.h"
#include "gui/widgets/MissingFilesWidget.h"
#include "liborvid/analysis/ConfigReader.h"
#include "liborvid/analysis/ConfigWriter.h"
#include "liborvidgui/files/FileSelector.h"
#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidqt/analysis/FullReAnalyzer.h"
#include "liborvidqt/analysis/ReAnalyzer.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/zvx/ZvxArchive.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "libutils/Log.h"
#include "libutils/RegularFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace Vostra::Gui {

namespace {

// The share done as a percentage for the bars: 0 to 100, the last step's 100 reached even
// when a sum of sixths of chamber counts falls short of 1 by rounding.
int percentOf(double share)
{
    if (!std::isfinite(share)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::floor(share * 100.0 + 1e-6), 0.0, 100.0));
}

QLabel* centredLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QPushButton* dialogButton(const QString& text, int style, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    StyleSheetRegistry::instance().applyStyle(button, style);
    return button;
}

// A row of the buttons, centred between stretches.
QHBoxLayout* centredRow(std::initializer_list<QWidget*> widgets, int spacing)
{
    auto* row = createHBoxLayout(0, spacing, nullptr);
    row->addStretch(1);
    for (QWidget* widget : widgets) {
        row->addWidget(widget);
    }
    row->addStretch(1);
    return row;
}

QProgressBar* progressBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setAlignment(Qt::AlignCenter);
    setupProgressBarStyle(bar);
    return bar;
}

// A replacement the archive lookup may open: an existing, readable regular file that opens
// as an archive.
bool isReadableArchive(const QString& path)
{
    if (path.isEmpty() || !LibUtils::isRegularFile(path.toStdWString()) || !QFileInfo(path).isReadable()) {
        return false;
    }
    try {
        LibOrvidQt::IO::ZvxArchive archive(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

ReAnalyzeDialog::ReAnalyzeDialog(LibOrvidQt::Data::ExperimentDataSet* data_set, std::size_t chamber_index,
                                 QWidget* parent)
    : QWidget(parent), m_data_set(data_set), m_preview_data_set(new LibOrvidQt::Data::ExperimentDataSet(this)),
      m_chamber_reanalyzer(new LibOrvidQt::ReAnalyzer(data_set, chamber_index, this)),
      m_full_reanalyzer(new LibOrvidQt::FullReAnalyzer(data_set, this)), m_pages(new QStackedLayout)
{
    // The preview's channel buttons are those of the shared experiment.
    m_preview_data_set->experiment() = m_data_set->experiment().copyWithoutChambers();

    m_pages->addWidget(createConfigurationPage());
    m_pages->addWidget(createMissingFilesPage());
    m_pages->addWidget(createChamberProgressPage());
    m_pages->addWidget(createPreviewPage());
    m_pages->addWidget(createOverallProgressPage());
    m_pages->setCurrentIndex(ConfigurationPage);
    setLayout(m_pages);

    using LibOrvidQt::FullReAnalyzer;
    using LibOrvidQt::ReAnalyzer;
    connect(m_chamber_reanalyzer, &ReAnalyzer::newStep, this, &ReAnalyzeDialog::onNewStep);
    connect(m_chamber_reanalyzer, &ReAnalyzer::done, this, &ReAnalyzeDialog::onDone);
    connect(m_chamber_reanalyzer, &ReAnalyzer::error, this, &ReAnalyzeDialog::onReanalyzerError);
    connect(m_full_reanalyzer, &FullReAnalyzer::done, this, [this] { emit accepted(); });
    connect(m_full_reanalyzer, &FullReAnalyzer::stepProgress, this, &ReAnalyzeDialog::onFullReAnalysisStepProgress);
    connect(m_full_reanalyzer, &FullReAnalyzer::error, this, &ReAnalyzeDialog::onReanalyzerError);
}

ReAnalyzeDialog::~ReAnalyzeDialog() = default;

QWidget* ReAnalyzeDialog::createConfigurationPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    auto* question = centredLabel(tr("Please select a configuration file to re-analyze experiment (not selecting one "
                                     "will use the current parameters):"),
                                  page);
    question->setStyleSheet(QStringLiteral("font-size:11pt"));
    layout->addWidget(question);
    layout->addStretch(1);
    const auto& config = m_data_set->config();
    auto* current = centredLabel(tr("Current configuration file : ") + QString::fromStdWString(config.name), page);
    current->setToolTip(QString::fromStdString(LibOrvid::Analysis::configToYaml(config)));
    layout->addWidget(current);
    m_configuration_selector =
        new LibOrvidGui::FileSelector(true, tr("Please select a configuration file to re-analyze current experiment"),
                                      QStringLiteral("*.yaml"), 0, page);
    layout->addWidget(m_configuration_selector, 0, Qt::AlignHCenter);
    m_sequential_button = new QRadioButton(tr("Sequential Analysis (longer, but compatible with other tasks)"), page);
    m_parallel_button = new QRadioButton(tr("Parallel Analysis (shorter, but may slow down other tasks)"), page);
    m_parallel_button->setChecked(true);
    auto* modes = new QVBoxLayout;
    modes->addWidget(m_sequential_button);
    modes->addWidget(m_parallel_button);
    auto* modesRow = createHBoxLayout(0, 0, nullptr);
    modesRow->addStretch(1);
    modesRow->addLayout(modes);
    modesRow->addStretch(1);
    layout->addLayout(modesRow);
    layout->addStretch(1);
    auto* cancel = dialogButton(tr("Cancel"), Button, page);
    auto* analyze = dialogButton(tr("Analyze"), Button, page);
    layout->addLayout(centredRow({cancel, analyze}, 20));
    layout->addSpacing(40);
    connect(cancel, &QPushButton::clicked, this, &ReAnalyzeDialog::rejected);
    connect(analyze, &QPushButton::clicked, this, &ReAnalyzeDialog::onAnalyzeClicked);
    return page;
}

QWidget* ReAnalyzeDialog::createMissingFilesPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(centredLabel(tr("Missing zvx files:"), page));
    layout->addStretch(1);
    m_missing_files = new MissingFilesWidget(page);
    m_missing_files->setObjectName(QStringLiteral("MissingZvxFilesWidget"));
    layout->addWidget(m_missing_files, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    auto* cancel = dialogButton(tr("Cancel"), Button, page);
    auto* ok = dialogButton(tr("Ok"), Button, page);
    layout->addLayout(centredRow({cancel, ok}, 6));
    layout->addSpacing(20);
    connect(cancel, &QPushButton::clicked, this, &ReAnalyzeDialog::rejected);
    connect(ok, &QPushButton::clicked, this, &ReAnalyzeDialog::checkNewFiles);
    return page;
}

QWidget* ReAnalyzeDialog::createChamberProgressPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ReAnalyzeDialogProgressWidget"));
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(centredLabel(tr("Re-Analyzing the chamber with the new parameters..."), page));
    m_chamber_progress = progressBar(page);
    m_chamber_progress->setObjectName(QStringLiteral("Re-AnalyzeProgressionBar"));
    layout->addWidget(m_chamber_progress);
    m_step_label = centredLabel(QString(), page);
    layout->addWidget(m_step_label);
    layout->addStretch(1);
    return page;
}

QWidget* ReAnalyzeDialog::createPreviewPage()
{
    auto* buttons = new QWidget;
    auto* column = new QVBoxLayout(buttons);
    auto* apply = dialogButton(tr("Apply"), SmallButton, buttons);
    auto* cancel = dialogButton(tr("Cancel"), SmallButton, buttons);
    column->addWidget(apply);
    column->addWidget(cancel);
    connect(apply, &QPushButton::clicked, this, &ReAnalyzeDialog::applyParametersForReAnalysis);
    connect(cancel, &QPushButton::clicked, this, &ReAnalyzeDialog::rejected);
    m_preview = new QCChamberWidget(m_preview_data_set, buttons, true, true, this);
    return m_preview;
}

QWidget* ReAnalyzeDialog::createOverallProgressPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("FullReAnalyzeDialogProgressWidget"));
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(centredLabel(tr("Applying the new parameters to all chambers..."), page));
    m_overall_progress = progressBar(page);
    layout->addWidget(m_overall_progress);
    layout->addStretch(1);
    return page;
}

int ReAnalyzeDialog::currentPage() const
{
    return m_pages->currentIndex();
}

LibOrvidQt::Data::Experiment ReAnalyzeDialog::reAnalyzedExperiment()
{
    return m_full_reanalyzer->buildExperiment();
}

void ReAnalyzeDialog::onAnalyzeClicked()
{
    try {
        const QStringList sources = m_data_set->experiment().sources();
        QStringList missing;
        for (const QString& source : sources) {
            if (!QFileInfo::exists(source)) {
                missing.append(source);
            }
        }
        if (!missing.isEmpty()) {
            showMissingFilesPage(missing);
            return;
        }
        if (!takeConfiguration()) {
            return;
        }
        showProgressPage(ChamberProgressPage);
        m_chamber_reanalyzer->start();
    } catch (const std::exception& failure) {
        onReanalyzerError(QString::fromUtf8(failure.what()));
    }
}

bool ReAnalyzeDialog::takeConfiguration()
{
    const QString path = m_configuration_selector->filePath();
    if (path.isEmpty()) {
        m_chamber_reanalyzer->setConfig(m_data_set->config());
        m_full_reanalyzer->setConfig(m_data_set->config());
        return true;
    }
    // Anything but an empty field must be the file the user chose: a typo or a folder would
    // otherwise re-analyse with parameters nobody chose.
    try {
        if (!LibUtils::isRegularFile(path.toStdWString()) || !QFileInfo(path).isReadable()) {
            throw std::runtime_error("not a readable file");
        }
        LibUtils::log(L"Using " + path.toStdWString() + L" for re-analysis", LibUtils::Info);
        auto config = LibOrvid::Analysis::readConfigFile(path.toStdWString());
        const auto channels = m_data_set->channelIds();
        if (config.channelsDifferFrom(channels)) {
            config.resetChannels(channels);
        }
        m_chamber_reanalyzer->setConfig(config);
        m_full_reanalyzer->setConfig(config);
        return true;
    } catch (const std::exception&) {
        LibUtils::log(L"Unable to parse file " + path.toStdWString(), LibUtils::Info);
        showError(tr("Unable to parse file explanation"));
        return false;
    }
}

void ReAnalyzeDialog::showMissingFilesPage(const QStringList& missing)
{
    for (const QString& path : missing) {
        LibUtils::log(L"unable to find " + path.toStdWString() + L" needed for re-analysis", LibUtils::Info);
    }
    m_missing_files->resetFiles(missing);
    m_pages->setCurrentIndex(MissingFilesPage);
}

void ReAnalyzeDialog::checkNewFiles()
{
    try {
        const QMap<QString, QString> replacements = m_missing_files->replacements();
        for (auto entry = replacements.cbegin(); entry != replacements.cend(); ++entry) {
            if (!isReadableArchive(entry.value())) {
                showError(tr("This file is invalide: %1.\nCheck that it is not corrupted.").arg(entry.value()));
                return;
            }
        }
        // Every chamber is looked for before any source changes.
        for (auto entry = replacements.cbegin(); entry != replacements.cend(); ++entry) {
            LibUtils::log(L"replacing " + entry.key().toStdWString() + L" by " + entry.value().toStdWString(),
                          LibUtils::Info);
            for (const QString& id : m_data_set->chamberIdsWithSource(entry.key())) {
                if (!LibOrvidQt::IO::findChamberInArchive(entry.value(), id.toStdWString())) {
                    LibUtils::log(L"Unable to find " + id.toStdWString() + L" in " + entry.value().toStdWString(),
                                  LibUtils::Info);
                    showError(tr("Unable to find chamber %1 in %2").arg(id, entry.value()));
                    return;
                }
            }
        }
        for (auto entry = replacements.cbegin(); entry != replacements.cend(); ++entry) {
            m_data_set->replaceChamberSource(entry.key(), entry.value());
        }
    } catch (const std::exception& failure) {
        showError(QString::fromUtf8(failure.what()));
        return;
    }
    onAnalyzeClicked();
}

void ReAnalyzeDialog::showProgressPage(int page)
{
    emit forbidClosing();
    m_pages->setCurrentIndex(page);
    // Drawn before the analysis is queued.
    QCoreApplication::processEvents();
    taskbarProgress().show();
}

void ReAnalyzeDialog::onNewStep(double percentage, QString message)
{
    const int value = percentOf(percentage);
    m_chamber_progress->setValue(value);
    taskbarProgress().setValue(value);
    m_step_label->setText(message);
}

void ReAnalyzeDialog::onDone()
{
    try {
        emit allowClosing();
        m_pages->setCurrentIndex(PreviewPage);
        auto experiment = m_chamber_reanalyzer->buildResultExperiment();
        const std::size_t channels = experiment.channelCount();
        m_preview_data_set->setExperiment(LibOrvidQt::Data::ExperimentContent(
            std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(channels)}, {}));
        m_preview->onChamberSelectionChanged({LibOrvid::Index(0)});
        taskbarProgress().reset();
    } catch (const std::exception& failure) {
        onReanalyzerError(QString::fromUtf8(failure.what()));
    }
}

void ReAnalyzeDialog::applyParametersForReAnalysis()
{
    showProgressPage(OverallProgressPage);
    // The network's sessions are not shared between chambers analysed at once.
    const bool parallel =
        m_parallel_button->isChecked() && !m_chamber_reanalyzer->config().m_identification_neural_network;
    m_full_reanalyzer->start(parallel);
}

void ReAnalyzeDialog::onFullReAnalysisStepProgress(double percentage)
{
    const int value = percentOf(percentage);
    taskbarProgress().setValue(value);
    m_overall_progress->setValue(value);
}

void ReAnalyzeDialog::onReanalyzerError(QString error_message)
{
    if (m_failed) {
        return;
    }
    m_failed = true;
    // The pop-up ignores a reject while closing is forbidden.
    emit allowClosing();
    taskbarProgress().reset();
    showError(error_message);
    emit rejected();
}

void ReAnalyzeDialog::showError(const QString& message)
{
    LibOrvidGui::showErrorMessage(this, message, StyleSheetRegistry::instance().highResolutionStyleSheet(Button));
}

} // namespace Vostra::Gui
