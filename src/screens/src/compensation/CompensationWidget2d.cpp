/*
 * Lets the user edit, load, compute, save, reset and apply a compensation matrix, with three plots
 * previewing it. m_edited holds the matrix being worked on: startEditing() opens an edit,
 * onMatrixChanged() takes typed values, and Apply or Reset closes it and emits newCompensation.
 * Where a step is audited, the entry is written first and a refusal stops the step. The navigation
 * half keeps the plot pages in step with those stored in the experiment. Buttons and labels follow
 * m_edited through applyButtonStates() and updateNameLabel(), which must be called after a change.
 */
#include "screens/compensation/CompensationWidget2d.h"

#include "screens/compensation/CompensationComputationWidget.h"
#include "screens/widgets/PlotNavigationWidget.h"

#include "gui/helpers/DialogDirectory.h"
#include "gui/helpers/FileDialogs.h"
#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidqt/compensation/CompensationFile.h"
#include "liborvidqt/compensation/CompensationJson.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"
#include "visualization/matrix/MatrixWidget.h"
#include "zoningeditor/PlotNavigator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vostra::Gui {

namespace {

using LibOrvid::Compensation;
using Visualization::Dotplots::CompensationDotplot2d;

// mayEdit() asks for the first permission; computing needs the second as well.
constexpr int createTemplatePermission = 2;
constexpr int analyseExperimentPermission = 3;

// Entered in the audit trail before an edit is opened, whichever way it starts.
const std::wstring editStartedEntry = L"Manual edition of the compensation matrix started.";

QString errorButtonSheet()
{
    return StyleSheetRegistry::instance().highResolutionStyleSheet();
}

// The text of the exception being handled; call inside a handler only.
std::wstring currentErrorText()
{
    // Rethrows the current exception to find its type, so that one helper serves several catch
    // blocks. Outside a handler the bare throw would end the program; an exception of neither type
    // passes through to the caller.
    try {
        throw;
    } catch (const LibUtils::RuntimeError& error) {
        return error.wideMessage();
    } catch (const std::exception& error) {
        return LibUtils::utf8ToWide(error.what());
    }
}

} // namespace

