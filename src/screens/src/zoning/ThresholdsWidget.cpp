#include "screens/zoning/ThresholdsWidget.h"

#include "ZoningPanelSupport.h"

#include "screens/widgets/ColorModeWidget.h"
#include "screens/widgets/SimpleRosaceWidget.h"
#include "screens/zoning/ThresholdEditor.h"

#include "gui/style/StyleSheetRegistry.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"
#include "liborvidqt/zoning/Zoning.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Vostra::Gui {

namespace {

using LibOrvidQt::Data::ExperimentDataSet;
namespace Zoning = LibOrvidQt::Zoning;

const QString highlightedButtonSheet =
    QStringLiteral("QPushButton:checked{background-color:#90b4cb;color:white;} QPushButton:disabled{color:gray;}");

bool holdsChannel(const Zoning::Zoning& zoning, std::size_t channel)
{
    const auto channels = Zoning::channels(zoning);
    return std::find(channels.begin(), channels.end(), channel) != channels.end();
}

// Whether the zoning has a threshold for the key, so that reading or writing it keeps the
// zoning's contracts.
bool holdsKey(const Zoning::Zoning& zoning, const LibOrvidQt::ThresholdKey& key)
{
    return Zoning::isPosNegThreshold(zoning) && key.chamber.chamberNumber() < Zoning::chamberCount(zoning) &&
           holdsChannel(zoning, key.channel);
}

QGroupBox* centredGroupBox(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setAlignment(Qt::AlignHCenter);
    return box;
}

} // namespace

