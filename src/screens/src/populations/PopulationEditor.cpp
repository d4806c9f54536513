#include "screens/populations/PopulationEditor.h"

#include "editing/EditingSupport.h"
#include "screens/populations/PopulationAttributesPopup.h"
#include "screens/populations/PopulationTexts.h"
#include "screens/populations/ZoneSelector.h"

#include "experimentmvc/ColorEditor.h"
#include "gui/helpers/WidgetStyling.h"
#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidgui/widgets/CollapsableGroupBox.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

#include <gsl/narrow>

namespace Vostra::Gui::Populations {

namespace {

using LibOrvidQt::Population::Index;
using LibOrvidQt::Population::Population;

const QColor newPopulationColor(179, 124, 78, 255);
const QString questionIcon = QStringLiteral(":/images/Global_Help_1.png");

const QString pageStyleSheet = QStringLiteral(
    ".QGroupBox, Vostra--Gui--Populations--ZoneSelector{margin-top: 15px; font-size: 10.5pt; color: #123255;"
    " border: 1px solid #123255; background: #f2f2f2;}"
    ".QGroupBox::title, Vostra--Gui--Populations--ZoneSelector::title{subcontrol-origin: margin;"
    " subcontrol-position: top center; padding: 5px 20px; background: #f2f2f2; border: 1px solid #123255;"
    " border-radius: 14px; color: #123255;}"
    "QListView{border: 1px solid #395A83;}");

QString buttonStyle()
{
    return StyleSheetRegistry::instance().highResolutionStyleSheet(Button);
}

QPushButton* registeredButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    StyleSheetRegistry::instance().applyStyle(QPointer<QWidget>(button), Button);
    return button;
}

QPushButton* highResolutionButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setStyleSheet(buttonStyle());
    return button;
}

// The picture of the specific negatives, as large as fits `bounds` with its proportions.
QPixmap examplePicture(const QSize& bounds)
{
    QImageReader reader(QStringLiteral(":/images/specific_negatives.png"));
    const QSize natural = reader.size();
    if (natural.isValid()) {
        reader.setScaledSize(natural.scaled(bounds, Qt::KeepAspectRatio));
    }
    return QPixmap::fromImage(reader.read());
}

} // namespace

PopulationEditor::PopulationEditor(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : QWidget(parent), m_data_set(data_set)
{
    setStyleSheet(pageStyleSheet);
    auto* layout = createHBoxLayout(40, 40, this);
    m_zone_selector = new ZoneSelector(m_data_set, this);
    layout->addWidget(m_zone_selector, 3);
    auto* column = createVBoxLayout(0, 0, nullptr);
    column->addStretch(1);
    column->addWidget(createPopulationsBox(), 6);
    column->addStretch(1);
    layout->addLayout(column, 1);

    connect(m_zone_selector, &ZoneSelector::zoneCheckedChanged, this, &PopulationEditor::onZoneCheckedChanged);
    connect(m_color_editor, &OrvidGui::Vexor::ColorEditor::colorChanged, this,
            [this](QColor colour) { m_edited.color = colour; });
    connect(m_name_field, &QLineEdit::textEdited, this, [this](const QString& name) { m_edited.name = name; });
    connect(m_population_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { onCurrentPopulationChanged(current); });
    followPopulationRows();
    connect(m_add, &QPushButton::clicked, this, &PopulationEditor::onAddPopulationClicked);
    connect(m_remove, &QPushButton::clicked, this, &PopulationEditor::onRemovePopulationClicked);
    connect(m_edit, &QPushButton::clicked, this, &PopulationEditor::onEditClicked);

    const bool editable = mayEdit();
    for (auto* button : {m_add, m_remove, m_edit}) {
        button->setEnabled(editable);
    }
    updateEditButton();
    updateAddRemoveButtons();
}

QWidget* PopulationEditor::createPopulationsBox()
{
    auto* box = new QGroupBox(tr("Populations"), this);
    m_box_grid = new QGridLayout(box);
    m_box_grid->setContentsMargins(20, 20, 20, 20);
    m_box_grid->setSpacing(10);

    auto* buttons = createHBoxLayout(20, 10, nullptr);
    m_add = registeredButton(tr("Add Population"), box);
    m_remove = registeredButton(tr("Remove Population"), box);
    buttons->addWidget(m_add, 3);
    buttons->addStretch(1);
    buttons->addWidget(m_remove, 3);
    m_box_grid->addLayout(buttons, 0, 0);

    m_population_table = Editing::createPopulationList(m_data_set, box);
    // The selection mark of the other views has no meaning here.
    m_population_table->setColumnHidden(2, true);
    m_population_table->horizontalHeader()->setStretchLastSection(true);
    m_box_grid->addWidget(m_population_table, 1, 0);
    m_box_grid->addWidget(createEditArea(), 2, 0);
    showState(false);
    return box;
}

QWidget* PopulationEditor::createEditArea()
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("population_edit_area"));
    area->setStyleSheet(QStringLiteral("#population_edit_area{background: #f2f2f2;}"));
    auto* row = new QHBoxLayout(area);
    m_edit_area = new QStackedLayout;
    row->addLayout(m_edit_area, 5);

    auto* browsing = new QWidget(area);
    browsing->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* browsingRow = new QHBoxLayout(browsing);
    m_edit = highResolutionButton(tr("EDIT"), QStringLiteral("edit_population_button"), browsing);
    browsingRow->addStretch(1);
    browsingRow->addWidget(m_edit);
    browsingRow->addStretch(1);
    m_edit_area->addWidget(browsing);
    m_edit_area->addWidget(createEditionPanel());
    m_edit_area->setCurrentIndex(0);
    return area;
}