CompensationWidget2d::CompensationWidget2d(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : QWidget(parent), Dotplot2DBasedWidget<CompensationDotplot2d>(data_set)
{
    setObjectName(QStringLiteral("CompensationWidget2d"));
    auto* grid = new QGridLayout;
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(30);
    // Pairs each cell with its x and y channel. Plots in the same grid column share x and those in
    // the same row share y: the left column has channel 0 across, the top row channel 1 upwards.
    const struct {
        Cell cell;
        std::size_t x;
        std::size_t y;
    } plots[] = {{Cell(0, 0), 0, 1}, {Cell(1, 0), 0, 2}, {Cell(0, 1), 2, 1}};
    for (const auto& entry : plots) {
        auto* plot = addPlot(entry.cell, new CompensationDotplot2d(data_set, entry.x, entry.y, this));
        grid->addWidget(plot, static_cast<int>(entry.cell[0]), static_cast<int>(entry.cell[1]));
    }

    // The panel in the middle of the bottom right cell.
    auto* centred = new QVBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    centred->setSpacing(0);
    centred->addStretch();
    centred->addWidget(createPanel());
    centred->addStretch();
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addLayout(centred);
    row->addStretch();
    grid->addLayout(row, 1, 1);
    setLayout(grid);

    // createPanel() has to run before this line: it creates the buttons used here and the
    // navigation used by connectNavigation().
    m_apply->setEnabled(false);
    m_reset->setEnabled(false);
    connectNavigation();
    for (const auto& [cell, plot] : this->plots()) {
        connect(plot, &CompensationDotplot2d::plotSetShouldUpdate, this, &CompensationWidget2d::savePlotSets);
    }
    connect(data_set, &LibOrvidQt::Data::ExperimentDataSet::experimentNameChanged, this, [this] { relabelEditor(); });
    updateNameLabel();
}

QWidget* CompensationWidget2d::createPanel()
{
    auto* panel = new QWidget;
    auto* layout = createVBoxLayout(5, 5, panel);
    auto* navigationBox = new QGroupBox(tr("Plots Navigation"));
    navigationBox->setAlignment(Qt::AlignHCenter);
    auto* navigationRow = new QHBoxLayout(navigationBox);
    m_plot_navigation = new PlotNavigationWidget(dataSet(), 1, nullptr);
    navigationRow->addWidget(m_plot_navigation);
    layout->addWidget(navigationBox, 0, Qt::AlignCenter);
    layout->addWidget(createCompensationBox(), 0);
    return panel;
}

QGroupBox* CompensationWidget2d::createCompensationBox()
{
    m_compensation_box = new QGroupBox(tr("Spillover Compensation"));
    m_compensation_box->setAlignment(Qt::AlignHCenter);
    auto* layout = createVBoxLayout(5, 5, m_compensation_box);
    layout->addSpacing(10);
    layout->addStretch(0);

    // Starting labels; relabelEditor() replaces them with the experiment's channels. The grid
    // stays disabled until startEditing() opens an edit.
    m_matrix_widget = new Visualization::MatrixWidget({tr("Blue"), tr("Green"), tr("Red")}, nullptr);
    m_matrix_widget->setEnabled(false);
    connect(m_matrix_widget, &Visualization::MatrixWidget::valueChanged, this, &CompensationWidget2d::onMatrixChanged);
    layout->addWidget(m_matrix_widget);

    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    auto* firstRow = createHBoxLayout(5, 5, nullptr);
    auto* secondRow = createHBoxLayout(5, 5, nullptr);
    const auto button = [](const QString& text, const char* name) {
        auto* created = new QPushButton(text);
        if (name != nullptr) {
            created->setObjectName(QString::fromLatin1(name));
        }
        return created;
    };
    m_load = button(tr("Load"), "load_compensation_matrix_button");
    m_save = button(tr("Save"), "save_compensation_matrix_button");
    m_edit = button(tr("Edit"), "edit_compensation_matrix_button");
    m_compute = button(tr("Compute"), nullptr);
    m_reset = button(tr("Reset"), nullptr);
    m_apply = button(tr("Apply"), nullptr);
    firstRow->addStretch(1);
    for (auto* small : {m_load, m_save, m_edit, m_compute}) {
        firstRow->addWidget(small, 1);
        StyleSheetRegistry::instance().applyStyle(small, SmallButton);
    }
    firstRow->addStretch(1);
    secondRow->addStretch(1);
    for (auto* large : {m_reset, m_apply}) {
        secondRow->addWidget(large, 0);
        StyleSheetRegistry::instance().applyStyle(large, Button);
    }
    secondRow->addStretch(1);
    buttons->addLayout(firstRow);
    buttons->addLayout(secondRow);
    layout->addLayout(buttons);
    connect(m_load, &QPushButton::clicked, this, &CompensationWidget2d::onLoadCompensation);
    connect(m_save, &QPushButton::clicked, this, &CompensationWidget2d::onSaveCompensation);
    connect(m_edit, &QPushButton::clicked, this, &CompensationWidget2d::onEditClicked);
    connect(m_compute, &QPushButton::clicked, this, &CompensationWidget2d::onComputeClicked);
    connect(m_reset, &QPushButton::clicked, this, &CompensationWidget2d::onResetCompensation);
    connect(m_apply, &QPushButton::clicked, this, &CompensationWidget2d::onApplyCompensation);

    m_name_label = new QLabel;
    m_name_label->setObjectName(QStringLiteral("label_compensation_name"));
    layout->addWidget(m_name_label);
    layout->addStretch(0);
    return m_compensation_box;
}

// --- pages ---

void CompensationWidget2d::connectNavigation()
{
    // The navigation counts pages from 1 and m_shown_page from 0. A number outside the held pages
    // is refused, and resyncNavigation() sets the widget back to what is really held.
    connect(m_plot_navigation, &PlotNavigationWidget::setToDisplayChanged, this,
            [this](int set_index, int previous_index) {
                if (set_index < 1 || set_index > pageCount() || previous_index < 1 || previous_index > pageCount()) {
                    resyncNavigation();
                    return;
                }
                setToDisplay(set_index, previous_index);
                m_shown_page = set_index - 1;
                savePlotSets();
            });
    connect(m_plot_navigation, &PlotNavigationWidget::addSet, this, [this] {
        if (pageCount() == 0) {
            // No page held yet: the plots as they stand are the first.
            addPageFromPlots();
        }
        // With two pages held this reads 3: the entry is written before the page is added, so a
        // refusal leaves the pages as they are.
        const auto total = std::to_wstring(pageCount() + 1);
        if (!audit(L"Compensation page: new plot page added on page " + total + L", total of pages is now: " + total)) {
            resyncNavigation();
            return;
        }
        addPageFromPlots();
    });
    connect(m_plot_navigation, &PlotNavigationWidget::removeCurrentSet, this, [this](int removed_index, int current_index) {
        // The conditions run left to right, so the audit entry is written just for a removal that
        // passed the other checks. The last page cannot be removed.
        if (removed_index < 1 || removed_index > pageCount() || pageCount() < 2 ||
            !audit(L"Compensation page: plot page removed on page " + std::to_wstring(removed_index) +
                   L", total of pages is now: " + std::to_wstring(pageCount() - 1))) {
            resyncNavigation();
            return;
        }
        removePage(removed_index);
        // Clamped after the removal: with two pages left, an index of 2 becomes 1.
        m_shown_page = std::clamp(current_index, 0, pageCount() - 1);
        showPage(m_shown_page);
        // Stored at once: showing the screen again would otherwise bring the page back.
        savePlotSets();
    });
}

// The widget shows at least one page even while none is held, and page numbers there start at 1,
// hence the std::max and the added 1.
void CompensationWidget2d::resyncNavigation()
{
    m_plot_navigation->numberOfElementsChanged(std::max(pageCount(), 1), m_shown_page + 1);
}

// Copies the plots' present state into the page shown and stores the pages when they differ from
// the experiment's. With no page held yet, nothing is kept. A failure is logged and not raised,
// since this runs from signals.
void CompensationWidget2d::savePlotSets()
{
    const int page = m_plot_navigation->currentPage();
    if (page < 1 || page > pageCount()) {
        return;
    }
    keepPlotStateInPage(static_cast<std::size_t>(page - 1));
    if (pages() == dataSet()->plotSets().dotplot2DSets()) {
        // Nothing to store: the experiment stays as it is.
        return;
    }
    try {
        storePagesInExperiment();
    } catch (const std::exception&) {
        LibUtils::log(L"Unable to store the compensation plot pages: " + currentErrorText(), 4);
    }
}

void CompensationWidget2d::loadNewPlotSets(PlotSets_t sets)
{
    // Bounds completed from the channels' ranges are stored, but they are no edit of the
    // user's: an experiment just opened stays unmodified.
    const bool wasModified = dataSet()->isModified();
    try {
        Dotplot2DBasedWidget::loadNewPlotSets(std::move(sets));
    } catch (const std::exception&) {
        LibUtils::log(L"Unable to load the compensation plot pages: " + currentErrorText(), 4);
    }
    // Clears the flag when this load set it; a change made earlier stays marked.
    if (!wasModified && dataSet()->isModified()) {
        dataSet()->setModified(false);
    }
    // Reached after a failed load too, so page and navigation start again from the first page
    // either way.
    m_shown_page = 0;
    m_plot_navigation->numberOfElementsChanged(std::max(pageCount(), 1), 1);
}

void CompensationWidget2d::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const auto sets = dataSet()->plotSets().dotplot2DSets();
    // Pages that changed in the experiment while the screen was hidden are picked up here; an
    // empty set is ignored, so the plots stay as they stand.
    if (!sets.empty() && sets != pages()) {
        loadNewPlotSets(sets);
    }
}