ThresholdsWidget::ThresholdsWidget(ExperimentDataSet* data_set, LibOrvidQt::ColorMode initial_color_mode,
                                   QWidget* parent)
    : ChannelDependentParameterWidget(parent), m_data_set(data_set), m_color_mode(initial_color_mode)
{
    setObjectName(QStringLiteral("ThresholdsWidget"));
    m_color_mode_widget = new ColorModeWidget(initial_color_mode, this);
    m_population_list = Editing::createPopulationList(m_data_set, this);
    m_population_list->hide();
    m_rosace = new SimpleRosaceWidget(this);
    m_rosace->setObjectName(QStringLiteral("threshold_widget_rosace"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* thresholding = centredGroupBox(tr("Fluorescence Thresholding"), this);
    auto* colors = centredGroupBox(tr("Color Mode"), this);
    layout->addWidget(thresholding, 1);
    layout->addWidget(colors, 1);

    m_editor_column = new QVBoxLayout(thresholding);
    m_editor_column->setContentsMargins(10, 10, 10, 10);
    m_editor_column->setSpacing(10);
    buildChannelRows();

    auto* colorColumn = new QVBoxLayout(colors);
    colorColumn->setContentsMargins(0, 0, 0, 0);
    colorColumn->setSpacing(5);
    colorColumn->addSpacing(10);
    colorColumn->addWidget(m_rosace);
    auto* listBox = new QVBoxLayout;
    listBox->setContentsMargins(20, 20, 20, 20);
    listBox->setSpacing(10);
    listBox->addWidget(m_population_list);
    colorColumn->addLayout(listBox);
    colorColumn->addWidget(m_color_mode_widget);
    colorColumn->addSpacing(10);

    connect(m_color_mode_widget, &ColorModeWidget::colorModeChanged, this, &ThresholdsWidget::onColorModeChosen);
    connect(m_data_set, &ExperimentDataSet::zoningModified, this, &ThresholdsWidget::onZoningModified);
    auto* populations = m_data_set->populationModel();
    connect(m_population_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, populations](const QModelIndex& current) {
                if (current.row() >= 0 && m_color_mode_widget->colorMode() == LibOrvidQt::PopulationSelectionColors) {
                    populations->selectionChangedInSomeView(
                        LibOrvidQt::Population::Index(static_cast<std::size_t>(current.row())));
                }
            });
    connect(populations, &LibOrvidQt::PopulationModel::populationSelectionChanged, this,
            &ThresholdsWidget::populationSelectionChanged);
}

void ThresholdsWidget::setEditionEnabled(bool enabled)
{
    m_edition_enabled = enabled;
    const bool editable = Editing::mayEdit(*m_data_set, enabled);
    m_auto->setEnabled(editable);
    ZoningPanel::offerPendingChanges(*m_data_set, enabled, m_apply, m_cancel);
    for (auto& [channel, editor] : m_editors) {
        editor->setReadOnly(!editable);
    }
}

// --- channel rows ---

bool ThresholdsWidget::channelConfigurationChanged()
{
    const auto channels = m_data_set->channelIds();
    if (channels.size() != m_editors.size()) {
        return true;
    }
    return !std::equal(channels.begin(), channels.end(), m_editors.begin(),
                       [](std::size_t channel, const auto& entry) { return channel == entry.first; });
}

void ThresholdsWidget::clearChannelRows()
{
    LibOrvidGui::clearLayout(m_editor_column);
    m_editors.clear();
}

void ThresholdsWidget::buildChannelRows()
{
    const bool editable = Editing::mayEdit(*m_data_set, m_edition_enabled);
    m_editor_column->addStretch();
    for (const std::size_t channel : m_data_set->channelIds()) {
        auto* editor = new ThresholdEditor(channel, m_data_set->channelColor(channel), this);
        editor->setReadOnly(!editable);
        m_editors.emplace(channel, editor);
        connect(editor, &ThresholdEditor::valueUpdated, this, &ThresholdsWidget::onThresholdEditorValueUpdated);
        m_editor_column->addWidget(editor, 0, Qt::AlignCenter);
    }
    m_editor_column->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    m_auto = addButton(tr("Auto"), true);
    m_auto->setObjectName(QStringLiteral("AutoButton"));
    m_auto->setCheckable(true);
    m_apply = addButton(tr("Apply"), true);
    m_apply->setObjectName(QStringLiteral("ApplyButton"));
    m_cancel = addButton(tr("Cancel"), false);
    for (auto* button : {m_auto, m_apply, m_cancel}) {
        buttons->addWidget(button);
    }
    m_editor_column->addLayout(buttons);
    connect(m_auto, &QPushButton::clicked, this, &ThresholdsWidget::onAutoClicked);
    connect(m_apply, &QPushButton::clicked, this, &ThresholdsWidget::onApplyClicked);
    connect(m_cancel, &QPushButton::clicked, this, &ThresholdsWidget::onCancelClicked);
    m_auto->setEnabled(editable);
    ZoningPanel::offerPendingChanges(*m_data_set, m_edition_enabled, m_apply, m_cancel);
}

void ThresholdsWidget::fillValues() {}

QPushButton* ThresholdsWidget::addButton(const QString& text, bool highlighted)
{
    auto* button = new QPushButton(text, this);
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    const QString sheet = StyleSheetRegistry::instance().lowResolutionStyleSheet();
    button->setStyleSheet(highlighted ? sheet + highlightedButtonSheet : sheet);
    return button;
}

// --- shown thresholds ---

void ThresholdsWidget::refreshEditors(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& rows)
{
    m_selection = rows;
    updateValues();
    for (auto& [channel, editor] : m_editors) {
        editor->clear();
    }
    const auto& experiment = m_data_set->experiment();
    const auto& current = experiment.zoning();
    const auto& temporary = experiment.temporaryZoning();
    if (Zoning::chamberCount(current) == 0 || Zoning::channels(current).size() < m_editors.size() ||
        !Zoning::isPosNegThreshold(temporary)) {
        return;
    }
    const bool common = Zoning::areValuesLockedTogether(temporary);
    if (!common && rows.size() != 1) {
        return;
    }
    LibOrvid::Index chamber(0);
    if (!common) {
        const auto chambers = m_data_set->chambersOf(rows);
        if (chambers.empty()) {
            return;
        }
        chamber = chambers.front();
    }
    for (auto& [channel, editor] : m_editors) {
        const LibOrvidQt::ThresholdKey key{channel, chamber};
        if (holdsKey(temporary, key)) {
            editor->setValue(Zoning::threshold(temporary, key));
        }
    }
}

LibOrvid::Index ThresholdsWidget::editedChamber() const
{
    if (!m_selection.isEmpty()) {
        const auto chambers = m_data_set->chambersOf(m_selection);
        if (!chambers.empty()) {
            return chambers.front();
        }
    }
    return LibOrvid::Index(0);
}

void ThresholdsWidget::onThresholdEditorValueUpdated(std::size_t channel_id, std::size_t value)
{
    if (!Editing::mayEdit(*m_data_set, m_edition_enabled) ||
        !Editing::checkExperimentLoaded(*m_data_set, this)) {
        refreshEditors(m_selection);
        return;
    }
    const auto& temporary = m_data_set->experiment().temporaryZoning();
    const LibOrvidQt::ThresholdChange change(channel_id, editedChamber(), value);
    if (Zoning::isPosNegThreshold(temporary) && !holdsKey(temporary, LibOrvidQt::ThresholdKey{change.channel, change.chamber})) {
        refreshEditors(m_selection);
        return;
    }
    const std::wstring entry = L"Set " + m_data_set->channelName(channel_id).toStdWString() +
                               L" threshold value to " + std::to_wstring(value) + L" RFU";
    if (!Editing::addAuditTrailEntry(*m_data_set, entry, this)) {
        refreshEditors(m_selection);
        return;
    }
    m_data_set->changeTemporaryThreshold(change);
}

// --- actions ---

void ThresholdsWidget::onApplyClicked()
{
    if (!ZoningPanel::handlesApplyOrCancel(*m_data_set) || !Editing::checkExperimentLoaded(*m_data_set, this)) {
        return;
    }
    emit heavyProcessingStarted();
    QApplication::processEvents();
    const auto failure = Editing::failureOf(
        [this] {
            m_data_set->addAuditTrailEntry(L"The user applied the changes on the thresholds configuration");
            m_auto->setChecked(false);
            m_apply->setEnabled(false);
            for (auto& [channel, editor] : m_editors) {
                editor->commit();
            }
            m_data_set->applyTemporaryZoning();
        },
        tr("Unable to apply the zoning: "));
    emit heavyProcessingFinished();
    Editing::showFailure(this, failure);
}

void ThresholdsWidget::onCancelClicked()
{
    ZoningPanel::cancelTemporaryZoning(*m_data_set, this);
}

void ThresholdsWidget::onAutoClicked()
{
    if (!Editing::mayAnalyse(*m_data_set)) {
        return;
    }
    m_auto->setChecked(true);
    if (!Editing::checkExperimentLoaded(*m_data_set, this) ||
        !Zoning::isPosNegThreshold(m_data_set->experiment().temporaryZoning())) {
        return;
    }
    emit heavyProcessingStarted();
    QApplication::processEvents();
    auto before = m_data_set->experiment().zoningAndPopulations();
    auto failure = Editing::failureOf(
        [this] {
            m_data_set->setThresholdsAndReconnect(m_data_set->compensation().compensation, m_data_set->channelIds());
        },
        tr("Unable to compute the thresholds: "));
    if (!failure) {
        std::wstring entry = L"Automatic computing of the thresholds applied:";
        for (const auto& [channel, editor] : m_editors) {
            entry += L"\n-" + m_data_set->channelName(channel).toStdWString() + L": " +
                     std::to_wstring(editor->value()) + L" RFU";
        }
        failure = Editing::failureOf([this, &entry] { m_data_set->addAuditTrailEntry(entry); },
                                         tr("Unable to compute the thresholds: "));
        if (failure) {
            // The records refused the entry: the thresholds computed do not stay.
            Editing::failureOf([this, &before] { m_data_set->loadAnalysis(std::move(before)); });
        }
    }
    emit heavyProcessingFinished();
    Editing::showFailure(this, failure);
}

void ThresholdsWidget::onZoningModified()
{
    ZoningPanel::offerPendingChanges(*m_data_set, m_edition_enabled, m_apply, m_cancel);
    refreshEditors(m_data_set->currentSelection());
}

void ThresholdsWidget::resetValues()
{
    for (auto& [channel, editor] : m_editors) {
        editor->reset();
    }
    ZoningPanel::offerPendingChanges(*m_data_set, m_edition_enabled, m_apply, m_cancel);
}

void ThresholdsWidget::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    if (!isVisible()) {
        return;
    }
    QList<LibOrvidQt::ExperimentMvc::SortedIndex> rows;
    for (const auto& chamber : indexes) {
        if (chamber.chamberNumber() < m_data_set->chamberCount()) {
            rows.append(m_data_set->sortedIndexOf(chamber));
        }
    }
    refreshEditors(rows);
}

