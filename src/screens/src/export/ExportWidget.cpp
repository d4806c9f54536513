#include "screens/export/ExportWidget.h"

#include "screens/export/ExportWidgetAdaptor.h"
#include "screens/plotexport/PlotExporter.h"

#include "gui/constants/ScreenConstants.h"
#include "gui/helpers/DialogDirectory.h"
#include "gui/helpers/FileDialogs.h"
#include "gui/style/StyleSheetRegistry.h"
#include "libelectronicrecords/Services.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidqt/data/Chamber.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGraphicsDropShadowEffect>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace Vostra::Gui {
namespace {

// The element and file-type boxes: a 20 x 20 box picture for each state.
const QString checkBoxStyle = checkBoxIndicatorStyleSheet(20);

const QString dark = QStringLiteral("#123255");
const QString theme = QStringLiteral("#395A83");
const QString selection = QStringLiteral("#90b4cb");
const QString lightBorder = QStringLiteral("#e6e6e6");
const QString pageBackground = QStringLiteral("#f2f2f2");

QString chamberChoiceStyle()
{
    return QStringLiteral("QComboBox{border: none; background-color: white; height: 1.6em; min-width: 90px;}"
                          "QComboBox:hover{background-color: %1; border: 1px solid %2;}"
                          "QComboBox::drop-down{border: none; background-color: white;}"
                          "QComboBox::drop-down:hover{background-color: %1;}"
                          "QComboBox QAbstractItemView{border: 1px solid %2; outline: 1px solid %2; "
                          "background-color: white; color: black; selection-background-color: %3; "
                          "selection-color: %4; min-width: 200px;}"
                          "QComboBox::down-arrow{image: url(:/images/arrow_down.png); background-color: white; "
                          "width: 8px;}"
                          "QComboBox::down-arrow:hover{background-color: %1; width: 10px;}")
        .arg(lightBorder, theme, pageBackground, dark);
}

QString popUpStyle()
{
    return StyleSheetRegistry::instance().highResolutionStyleSheet(Button);
}

bool isQuestionAnsweredYes(QWidget* parent, const QString& text)
{
    return LibOrvidGui::askQuestion(parent, text, false, ExportWidget::tr("Yes"), ExportWidget::tr("No"), popUpStyle(),
                                    QPixmap(QStringLiteral(":/images/Global_Help_1.png"))) == QMessageBox::Yes;
}

QLabel* centredLabel(const QString& text, const QString& style)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(style);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

ExportWidget::ExportWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter, QWidget* parent)
    : WidgetBackgroundFixer<QWidget>(parent), m_adaptor(std::make_unique<ExportWidgetAdaptor>(data_set, plot_exporter)),
      m_plot_exporter(plot_exporter)
{
    setObjectName(QStringLiteral("ExportWidget"));
    m_watcher = new QFutureWatcher<QString>(this);
    connect(m_watcher, &QFutureWatcher<QString>::finished, this, &ExportWidget::onExportDone);
    setStyleSheet(QStringLiteral("#ExportWidget{ background-color: white; padding: 0 px; margin: 0px; }"));
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    QWidget* content = makeContentWidget();
    auto* shadow = new QGraphicsDropShadowEffect(content);
    shadow->setBlurRadius(80);
    shadow->setColor(QColor(0, 0, 0, 120));
    shadow->setOffset(10, 10);
    content->setGraphicsEffect(shadow);

    auto* column = new QVBoxLayout;
    column->addStretch(1);
    column->addWidget(content, 3);
    column->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->addStretch(5);
    row->addLayout(column, 4);
    row->addStretch(5);
}

ExportWidget::~ExportWidget()
{
    // A run still under way reads this widget's actions: it ends before they go.
    m_watcher->waitForFinished();
}

QWidget* ExportWidget::makeContentWidget()
{
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("ExportContent"));
    content->setAutoFillBackground(true);
    content->setStyleSheet(QStringLiteral("#ExportContent{background: qlineargradient( x1:0 y1:0, x2:0.1 y2:1, stop:0 ") +
                           theme + QStringLiteral(", stop:0.5 ") + dark + QStringLiteral(");}"));
    auto* layout = new QVBoxLayout(content);
    auto* group = new QGroupBox(content);
    group->setStyleSheet(QStringLiteral(
        "QGroupBox::title{subcontrol-origin: margin; subcontrol-position: top center; padding: 0 20px; "
        "background-color: white;}QGroupBox{background-color: rgba(250,250,250,255);}QCheckBox{font-size: 12px;}"
        "QLineEdit{border: 1px solid gray;}"));
    layout->addWidget(group, 0, Qt::AlignCenter);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(50, 50, 50, 50);
    groupLayout->addWidget(makeFileTypeWidget(), 0, Qt::AlignCenter);
    groupLayout->addStretch();
    groupLayout->addWidget(makeElementsWidget(), 0, Qt::AlignCenter);
    // At least 700 x 700, and never less than the rows need: a lower window scrolls the form.
    content->setMinimumSize(content->minimumSizeHint().expandedTo(QSize(700, 700)));
    return content;
}