// --- channels and chambers ---

void CompensationWidget2d::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    // The base is named because the bare name would call this very method again.
    MultipleDotplotHolder::onChamberSelectionChanged(std::move(indexes));
}

void CompensationWidget2d::updateAxis(QList<LibOrvidQt::AxisParameter> parameters)
{
    for (const auto& [cell, plot] : plots()) {
        plot->updateAxis(parameters);
    }
    relabelEditor();
}

// The grid has one row more than it has columns: the NTC row, then a row per channel, so three
// channels give four rows. Rows carry the fluorophore and columns the channel name.
void CompensationWidget2d::relabelEditor()
{
    QStringList rows{tr("NTC")};
    QStringList columns;
    for (const auto& [channel, record] : dataSet()->experiment().channels()) {
        rows << QString::fromStdWString(record.fluorophoreId);
        columns << QString::fromStdWString(record.name);
    }
    m_matrix_widget->setLabels(rows, columns);
}

// Gives the plots new channel pairs worked out from the present ones. The pairs are matched by
// position, so both loops must walk plots() in the same order, and tripletChannelPairs() must
// return at least as many pairs as there are plots.
void CompensationWidget2d::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    std::vector<std::size_t> channels;
    for (const auto& parameter : parameters) {
        channels.push_back(parameter.channel_id);
    }
    std::vector<LibOrvidQt::Data::PlotPosition> current;
    for (const auto& [cell, plot] : plots()) {
        current.emplace_back(plot->xChannel(), plot->yChannel());
    }
    const auto pairs = tripletChannelPairs(current, channels);
    std::size_t i = 0;
    for (const auto& [cell, plot] : plots()) {
        plot->setChannels(pairs[i][0], pairs[i][1]);
        ++i;
    }
    // Comes after setChannels(), so that the axes are set for the new channels.
    updateAxis(parameters);
}