QWidget* PopulationEditor::createEditionPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("population_edition_panel"));
    panel->setStyleSheet(QStringLiteral(".QWidget{background: transparent; border: 1px solid #e6e6e6;}"));
    auto* layout = new QVBoxLayout(panel);

    auto* buttons = new QHBoxLayout;
    auto* apply = highResolutionButton(tr("APPLY"), QStringLiteral("apply_population_button"), panel);
    apply->setStyleSheet(apply->styleSheet() + QStringLiteral("QPushButton{background: #395A83; color: white;}"
                                                              "QPushButton:disabled{color: gray;}"));
    auto* cancel = highResolutionButton(tr("CANCEL"), QStringLiteral("cancel_population_button"), panel);
    buttons->addStretch(1);
    buttons->addWidget(apply, 2);
    buttons->addStretch(1);
    buttons->addWidget(cancel, 2);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);

    auto* fields = new QGridLayout;
    m_color_editor = new OrvidGui::Vexor::ColorEditor(panel);
    m_name_field = new QLineEdit(panel);
    m_name_field->setObjectName(QStringLiteral("population_name_field"));
    m_name_field->setStyleSheet(
        QStringLiteral("QLineEdit{background: white; border: 1px solid #395A83; min-height: 25px;}"));
    fields->addWidget(createCentredLabel(tr("Color"), panel), 1, 0);
    fields->addWidget(createCentredLabel(tr("Name"), panel), 1, 1);
    fields->addWidget(m_color_editor, 2, 0);
    fields->addWidget(m_name_field, 2, 1);
    layout->addLayout(fields);
    layout->addStretch(2);
    layout->addWidget(createNegativesSection());

    connect(apply, &QPushButton::clicked, this, &PopulationEditor::onApplyClicked);
    connect(cancel, &QPushButton::clicked, this, &PopulationEditor::onCancelClicked);
    return panel;
}