QWidget* ExportWidget::makeFileTypeWidget()
{
    auto* widget = new QWidget;
    widget->setStyleSheet(QStringLiteral("QWidget{background-color: transparent;}"));
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(centredLabel(tr("Please select the file type you wish to export to: "),
                                   QStringLiteral("font-size: 14px;")));
    layout->addSpacing(10);
    auto* boxes = new QHBoxLayout;
    m_csv_box = new QCheckBox(QStringLiteral(".csv"));
    m_xlsx_box = new QCheckBox(QStringLiteral(".xlsx"));
    for (QCheckBox* box : {m_csv_box, m_xlsx_box}) {
        box->setStyleSheet(checkBoxStyle);
        box->setChecked(true);
        boxes->addWidget(box, 0, Qt::AlignCenter);
    }
    m_csv_box->setChecked(false);
    m_xlsx_box->setEnabled(false);
    layout->addLayout(boxes);
    return widget;
}

QWidget* ExportWidget::makeElementsWidget()
{
    auto* widget = new QWidget;
    widget->setStyleSheet(QStringLiteral("QWidget{background-color: transparent;}"));
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(centredLabel(tr("Please select the elements you wish to export: "),
                                   QStringLiteral("font-size: 14px;")));
    layout->addSpacing(5);
    layout->addLayout(makeCheckboxes(), 1);
    layout->addSpacing(10);

    auto* folder = new QVBoxLayout;
    folder->setAlignment(Qt::AlignCenter);
    m_directory_edit = new QLineEdit(defaultDialogDirectory());
    m_directory_edit->setObjectName(QStringLiteral("export_directory_edit"));
    auto* browse = new QPushButton(tr("Browse"));
    browse->setObjectName(QStringLiteral("export_browse_button"));
    StyleSheetRegistry::instance().applyStyle(QPointer<QWidget>(browse), SmallButton);
    connect(browse, &QPushButton::clicked, this, &ExportWidget::onBrowseClicked);
    folder->addWidget(m_directory_edit);
    folder->addWidget(browse, 0, Qt::AlignCenter);
    layout->addLayout(folder, 1);

    layout->addStretch();
    auto* exportButton = new QPushButton(tr("Export"));
    exportButton->setObjectName(QStringLiteral("export_button"));
    StyleSheetRegistry::instance().applyStyle(QPointer<QWidget>(exportButton), Button);
    connect(exportButton, &QPushButton::clicked, this, &ExportWidget::onExportClicked);
    auto* exportRow = new QHBoxLayout;
    exportRow->addStretch();
    exportRow->addWidget(exportButton);
    exportRow->addStretch();
    layout->addLayout(exportRow);
    layout->addWidget(centredLabel(tr("For Research Use Only: Not for use in diagnostic procedures."),
                                   QStringLiteral("QLabel{font-size: 10px;color: ") + selection +
                                       QStringLiteral(";}")));
    return widget;
}

QCheckBox* ExportWidget::addElement(const QString& label, bool before_save, std::function<void()> action, bool checked,
                                    bool enabled)
{
    auto* box = new QCheckBox(label);
    box->setStyleSheet(checkBoxStyle);
    box->setChecked(checked);
    box->setEnabled(enabled);
    (before_save ? m_elements_before_save : m_elements_after_save).push_back({box, std::move(action)});
    return box;
}

