#include "screens/zoning/PolygonsWidget.h"

#include "ZoningPanelSupport.h"

#include "gui/style/StyleSheetRegistry.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Vostra::Gui {

namespace {

using LibOrvidQt::Data::ExperimentDataSet;

const QString checkBoxSheet = QStringLiteral(
    "QCheckBox::indicator{width: 20px; height: 20px;}"
    "QCheckBox::indicator:unchecked{image: url(:/images/Global_Check_unchecked.png);}"
    "QCheckBox::indicator:unchecked:hover, QCheckBox::indicator:unchecked:pressed"
    "{image: url(:/images/Global_Uncheck_hover.png);}"
    "QCheckBox::indicator:unchecked:disabled{image: url(:/images/Global_Check_unchecked_disable.png);}"
    "QCheckBox::indicator:checked{image: url(:/images/Global_Check.png);}"
    "QCheckBox::indicator:checked:hover, QCheckBox::indicator:checked:pressed"
    "{image: url(:/images/Global_Check_hover.png);}"
    "QCheckBox::indicator:checked:disabled, QCheckBox::indicator:indeterminate:hover"
    "{image: url(:/images/Global_Check_disable.png);}");

} // namespace

PolygonsWidget::PolygonsWidget(ExperimentDataSet* data_set, QWidget* parent)
    : QWidget(parent), m_data_set(data_set), m_remove(addButton(tr("Remove"))), m_apply(addButton(tr("Apply"))),
      m_cancel(addButton(tr("Cancel"))), m_autocreation(new QCheckBox(tr("Auto Population Creation"), this)),
      m_population_list(Editing::createPopulationList(data_set, this))
{
    setObjectName(QStringLiteral("PolygonsWidget"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* edition = new QGroupBox(tr("Polygon Zoning"), this);
    edition->setAlignment(Qt::AlignHCenter);
    auto* populations = new QGroupBox(tr("Populations"), this);
    populations->setAlignment(Qt::AlignHCenter);
    layout->addWidget(edition);
    layout->addWidget(populations);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    grid->addWidget(m_remove, 0, 0);
    grid->addWidget(m_apply, 1, 0);
    grid->addWidget(m_cancel, 2, 0);
    grid->addWidget(m_autocreation, 3, 0);
    auto* centred = new QHBoxLayout(edition);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->setSpacing(0);
    centred->addStretch();
    centred->addLayout(grid);
    centred->addStretch();

    m_apply->setStyleSheet(m_apply->styleSheet() +
                           QStringLiteral("QPushButton{background-color:#395A83;color:white;} "
                                          "QPushButton:disabled{color:gray;}"));
    m_remove->setEnabled(Editing::mayAnalyse(*m_data_set));
    ZoningPanel::offerPendingChanges(*m_data_set, m_edition_enabled, m_apply, m_cancel);
    m_autocreation->setChecked(true);
    m_autocreation->setStyleSheet(checkBoxSheet);
    connect(m_autocreation, &QCheckBox::stateChanged, this,
            [this] { m_population_autocreation = m_autocreation->isChecked(); });

    auto* listColumn = new QVBoxLayout(populations);
    listColumn->setContentsMargins(10, 10, 10, 10);
    listColumn->setSpacing(10);
    listColumn->addSpacing(10);
    listColumn->addSpacing(10);
    listColumn->addWidget(m_population_list);
    listColumn->addSpacing(10);
    auto* populationModel = m_data_set->populationModel();
    connect(m_population_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [populationModel](const QModelIndex& current) {
                if (current.row() >= 0) {
                    populationModel->selectionChangedInSomeView(
                        LibOrvidQt::Population::Index(static_cast<std::size_t>(current.row())));
                }
            });

    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (Editing::mayAnalyse(*m_data_set)) {
            emit removeCurrent();
        }
    });
    connect(m_apply, &QPushButton::clicked, this, &PolygonsWidget::onApplyClicked);
    connect(m_cancel, &QPushButton::clicked, this, &PolygonsWidget::onCancelClicked);
    connect(m_data_set, &ExperimentDataSet::zoningModified, this, &PolygonsWidget::onZoningModified);
}

QPushButton* PolygonsWidget::addButton(const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setStyleSheet(StyleSheetRegistry::instance().highResolutionStyleSheet());
    return button;
}

void PolygonsWidget::setEditionEnabled(bool enabled)
{
    m_edition_enabled = enabled;
    m_remove->setEnabled(Editing::mayEdit(*m_data_set, enabled));
    ZoningPanel::offerPendingChanges(*m_data_set, enabled, m_apply, m_cancel);
}

bool PolygonsWidget::isPopulationAutocreationActivated()
{
    return m_population_autocreation;
}

void PolygonsWidget::onApplyClicked()
{
    if (!ZoningPanel::handlesApplyOrCancel(*m_data_set) || !Editing::checkExperimentLoaded(*m_data_set, this)) {
        return;
    }
    Editing::showFailure(this, Editing::failureOf(
                                       [this] {
                                           m_data_set->addAuditTrailEntry(
                                               L"The user applied the changes on the polygons configuration");
                                           m_data_set->applyTemporaryZoning();
                                       },
                                       tr("Unable to apply the zoning: ")));
}

void PolygonsWidget::onCancelClicked()
{
    ZoningPanel::cancelTemporaryZoning(*m_data_set, this);
}

void PolygonsWidget::onZoningModified()
{
    ZoningPanel::offerPendingChanges(*m_data_set, m_edition_enabled, m_apply, m_cancel);
}

} // namespace Vostra::Gui