QWidget* PopulationEditor::createNegativesSection()
{
    auto* content = new QVBoxLayout;
    content->setSpacing(8);

    auto* example = new QPushButton(tr("What is that?"), this);
    example->setObjectName(QStringLiteral("specific_negatives_example_button"));
    example->setFlat(true);
    example->setIcon(QIcon(QStringLiteral(":/images/help.png")));
    example->setIconSize(QSize(25, 25));
    example->setStyleSheet(QStringLiteral("QPushButton{color: #123255; font-size: 11pt; border: none;}"
                                          "QPushButton:hover{font-weight: bold; font-size: 10pt;}"));
    auto* exampleRow = new QHBoxLayout;
    exampleRow->addStretch(1);
    exampleRow->addWidget(example, 2);
    exampleRow->addStretch(1);
    content->addLayout(exampleRow);

    auto* grid = new QGridLayout;
    grid->setSpacing(5);
    auto* editNegatives = registeredButton(tr("Edit Negatives"), this);
    auto* restoreDefault = registeredButton(tr("Restore Default"), this);
    grid->addWidget(editNegatives, 0, 0);
    grid->addWidget(restoreDefault, 0, 1);
    auto* explanation =
        new QLabel(tr("By default, negative droplets are those not belonging to the positive population. Otherwise, a "
                      "specific combination of zones can be selected to define the negative droplets."),
                   this);
    explanation->setAlignment(Qt::AlignCenter);
    explanation->setWordWrap(true);
    explanation->setStyleSheet(QStringLiteral("color: #123255;"));
    grid->addWidget(explanation, 1, 0, 1, 2);
    content->addLayout(grid);

    auto* section = new LibOrvidGui::CollapsableGroupBox(tr("Need to define specific negative droplets?"), content, this);
    section->setObjectName(QStringLiteral("specific_negatives_section"));
    section->setCollapsed(true);

    connect(example, &QPushButton::clicked, this, &PopulationEditor::onExampleClicked);
    connect(editNegatives, &QPushButton::clicked, this, &PopulationEditor::onEditNegativesClicked);
    connect(restoreDefault, &QPushButton::clicked, this, &PopulationEditor::onRestoreDefaultClicked);
    return section;
}

void PopulationEditor::followPopulationRows()
{
    auto* populations = m_data_set->populationModel();
    connect(populations, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                if (m_editing && m_current_index >= first && m_current_index <= last) {
                    leaveEdition();
                }
            });
    connect(populations, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (m_editing) {
            leaveEdition();
        }
    });
    for (auto change : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted}) {
        connect(populations, change, this, &PopulationEditor::followCurrentRow);
    }
    connect(populations, &QAbstractItemModel::modelReset, this, &PopulationEditor::followCurrentRow);
}

void PopulationEditor::followCurrentRow()
{
    const QModelIndex current = m_population_table->selectionModel()->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    if (m_editing) {
        // The edited population moved with the rows around it.
        m_current_index = row;
    } else if (row != m_current_index) {
        onCurrentPopulationChanged(current);
        return;
    }
    updateEditButton();
    updateAddRemoveButtons();
}

void PopulationEditor::setEditionEnabled(bool enabled)
{
    m_edition_enabled = enabled;
    for (auto* button : {m_add, m_remove, m_edit}) {
        button->setEnabled(enabled);
    }
    updateEditButton();
    updateAddRemoveButtons();
}

void PopulationEditor::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    m_chambers = indexes;
    m_zone_selector->onChamberSelectionChanged(std::move(indexes));
}

void PopulationEditor::updateAxis(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_axes = parameters;
    m_zone_selector->onAxisUpdated(std::move(parameters));
}

void PopulationEditor::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_channels = parameters;
    m_zone_selector->processNewChannelConfiguration(std::move(parameters));
}

bool PopulationEditor::mayEdit() const
{
    return Editing::mayEdit(*m_data_set, m_edition_enabled);
}

bool PopulationEditor::hasCurrentPopulation() const
{
    return m_current_index >= 0 && static_cast<std::size_t>(m_current_index) < m_data_set->populationCount();
}

Index PopulationEditor::currentPopulation() const
{
    return Index(gsl::narrow<std::size_t>(m_current_index));
}

void PopulationEditor::showStoredPopulation()
{
    const Population& stored = m_data_set->population(currentPopulation());
    m_zone_selector->selectZones(stored.zones);
    m_zone_selector->setNegativeZonesVisible(stored.m_has_specific_negative_zones, stored.negative_zones);
}

void PopulationEditor::showState(bool editing)
{
    m_edit_area->setCurrentIndex(editing ? 1 : 0);
    m_box_grid->setRowStretch(0, 0);
    m_box_grid->setRowStretch(1, editing ? 1 : 3);
    m_box_grid->setRowStretch(2, editing ? 2 : 1);
    m_population_table->setSelectionMode(editing ? QAbstractItemView::NoSelection
                                                 : QAbstractItemView::SingleSelection);
}

void PopulationEditor::updateAddRemoveButtons()
{
    const bool available = mayEdit() && !m_editing;
    m_add->setEnabled(available);
    m_remove->setEnabled(available && hasCurrentPopulation());
}

void PopulationEditor::updateEditButton()
{
    m_edit->setEnabled(mayEdit() && hasCurrentPopulation());
}