// --- labels and states ---

void CompensationWidget2d::updateNameLabel()
{
    m_name_label->setText(tr("Edited matrix: %1").arg(m_edited.name()) + QStringLiteral("\n") +
                          tr("Current compensation matrix: %1")
                              .arg(QString::fromStdWString(dataSet()->compensation().name)));
}

void CompensationWidget2d::checkPermissions()
{
    applyButtonStates();
}

// m_reset_by_state and m_edited must be up to date before this call, as they are read here and not
// watched.
void CompensationWidget2d::applyButtonStates()
{
    const auto states = compensationButtonStates(
        LibOrvidQt::Data::hasPermissionOf(dataSet(), createTemplatePermission),
        LibOrvidQt::Data::hasPermissionOf(dataSet(), analyseExperimentPermission), m_edited.mayApply(),
        m_reset_by_state);
    // Disabling the box also disables the buttons inside, whatever their own state, so Compute too
    // needs the box enabled.
    m_compensation_box->setEnabled(states.box);
    m_load->setEnabled(states.load);
    m_save->setEnabled(states.save);
    m_edit->setEnabled(states.edit);
    m_compute->setEnabled(states.compute);
    m_reset->setEnabled(states.reset);
    m_apply->setEnabled(states.apply);
}

// Shows the reason itself, so callers just return on false. needsExperiment is false where the
// work does not ask for a loaded experiment, as in reset and apply.
bool CompensationWidget2d::mayEdit(bool needsExperiment)
{
    if (!LibOrvidQt::Data::hasPermissionOf(dataSet(), createTemplatePermission)) {
        LibOrvidGui::showErrorMessage(this, tr("Permission Denied."), errorButtonSheet());
        return false;
    }
    if (needsExperiment && !dataSet()->isExperimentLoaded()) {
        LibOrvidGui::showNoExperimentMessage(this, errorButtonSheet());
        return false;
    }
    return true;
}

// Called before the audited step, so that a refused entry can stop it: on false the message has
// been shown and the caller drops the step.
bool CompensationWidget2d::audit(const std::wstring& text)
{
    try {
        dataSet()->addAuditTrailEntry(text);
        return true;
    } catch (const std::exception&) {
        const auto cause = currentErrorText();
        LibUtils::log(L"Audit trail entry refused: " + cause, 4);
        LibOrvidGui::showErrorMessage(this, QString::fromStdWString(cause), errorButtonSheet());
        return false;
    }
}

// Doubles as a check that the grid can be read: an empty result means it was singular and the user
// has been told.
boost::optional<Compensation> CompensationWidget2d::editorMatrix()
{
    try {
        return m_matrix_widget->matrix();
    } catch (const LibUtils::RuntimeError& error) {
        LibUtils::log(L"Singular matrix entered: " + error.wideMessage(), 4);
        LibOrvidGui::showErrorMessage(this, tr("Singular matrix entered"), errorButtonSheet());
        return boost::none;
    }
}

// Raising m_editor_fill voids a fill still queued by onNewCompensation(), and m_filling_editor
// keeps onMatrixChanged() from taking the new values as typed, which would clear the name.
void CompensationWidget2d::showInEditor(const Compensation& matrix)
{
    ++m_editor_fill;
    m_filling_editor = true;
    m_matrix_widget->setMatrix(matrix);
    m_filling_editor = false;
}