QVBoxLayout* ExportWidget::makeCheckboxes()
{
    auto* layout = new QVBoxLayout;
    layout->setSpacing(4);
    layout->setAlignment(Qt::AlignCenter);
    ExportWidgetAdaptor* adaptor = m_adaptor.get();
    const auto add = [&](const QString& label, bool beforeSave, std::function<void()> action, bool checked,
                         bool enabled) {
        layout->addWidget(addElement(label, beforeSave, std::move(action), checked, enabled));
    };
    add(tr("Experiment Context Data"), true, [adaptor] { adaptor->exportExperimentContextData(); }, true, false);
    add(tr("Chamber Context Data"), true, [adaptor] { adaptor->exportChamberContextData(); }, true, false);
    add(tr("Result Data"), true, [adaptor] { adaptor->exportResultData(); }, true, false);
    if (LibElectronicRecords::isRegulatedRun()) {
        add(tr("Signature"), true, [adaptor] { adaptor->exportSignature(); }, true, false);
    }
    add(tr("Zoning And Population Data"), true,
        [adaptor] {
            adaptor->exportZoningData();
            adaptor->exportPopulationData();
        },
        true, false);
    add(tr("Spillover compensation file"), true, [this] { m_adaptor->exportCompensationFile(m_target); }, true, true);
    add(tr("QC indicators"), true,
        [adaptor] {
            adaptor->exportQcIndicators();
            adaptor->exportAdvancedQcIndicators();
        },
        true, true);
    add(tr("Droplet-Level Data"), false, [adaptor] { adaptor->exportDropletLevelData(); }, false, true);
    add(tr("Images"), false, [this] { m_adaptor->exportChamberImages(m_target); }, false, true);
    m_plots_box = addElement(tr("Plots"), false, [this] { startPlotExport(); }, false, true);
    layout->addWidget(m_plots_box);
    add(tr("Configuration File"), false, [this] { m_adaptor->exportConfigurationFile(m_target); }, false, true);
    add(tr("Plot Settings File (.zvp)"), false, [this] { m_adaptor->exportPlotSettingsFile(m_target); }, false, true);
    layout->addLayout(makeZvaLayout());
    return layout;
}

QLayout* ExportWidget::makeZvaLayout()
{
    auto* layout = new QVBoxLayout;
    layout->addWidget(addElement(tr("Populations Analysis Result (.zva)"), false,
                                 [this] { m_adaptor->exportAnalysisTemplate(m_target, m_zva_chamber); }, false, true));
    auto* choice = new QHBoxLayout;
    choice->setSpacing(4);
    choice->setAlignment(Qt::AlignCenter);
    choice->addWidget(centredLabel(tr("Chamber choice"), QString()));
    m_chamber_choice = new QComboBox;
    m_chamber_choice->setObjectName(QStringLiteral("export_chamber_choice"));
    m_chamber_choice->setStyleSheet(chamberChoiceStyle());
    choice->addWidget(m_chamber_choice);
    layout->addItem(choice);
    return layout;
}

void ExportWidget::showEvent(QShowEvent* event)
{
    WidgetBackgroundFixer<QWidget>::showEvent(event);
    if (m_chosen_directory.isEmpty()) {
        m_directory_edit->setText(defaultDialogDirectory());
    }
    // The current experiment's rows only; the name chosen before stays chosen while it is there.
    const QString chosen = m_chamber_choice->currentText();
    m_chamber_choice->clear();
    m_chamber_choice->addItems(m_adaptor->chamberNames());
    const int kept = m_chamber_choice->findText(chosen);
    if (m_chamber_choice->count() > 0) {
        m_chamber_choice->setCurrentIndex(kept >= 0 ? kept : 0);
    }
}

void ExportWidget::onBrowseClicked()
{
    const QString directory =
        fileDialogs().existingDirectory(this, tr("Select a directory to export to."), m_directory_edit->text());
    if (!directory.isEmpty()) {
        m_directory_edit->setText(directory);
        m_chosen_directory = directory;
    }
}

bool ExportWidget::mayExport()
{
    if (!m_adaptor->isExperimentLoaded()) {
        LibOrvidGui::showNoExperimentMessage(this, popUpStyle());
        return false;
    }
    if (LibElectronicRecords::isRegulatedRun() && !m_adaptor->isSigned()) {
        LibOrvidGui::showErrorMessage(this, tr("An electronic signature is required for the export."), popUpStyle());
        return false;
    }
    if (!m_adaptor->isCompensationApplied() &&
        !isQuestionAnsweredYes(this, tr("No compensation applied. Do you wish to continue?"))) {
        return false;
    }
    return checkExportTarget(m_directory_edit->text());
}

bool ExportWidget::checkExportTarget(const QString& directory)
{
    // A missing folder is refused before the overwrite question: no answer may lead into it.
    if (directory.isEmpty()) {
        LibOrvidGui::showErrorMessage(this, tr("Please enter a valid filename"), popUpStyle());
        return false;
    }
    if (!QDir(directory).exists()) {
        LibOrvidGui::showErrorMessage(this, tr("Selected directory does not exist"), popUpStyle());
        return false;
    }
    // The experiment's name as one folder name: one taken from a file (".." included) never
    // leads outside the chosen folder.
    const QString name = QString::fromStdWString(LibOrvidQt::Data::fileNameComponent(m_adaptor->experimentName().toStdWString()));
    m_target = QDir(QDir(directory).absoluteFilePath(name));
    m_target_text = directory + QLatin1Char('/') + name;
    if (m_target.exists()) {
        return isQuestionAnsweredYes(this, tr("An export with the same filename already exist, proceed anyway ?"));
    }
    return true;
}