// --- colour mode, rosace and population list ---

void ThresholdsWidget::onColorModeChosen(LibOrvidQt::ColorMode mode)
{
    m_color_mode = mode;
    m_rosace->reset();
    applyVisibilityRule();
    emit colorModeChanged(mode);
}

void ThresholdsWidget::updateWidgetsVisbility()
{
    applyVisibilityRule();
}

bool ThresholdsWidget::rosaceApplies() const
{
    return Zoning::isPosNegThreshold(m_data_set->experiment().temporaryZoning()) && m_data_set->usesFullColorChannels();
}

void ThresholdsWidget::applyVisibilityRule()
{
    switch (m_color_mode) {
    case LibOrvidQt::EightColors:
    case LibOrvidQt::FourColors:
    case LibOrvidQt::TwoColors:
        m_rosace->reset();
        if (rosaceApplies()) {
            m_rosace->show();
            m_population_list->hide();
        } else {
            m_rosace->hide();
            m_population_list->show();
            m_population_list->setColumnHidden(2, true);
            m_population_list->setSelectionMode(QAbstractItemView::NoSelection);
        }
        break;
    case LibOrvidQt::PopulationSelectionColors:
        m_rosace->reset();
        m_rosace->hide();
        m_population_list->show();
        if (m_population_list->isVisible()) {
            m_population_list->setColumnHidden(2, false);
            m_population_list->setSelectionMode(QAbstractItemView::SingleSelection);
        }
        break;
    default:
        break;
    }
}