void CompensationWidget2d::previewOnPlots(const Compensation& matrix)
{
    for (const auto& [cell, plot] : plots()) {
        plot->setCompensation(matrix);
    }
}

void CompensationWidget2d::startEditing(const Compensation& matrix, const QString& name)
{
    m_edited.start(matrix, name);
    showInEditor(matrix);
    m_matrix_widget->setEnabled(true);
    m_reset_by_state = true;
    applyButtonStates();
    previewOnPlots(matrix);
    // Sent after the last use of matrix: onEditClicked() passes a reference into the data set's
    // compensation, which a receiver may replace. An unnamed identity goes out as the new
    // compensation, while the edited matrix is shown as a preview on the plots.
    emit newCompensation(LibOrvid::CompensationWithName{L"", Compensation(dataSet()->channelCount())});
    emit compensationEdited();
    updateNameLabel();
}

// Ends the edit but leaves the grid's values, the buttons and the label to the caller. inForce
// serves for its channel count alone: the plots' preview goes back to the identity.
void CompensationWidget2d::stopEditing(const Compensation& inForce)
{
    m_edited.finish();
    m_matrix_widget->setEnabled(false);
    previewOnPlots(Compensation(inForce.channelCount()));
}

// --- the matrix in force changes ---

void CompensationWidget2d::onExperimentLoaded()
{
    const auto& inForce = dataSet()->compensation().compensation;
    showInEditor(inForce);
    bool editorIdentity = false;
    try {
        // Reading a singular grid throws; the flag then stays false, which counts as something to
        // reset.
        editorIdentity = m_matrix_widget->matrix().isIdentity();
    } catch (const LibUtils::RuntimeError&) {
    }
    // Reset is offered unless both the matrix in force and the grid are the identity.
    m_reset_by_state = !(inForce.isIdentity() && editorIdentity);
    stopEditing(Compensation(dataSet()->channelCount()));
    applyButtonStates();
    updateNameLabel();
}

void CompensationWidget2d::onNewCompensation(LibOrvid::CompensationWithName compensation)
{
    // The editor follows once the current event has been handled, unless the screen fills it
    // again before.
    const int fill = ++m_editor_fill;
    // The number tells whether a newer fill came in between: if this one is 5 and showInEditor()
    // runs before the queue is handled, the counter is 6 and the old matrix is dropped. The matrix
    // is captured by value, since the argument is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, fill, matrix = compensation.compensation] {
            if (fill == m_editor_fill) {
                showInEditor(matrix);
            }
        },
        Qt::QueuedConnection);
    m_reset_by_state = !compensation.compensation.isIdentity();
    stopEditing(compensation.compensation);
    applyButtonStates();
    updateNameLabel();
}

void CompensationWidget2d::onLoadCompensationFile(LibOrvid::CompensationWithName compensation)
{
    // The audit comes last, so no entry is written when the permission or the experiment is
    // missing.
    if (!mayEdit(true) || !audit(editStartedEntry)) {
        return;
    }
    LibUtils::log(L"edit compensation", 2);
    startEditing(compensation.compensation, withZvmSuffix(QString::fromStdWString(compensation.name)));
}

// --- the buttons ---

void CompensationWidget2d::onEditClicked()
{
    // The grid must be readable too, so a singular one has to be corrected before Edit goes on.
    if (!mayEdit(true) || !editorMatrix() || !audit(editStartedEntry)) {
        return;
    }
    LibUtils::log(L"edit compensation", 2);
    // Copies are passed, because start() overwrites the matrix and name they are read from.
    if (m_edited.isEditing()) {
        // Already editing: the matrix and its name stay.
        startEditing(Compensation(m_edited.matrix()), QString(m_edited.name()));
        return;
    }
    const auto& inForce = dataSet()->compensation();
    const QString name = inForce.name.empty() ? QString::fromStdWString(dataSet()->experiment().name())
                                              : QString::fromStdWString(inForce.name);
    startEditing(inForce.compensation, withZvmSuffix(name));
}