bool ExportWidget::createTarget()
{
    QDir parent(m_target);
    parent.cdUp();
    if (!m_target.exists() && !(parent.mkdir(m_target.dirName()) && m_target.exists())) {
        LibOrvidGui::showErrorMessage(
            this, tr("Unable to create directory %1").arg(QDir::toNativeSeparators(m_target.absolutePath())), popUpStyle());
        return false;
    }
    return true;
}

void ExportWidget::onExportClicked()
{
    if (m_adaptor->hasExporter() || !mayExport() || !createTarget()) {
        return;
    }
    LibUtils::log(L"exporting csv files in " + m_target_text.toStdWString(), LibUtils::Info);
    const auto zvaChamber = m_adaptor->findChamber(m_chamber_choice->currentText());
    m_zva_chamber = zvaChamber.value_or(LibOrvid::Index(0));
    m_run_before_save.clear();
    m_run_after_save.clear();
    for (const auto& element : m_elements_before_save) {
        if (element.box->isChecked()) {
            m_run_before_save.push_back(element.action);
        }
    }
    // The plots come last: the GUI thread renders them while the task could still be writing
    // files that the plots' own writers read.
    const bool withPlots = m_plots_box->isChecked() && m_plot_exporter != nullptr;
    for (const auto& element : m_elements_after_save) {
        if (element.box->isChecked() && element.box != m_plots_box) {
            m_run_after_save.push_back(element.action);
        }
    }
    if (withPlots) {
        m_run_after_save.push_back([this] { startPlotExport(); });
    }
    m_plot_export_pending = withPlots;
    m_plots_requested = false;

    m_adaptor->createExporter(m_target, m_csv_box->isChecked(), m_xlsx_box->isChecked());
    emit askForFreezeGui();
    m_watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [this] { return runExport(); }));
}

QString ExportWidget::runExport()
{
    try {
        for (const auto& action : m_run_before_save) {
            action();
        }
        m_adaptor->saveWorkbook();
        for (const auto& action : m_run_after_save) {
            action();
        }
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return tr("unknown error");
    }
    return QString();
}

void ExportWidget::startPlotExport()
{
    const QString folder = m_target.absoluteFilePath(tr("Plots", "directory name where dot plots are exported"));
    QDir plots(folder);
    if ((plots.exists() && !plots.removeRecursively()) || !QDir().mkpath(folder)) {
        throw LibUtils::RuntimeError(
            tr("Unable to create directory %1").arg(QDir::toNativeSeparators(folder)).toStdWString());
    }
    m_plots_requested = true;
    emit requestPlotExport(folder);
}

void ExportWidget::onExportDone()
{
    // A run whose task failed before it asked for the plots has no plot export to wait for.
    if (m_plot_export_pending && m_plots_requested) {
        return;
    }
    m_plot_export_pending = false;
    completeExport();
}

void ExportWidget::onPoltExportDone()
{
    if (!m_plot_export_pending) {
        return;
    }
    m_plot_export_pending = false;
    // Completed from the event loop, once the plot export that reports here has returned; a
    // task still running completes the run at its end instead.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_watcher->isFinished()) {
                completeExport();
            }
        },
        Qt::QueuedConnection);
}

void ExportWidget::completeExport()
{
    if (!m_adaptor->hasExporter()) {
        return;
    }
    emit releaseFreezeGui();
    QString failure = m_watcher->result();
    m_adaptor->releaseExporter();
    const QString plotFailure = m_plot_exporter != nullptr ? m_plot_exporter->takeFailure() : QString();
    if (failure.isEmpty()) {
        failure = plotFailure;
    }
    if (failure.isEmpty()) {
        try {
            m_adaptor->addAuditTrailEntry(L"Export of xlsx/csv files to: " + m_target_text.toStdWString());
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    if (!failure.isEmpty()) {
        LibUtils::log(L"Unable to export data: " + failure.toStdWString(), LibUtils::Error);
        LibOrvidGui::showErrorMessage(this, tr("Unable to export data: \n") + failure, popUpStyle());
        return;
    }
    LibOrvidGui::showSuccessMessage(this, tr("Export done."), popUpStyle());
    if (m_target.exists()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_target.absolutePath()));
    }
}

} // namespace Vostra::Gui
