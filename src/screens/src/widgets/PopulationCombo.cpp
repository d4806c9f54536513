/*
 * Lets the user pick one of the data set's populations from a combo box, with a disc beside it in
 * that population's colour. The combo's index equals the population's position in the data set,
 * and -1 means no choice. User picks, setPopulationSelection and refill all go through the index
 * change, where onIndexChanged recolours the disc and emits populationSelectionChanged.
 */
#include "screens/widgets/PopulationCombo.h"

#include "screens/widgets/ColoredBallWidget.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QComboBox>
#include <QHBoxLayout>

#include <gsl/narrow>

namespace Vostra::Gui {

namespace {

// The colour of the disc while no population is chosen.
const QColor noPopulationColor(QStringLiteral("#4B4F5D"));

const QString comboStyleSheet = QStringLiteral(
    "QComboBox{border: none; background-color: white; height: 1.6em;}"
    "QComboBox:hover{background-color: #e6e6e6; border: 1px solid #395A83;}"
    "QComboBox::drop-down:button, QComboBox::drop-down{border: none; background-color: white;}"
    "QComboBox::drop-down:hover{background-color: #e6e6e6;}"
    "QComboBox QAbstractItemView{border: 1px solid #395A83; outline: 1px solid #395A83; background-color: white;"
    " color: black; selection-background-color: #f2f2f2; selection-color: #123255;}"
    "QComboBox::down-arrow{image: url(:/images/arrow_down.png); border: none; background-color: white; width: 8px;}"
    "QComboBox::down-arrow:hover{background-color: #e6e6e6; width: 10px;}");

} // namespace

PopulationCombo::PopulationCombo(LibOrvidQt::Data::ExperimentDataSet* data_set, int select_first, QWidget* parent)
    : QWidget(parent), m_data_set(data_set), m_select_first(select_first),
      m_ball(new ColoredBallWidget(QColor(120, 120, 120, 255), 20, this)), m_combo(new QComboBox(this))
{
    setObjectName(QStringLiteral("PopulationCombo"));
    m_ball->setStyleSheet(QStringLiteral("padding: 5;"));
    // The outer widget grows to 30, while the ball inside keeps its fixed size of 20.
    m_ball->setFixedSize(30, 30);
    m_combo->setFocusPolicy(Qt::NoFocus);
    m_combo->setStyleSheet(comboStyleSheet);
    m_combo->setCurrentIndex(-1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_ball);
    layout->addWidget(m_combo);

    // Connected before the first refill so that it can set the disc's colour. With no populations
    // the index stays at -1, no change is signalled and the disc keeps its initial grey.
    connect(m_combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &PopulationCombo::onIndexChanged);
    connect(m_data_set, &LibOrvidQt::Data::ExperimentDataSet::populationsChanged, this, &PopulationCombo::refill);
    refill();
}

QColor PopulationCombo::ballColor() const
{
    return m_ball->color();
}

// An empty optional clears the choice. gsl::narrow throws if the position does not fit an int.
void PopulationCombo::setPopulationSelection(boost::optional<LibOrvidQt::Population::Index> population_index)
{
    m_combo->setCurrentIndex(population_index ? gsl::narrow<int>(population_index->position) : -1);
}

// Rebuilds the list without keeping the earlier choice. The index can change several times on the
// way, and listeners hear of each change.
void PopulationCombo::refill()
{
    QStringList names;
    for (std::size_t i = 0; i < m_data_set->populationCount(); ++i) {
        names << m_data_set->population(LibOrvidQt::Population::Index(i)).name;
    }
    m_combo->clear();
    m_combo->insertItems(0, names);
    // QComboBox selects the first entry by itself when an empty box is filled, so -1 has to be set
    // explicitly if no preselection is wanted.
    m_combo->setCurrentIndex(m_select_first != 0 && !names.isEmpty() ? 0 : -1);
}

void PopulationCombo::onIndexChanged(int index)
{
    // The upper bound keeps the lookup within the data set: with 3 populations, index 3 counts as
    // no choice, just like -1.
    if (index >= 0 && static_cast<std::size_t>(index) < m_data_set->populationCount()) {
        const LibOrvidQt::Population::Index population(static_cast<std::size_t>(index));
        m_ball->changeColor(m_data_set->population(population).color);
        emit populationSelectionChanged(population);
        return;
    }
    m_ball->changeColor(noPopulationColor);
    emit populationSelectionChanged(boost::none);
}

} // namespace Vostra::Gui