void ThresholdsWidget::updateRosaceImageOneChannel(size_t channel)
{
    if (m_color_mode != LibOrvidQt::EightColors) {
        m_rosace->updateOneChannel(channel);
    }
}

void ThresholdsWidget::updateRosaceImage(size_t first_channel, size_t second_channel)
{
    if (m_color_mode != LibOrvidQt::EightColors) {
        m_rosace->update(first_channel, second_channel);
    }
}

void ThresholdsWidget::resetRosaceImage()
{
    m_rosace->reset();
}

void ThresholdsWidget::enableFullColorMode(bool is_enabled)
{
    m_color_mode_widget->enableFullColorMode(is_enabled);
}

void ThresholdsWidget::enableSimplexColorMode(bool is_enabled)
{
    m_color_mode_widget->enableSimplexColorMode(is_enabled);
}

void ThresholdsWidget::enableDuplexColorMode(bool is_enabled)
{
    m_color_mode_widget->enableDuplexColorMode(is_enabled);
}

void ThresholdsWidget::enablePopulationColorMode(bool is_enabled)
{
    m_color_mode_widget->enablePopulationColorMode(is_enabled);
}

void ThresholdsWidget::setColorMode(LibOrvidQt::ColorMode new_mode)
{
    m_color_mode_widget->setColorMode(new_mode);
}

LibOrvidQt::ColorMode ThresholdsWidget::getCurrentColorMode()
{
    return m_color_mode_widget->colorMode();
}

void ThresholdsWidget::resizeEvent(QResizeEvent* event)
{
    const int side = static_cast<int>(std::lround(width() / 7.0));
    m_rosace->rescale(QSize(side, side));
    ChannelDependentParameterWidget::resizeEvent(event);
}

void ThresholdsWidget::showEvent(QShowEvent* event)
{
    ChannelDependentParameterWidget::showEvent(event);
    refreshEditors(m_data_set->currentSelection());
}

} // namespace Vostra::Gui