void PopulationEditor::onCurrentPopulationChanged(const QModelIndex& current)
{
    if (m_editing) {
        return;
    }
    m_current_index = current.isValid() ? current.row() : -1;
    if (hasCurrentPopulation()) {
        showStoredPopulation();
        m_edited = m_data_set->population(currentPopulation());
    }
    updateEditButton();
    updateAddRemoveButtons();
}

void PopulationEditor::onZoneCheckedChanged(const LibOrvid::ZoneContainer_t& positives,
                                            const LibOrvid::ZoneContainer_t& negatives)
{
    if (!m_population_table->selectionModel()->hasSelection()) {
        return;
    }
    m_edited.zones = positives;
    m_edited.negative_zones = negatives;
    m_zone_selector->selectZones(m_edited.zones);
}

void PopulationEditor::onAddPopulationClicked()
{
    if (!mayEdit() || m_editing || !Editing::checkExperimentLoaded(*m_data_set, this)) {
        return;
    }
    PopulationAttributesPopup popup(&m_data_set->experiment().populations(), this);
    popup.setPopulation(tr("New Population"), newPopulationColor, boost::none);
    if (popup.exec() != QDialog::Accepted) {
        return;
    }
    const QString name = popup.populationName();
    const auto zones = m_zone_selector->selectedZones();
    if (!Editing::addAuditTrailEntry(*m_data_set, populationCreatedText(name, zones), this)) {
        return;
    }
    Editing::showFailure(this, Editing::failureOf([&] {
        const Index added =
            m_data_set->addPopulation(Population(LibOrvid::ZoneContainer_t(zones), name, popup.populationColor()));
        m_population_table->selectRow(gsl::narrow<int>(added.position));
    }));
    updateAddRemoveButtons();
}

void PopulationEditor::onRemovePopulationClicked()
{
    if (!mayEdit() || m_editing || !Editing::checkExperimentLoaded(*m_data_set, this)) {
        return;
    }
    const int answer = LibOrvidGui::askQuestion(this, tr("Are you sure you want to remove this population?"), false,
                                                QStringLiteral("Yes"), QStringLiteral("No"), QString(),
                                                QPixmap(questionIcon));
    if (answer != QMessageBox::Yes) {
        return;
    }
    for (const auto& row : m_population_table->selectionModel()->selectedRows()) {
        const Index removed(gsl::narrow<std::size_t>(row.row()));
        if (removed.position >= m_data_set->populationCount()) {
            continue;
        }
        const std::wstring entry = L"Population removed: " + m_data_set->population(removed).name.toStdWString();
        if (!Editing::addAuditTrailEntry(*m_data_set, entry, this)) {
            return;
        }
        Editing::showFailure(this, Editing::failureOf([&] { m_data_set->removePopulation(removed); }));
        break;
    }
    // The row that became current is the one shown (followCurrentRow): select it, so that
    // Remove and EDIT act on what the table highlights.
    const auto current = m_population_table->selectionModel()->currentIndex();
    if (current.isValid()) {
        m_population_table->selectRow(current.row());
    }
    updateEditButton();
    updateAddRemoveButtons();
}

void PopulationEditor::onEditClicked()
{
    if (!mayEdit() || m_editing || !Editing::checkExperimentLoaded(*m_data_set, this)) {
        return;
    }
    if (m_current_index < 0 || m_current_index >= m_population_table->model()->rowCount() ||
        !hasCurrentPopulation()) {
        return;
    }
    auto* model = m_population_table->model();
    const QColor colour =
        model->index(m_current_index, 0).data(LibOrvidQt::PopulationModel::ColorRole).value<QColor>();
    const QString name = model->index(m_current_index, 1).data(Qt::DisplayRole).toString();
    if (!Editing::addAuditTrailEntry(*m_data_set, L"Edition started for population: " + name.toStdWString(), this)) {
        return;
    }
    m_zone_selector->setEditionMode(true);
    m_editing = true;
    m_edited = m_data_set->population(currentPopulation());
    m_color_editor->setColor(colour);
    m_name_field->setText(name);
    showState(true);
    updateAddRemoveButtons();
}