void CompensationWidget2d::onMatrixChanged()
{
    // Values put in by showInEditor() and changes outside an edit do not count as the user's
    // typing.
    if (m_filling_editor || !m_edited.isEditing()) {
        return;
    }
    if (!mayEdit(false)) {
        return;
    }
    try {
        auto matrix = m_matrix_widget->matrix();
        // typed() drops the name, so Apply will offer to save the matrix under a new one.
        m_edited.typed(matrix);
        previewOnPlots(matrix);
        emit compensationEdited();
        updateNameLabel();
        applyButtonStates();
    } catch (const LibUtils::RuntimeError& error) {
        LibUtils::log(L"Singular matrix entered: " + error.wideMessage(), 4);
        // Marks the grid as singular, which keeps Apply disabled until a valid matrix is typed.
        m_edited.typedSingular();
        applyButtonStates();
        LibOrvidGui::showErrorMessage(this, tr("Singular matrix entered"), errorButtonSheet());
    }
}

void CompensationWidget2d::onResetCompensation()
{
    if (!mayEdit(false)) {
        return;
    }
    // Read for its channel count and as a check: a singular grid stops the reset here.
    const auto grid = editorMatrix();
    if (!grid || !audit(L"The compensation matrix named has ben reset")) {
        return;
    }
    LibUtils::log(L"Reset compensation", 2);
    const Compensation identity(grid->channelCount());
    showInEditor(identity);
    previewOnPlots(identity);
    emit newCompensation(LibOrvid::CompensationWithName{L"", identity});
    m_edited.finish();
    m_matrix_widget->setEnabled(false);
    m_reset_by_state = false;
    applyButtonStates();
    updateNameLabel();
}

void CompensationWidget2d::onApplyCompensation()
{
    if (!mayEdit(false)) {
        return;
    }
    LibUtils::log(L"apply compensation", 2);
    if (!m_edited.mayApply()) {
        // Nothing to apply: no matrix is previewed, or the grid is singular.
        if (m_edited.isEditing()) {
            LibOrvidGui::showErrorMessage(this, tr("Singular matrix entered"), errorButtonSheet());
        } else {
            LibOrvidGui::showNoExperimentMessage(this, errorButtonSheet());
        }
        return;
    }
    // A copy, because stopEditing() empties m_edited before the matrix is sent out.
    const Compensation matrix = m_edited.matrix();
    if (m_edited.name().isEmpty()) {
        // The user may name and save the matrix; without a file it is applied unnamed.
        saveMatrix(matrix);
    }
    // Read after saveMatrix(), which may have set it, and before stopEditing(), which clears it.
    const QString name = m_edited.name();
    stopEditing(matrix);
    m_reset_by_state = true;
    applyButtonStates();
    updateNameLabel();
    // Sent last, when the edit is closed and the widget's state is settled, since a receiver may
    // call back into onNewCompensation().
    emit newCompensation(LibOrvid::CompensationWithName{name.toStdWString(), matrix});
}

void CompensationWidget2d::onSaveCompensation()
{
    if (!mayEdit(true) || !editorMatrix()) {
        return;
    }
    // Outside an edit the matrix in force is saved, not the one in the grid.
    saveMatrix(m_edited.isEditing() ? m_edited.matrix() : dataSet()->compensation().compensation);
}

// Returns true once the file is written, and false when the dialog is cancelled, the audit entry
// is refused or writing fails. The name changes after a successful write, so a failed one leaves
// it as it was.
bool CompensationWidget2d::saveMatrix(const Compensation& matrix)
{
    const QString start =
        defaultDialogDirectory() + QStringLiteral("/") + LibOrvidQt::Data::plainExperimentNameOf(dataSet());
    QString file =
        fileDialogs().saveFileName(this, tr("Select a file to save the compensation"), start, QStringLiteral("*.zvm"));
    LibUtils::log(L"save compensation in " + file.toStdWString(), 2);
    if (file.isEmpty()) {
        return false;
    }
    rememberLastDirectory(file);
    LibUtils::log(L"Selected file : " + file.toStdWString(), 2);
    // The dialog may return a name without the ending: plate1 becomes plate1.zvm before it is
    // audited and written.
    file = withZvmSuffix(file);
    if (!audit(L"Export of compensation matrix to: " + file.toStdWString())) {
        return false;
    }
    try {
        LibOrvid::saveCompensationFile(matrix, dataSet()->experiment().scanningParameters(), file.toStdWString());
    } catch (const std::exception&) {
        const auto cause = currentErrorText();
        LibUtils::log(L"Unable to save zvm file : " + cause, 4);
        LibOrvidGui::showErrorMessage(
            this,
            QCoreApplication::translate("Vostra::Gui::IoMenuProcessor", "Unable to save zvm file : ") +
                QString::fromStdWString(cause),
            errorButtonSheet());
        return false;
    }
    const QString fileName = withZvmSuffix(QFileInfo(file).fileName());
    // During an edit the name belongs to the draft; otherwise the matrix in force is renamed in
    // the experiment, with its own audit entry. A failed or refused renaming still returns true,
    // as the file exists.
    if (m_edited.isEditing()) {
        m_edited.setName(fileName);
    } else if (audit(L"Compensation matrix renamed to: " + fileName.toStdWString())) {
        try {
            dataSet()->setCompensationName(fileName.toStdWString());
        } catch (const std::exception&) {
            LibOrvidGui::showErrorMessage(this, QString::fromStdWString(currentErrorText()), errorButtonSheet());
        }
    }
    updateNameLabel();
    return true;
}