bool PopulationEditor::isNameFree(const QString& name) const
{
    for (std::size_t i = 0; i < m_data_set->populationCount(); ++i) {
        if (static_cast<int>(i) != m_current_index && m_data_set->population(Index(i)).name == name) {
            return false;
        }
    }
    return true;
}

void PopulationEditor::onApplyClicked()
{
    if (!m_editing || !hasCurrentPopulation()) {
        return;
    }
    if (!isNameFree(m_edited.name)) {
        LibOrvidGui::showErrorMessage(this, PopulationAttributesPopup::tr("This population name already exists."),
                                      QString());
        return;
    }
    if (m_edited.m_has_specific_negative_zones && m_edited.negative_zones.empty()) {
        const int answer = LibOrvidGui::askQuestion(this, tr("Are you sure not to define any negative droplet ?"), false,
                                                    QStringLiteral("Yes"), QStringLiteral("No"), QString(),
                                                    QPixmap(questionIcon));
        if (answer == QMessageBox::No) {
            return;
        }
    }
    const Population edited = m_edited;
    std::wstring entry = L"Applying edition for population: " + edited.name.toStdWString() + L"\n- Color: " +
                         edited.color.name().toStdWString() + L"\n- Positive zones: " + zoneListText(edited.zones);
    entry += edited.m_has_specific_negative_zones ? L"\n- Negative zones: " + zoneListText(edited.negative_zones)
                                                  : std::wstring(L"\n- No negative zone defined");
    if (!Editing::addAuditTrailEntry(*m_data_set, entry, this)) {
        return;
    }
    m_zone_selector->setEditionMode(false);
    m_editing = false;
    const auto failure = Editing::failureOf([&] { m_data_set->replacePopulation(currentPopulation(), edited); });
    showState(false);
    showStoredPopulation();
    m_edited = m_data_set->population(currentPopulation());
    updateEditButton();
    updateAddRemoveButtons();
    Editing::showFailure(this, failure);
}

void PopulationEditor::leaveEdition()
{
    m_zone_selector->setEditionMode(false);
    m_zone_selector->setNegativeZonesEditionEnabled(false);
    m_editing = false;
    showState(false);
}

void PopulationEditor::onCancelClicked()
{
    if (!m_editing) {
        return;
    }
    leaveEdition();
    if (hasCurrentPopulation()) {
        showStoredPopulation();
        m_edited = m_data_set->population(currentPopulation());
    }
    updateEditButton();
    updateAddRemoveButtons();
}

void PopulationEditor::onEditNegativesClicked()
{
    if (!m_editing || !hasCurrentPopulation()) {
        return;
    }
    m_edited.m_has_specific_negative_zones = true;
    m_edited.negative_zones.clear();
    m_zone_selector->setNegativeZonesEditionEnabled(true);
    const Population& stored = m_data_set->population(currentPopulation());
    m_zone_selector->setNegativeZonesVisible(
        true, stored.m_has_specific_negative_zones ? stored.negative_zones : LibOrvid::ZoneContainer_t());
}

void PopulationEditor::onRestoreDefaultClicked()
{
    if (!m_editing) {
        return;
    }
    m_edited.negative_zones.clear();
    m_edited.m_has_specific_negative_zones = false;
    m_zone_selector->setNegativeZonesVisible(true, {});
}

void PopulationEditor::onExampleClicked()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* picture = new QLabel(content);
    picture->setObjectName(QStringLiteral("specific_negatives_example"));
    picture->setPixmap(examplePicture(QSize(1060, 620)));
    picture->setAlignment(Qt::AlignCenter);
    layout->addStretch(1);
    layout->addWidget(picture);
    layout->addStretch(1);
    LibOrvidGui::PopUpWidget popup(this, content, QSize(1100, 700), nullptr, true, true, true,
                                   QStringLiteral("PopUpWidget"), LibOrvidGui::backgroundRect());
    popup.setDismissible(true);
    popup.exec();
}

void PopulationEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_population_table->selectionModel()->hasSelection() && hasCurrentPopulation()) {
        // While editing, the working copy's zones: the stored ones would replace the edits.
        m_zone_selector->selectZones(m_editing ? m_edited.zones : m_data_set->population(currentPopulation()).zones);
    } else {
        m_zone_selector->selectZones({});
    }
    updateEditButton();
    updateAddRemoveButtons();
}

} // namespace Vostra::Gui::Populations