void CompensationWidget2d::onLoadCompensation()
{
    if (!mayEdit(true)) {
        return;
    }
    const QString directory = defaultDialogDirectory();
    LibUtils::log(L"Loading compensation matrix in " + directory.toStdWString(), 2);
    const QString file = fileDialogs().openFileName(this, tr("Select a compensation matrix to load"), directory,
                                                    QStringLiteral("*.zvm"));
    if (file.isEmpty()) {
        return;
    }
    LibUtils::log(L"Selected file : " + file.toStdWString(), 2);
    rememberLastDirectory(file);
    boost::optional<Compensation> matrix;
    try {
        matrix = LibOrvid::readCompensationFile(file.toStdWString(), dataSet()->experiment().scanningParameters());
    } catch (const std::exception&) {
        LibUtils::log(L"Unable to load compensation matrix: " + currentErrorText(), 4);
        LibOrvidGui::showErrorMessage(this, tr("Unable to load compensation matrix"), errorButtonSheet());
        return;
    }
    const QString name = withZvmSuffix(QFileInfo(file).fileName());
    // Both entries must be accepted before the edit opens; if the first is refused, the second is
    // not attempted.
    if (!audit(editStartedEntry) ||
        !audit(L"New compensation has been loaded. Name: " + name.toStdWString() + L".\nContent:\n" +
               LibUtils::utf8ToWide(LibOrvid::compensationToJson(*matrix)))) {
        return;
    }
    LibUtils::log(L"edit compensation", 2);
    startEditing(*matrix, name);
}

void CompensationWidget2d::onComputeClicked()
{
    if (!mayEdit(true)) {
        return;
    }
    if (!LibOrvidQt::Data::hasPermissionOf(dataSet(), analyseExperimentPermission)) {
        LibOrvidGui::showErrorMessage(this, tr("Permission Denied."), errorButtonSheet());
        return;
    }
    // Checked before the pop-up opens, so the user does not choose controls in vain.
    if (dataSet()->isCompensationApplied()) {
        LibOrvidGui::showErrorMessage(this, tr("Impossible to compute compensation when a matrix is already applied"),
                                      QString());
        return;
    }
    try {
        const auto matrix = computeCompensationInPopUp(dataSet(), this);
        // The identity is what a cancelled pop-up returns, so there is nothing to edit and no
        // message is due.
        if (matrix.isIdentity()) {
            return;
        }
        const QString name = withZvmSuffix(QString::fromStdWString(dataSet()->experiment().name()));
        if (!audit(editStartedEntry) ||
            !audit(L"New compensation matrix named " + name.toStdWString() + L"has been computed. Values:\n" +
                   LibUtils::utf8ToWide(LibOrvid::compensationToJson(matrix)))) {
            return;
        }
        LibUtils::log(L"edit compensation", 2);
        startEditing(matrix, name);
    } catch (const std::exception&) {
        // Failures from the pop-up, the background computation and the opening of the edit end
        // here alike, with the cause in the log and a general message for the user.
        LibUtils::log(L"Unable to compute compensation: " + currentErrorText(), 4);
        LibOrvidGui::showErrorMessage(this, tr("Unable to compute compensation"), errorButtonSheet());
    }
}

} // namespace Vostra::Gui
