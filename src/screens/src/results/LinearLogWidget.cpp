/*
 * Builds a settings table with one row per channel: a coloured ball, a population list and a pair
 * of linear and log check boxes. A change in a row is announced with the zero-based row number
 * through populationSelectionChanged or scaleChanged. The public setters work by changing the same
 * widgets, so they cause the same signals as a user's click. The population lists are rebuilt
 * whenever the data set reports populationsChanged.
 */
#include "screens/results/LinearLogWidget.h"

#include "screens/widgets/ColoredBallWidget.h"

#include "gui/constants/ScreenConstants.h"
#include "gui/helpers/WidgetStyling.h"
#include "liborvidqt/data/Channels.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <limits>

namespace Vostra::Gui {

namespace {

const QString populationBoxStyleSheet = QStringLiteral(
    "QComboBox{border: none; background-color:white; height:1.6em; min-width: 90px;}"
    "QComboBox:hover{background-color:#e6e6e6; border: 1px solid #395A83; }"
    "QComboBox::drop-down:button{border: none;background-color:white;}"
    "QComboBox::drop-down{border: none;background-color:white;}"
    "QComboBox::drop-down:hover{border: none;background-color:#e6e6e6;}"
    "QComboBox QAbstractItemView {border: 1px solid #395A83;background-color: white; color: black; "
    "selection-background-color: #f2f2f2 ; selection-color: #123255;}"
    "QComboBox QAbstractItemView { outline: 1px solid #395A83;}"
    "QComboBox::down-arrow{image:url(:/images/arrow_down.png); border: none;background-color:white;width:8px}"
    "QComboBox::down-arrow:hover{image:url(:/images/arrow_down.png); border: none;background-color:#e6e6e6;"
    "width:10px}");

QColor channelDisplayColor(std::size_t channel)
{
    return QColor(QString::fromStdWString(LibOrvidQt::channelColorIds().at(channel)));
}

} // namespace

LinearLogWidget::LinearLogWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : QWidget(parent), m_data_set(data_set)
{
    connect(m_data_set, &LibOrvidQt::Data::ExperimentDataSet::populationsChanged, this,
            &LinearLogWidget::refillPopulations);
    setToolTip(tr("Select log or linear scale for your graph axis"));

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* group = new QGroupBox(tr("Settings"), this);
    group->setAlignment(Qt::AlignHCenter);
    outer->addWidget(group);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(0);
    grid->addWidget(createCentredLabel(tr("Population"), group), 0, 1);
    grid->addWidget(createCentredLabel(tr("Linear Scale"), group), 0, 2);
    grid->addWidget(createCentredLabel(tr("Log Scale"), group), 0, 3);

    for (std::size_t i = 0; i < boxCount; ++i) {
        const int row = static_cast<int>(i) + 1;
        // The channel colour lasts until the row first selects a population, whose colour then
        // replaces it.
        m_balls[i] = new ColoredBallWidget(channelDisplayColor(i), 20, group);
        m_balls[i]->setStyleSheet(QStringLiteral("padding: 5;"));
        m_balls[i]->setFixedSize(30, 30);
        grid->addWidget(m_balls[i], row, 0);

        m_population_boxes[i] = new QComboBox(group);
        m_population_boxes[i]->setFocusPolicy(Qt::NoFocus);
        m_population_boxes[i]->setStyleSheet(populationBoxStyleSheet);
        // Connected before the lists are filled, so the first selection already colours the ball.
        // The signals sent while the constructor runs reach no outside listener, since nobody can
        // have connected yet.
        connect(m_population_boxes[i], qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, i](int index) { onPopulationIndexChanged(i, index); });
        grid->addWidget(m_population_boxes[i], row, 1);

        m_linear_boxes[i] = new QCheckBox(group);
        m_linear_boxes[i]->setChecked(true);
        m_log_boxes[i] = new QCheckBox(group);
        m_log_boxes[i]->setChecked(false);
        for (auto* box : {m_linear_boxes[i], m_log_boxes[i]}) {
            box->setStyleSheet(linearLogCheckBoxStyleSheet);
        }
        grid->addWidget(m_linear_boxes[i], row, 2, Qt::AlignCenter);
        grid->addWidget(m_log_boxes[i], row, 3, Qt::AlignCenter);
        // Connected after both boxes have their starting state, so setting up the row does not
        // announce a scale change.
        connect(m_linear_boxes[i], &QCheckBox::stateChanged, this, [this, i] { onLinearStateChanged(i); });
        connect(m_log_boxes[i], &QCheckBox::stateChanged, this, [this, i] { onLogStateChanged(i); });
    }
    group->setLayout(grid);

    refillPopulations();
    // Row 0 starts on population 0, row 1 on population 1, and so on. With fewer populations than
    // rows, the index lies past the list and Qt leaves that box without a selection.
    for (std::size_t i = 0; i < boxCount; ++i) {
        m_population_boxes[i]->setCurrentIndex(static_cast<int>(i));
    }
}

// Keeps each row's choice by position, not by name. Clearing and filling a box moves its current
// index, so listeners can see boost::none and population 0 before the remembered choice comes
// back.
void LinearLogWidget::refillPopulations()
{
    QStringList names;
    for (std::size_t i = 0; i < m_data_set->populationCount(); ++i) {
        names << m_data_set->population(LibOrvidQt::Population::Index(i)).name;
    }
    for (auto* box : m_population_boxes) {
        // Must be read before clear(), which resets the index to -1.
        const int remembered = box->currentIndex();
        box->clear();
        box->insertItems(0, names);
        // On the first fill nothing is remembered, and Qt selects the first entry by itself.
        if (remembered >= 0) {
            // A choice past the new end falls back to the last entry: position 2 with two names
            // left gives min(2, 1) = 1. With no names the result is -1, which means no selection.
            box->setCurrentIndex(std::min(remembered, static_cast<int>(names.size()) - 1));
        }
    }
}

// Shows a scale in the row as if the user had chosen it, so scaleChanged is sent when the state
// differs. Rows that do not exist are ignored.
void LinearLogWidget::scaleAutomaticallyChanged(size_t channel_id, bool is_linear)
{
    if (channel_id >= boxCount) {
        return;
    }
    m_linear_boxes[channel_id]->setChecked(is_linear);
    // Changes nothing when the handler of the linear box has already set its partner.
    m_log_boxes[channel_id]->setChecked(!is_linear);
}

void LinearLogWidget::setPopulationSelection(size_t channel_id, LibOrvidQt::Population::Index population_index)
{
    // A position above the int range is refused, because the cast below could turn it into a
    // different, possibly valid, index.
    if (channel_id >= boxCount ||
        population_index.position > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return;
    }
    m_population_boxes[channel_id]->setCurrentIndex(static_cast<int>(population_index.position));
}

void LinearLogWidget::onPopulationIndexChanged(std::size_t box_id, int index)
{
    // Index -1 arrives when a box is cleared or loses its selection. Listeners then get
    // boost::none, and the ball keeps its last colour.
    if (index < 0 || static_cast<std::size_t>(index) >= m_data_set->populationCount()) {
        emit populationSelectionChanged(box_id, boost::none);
        return;
    }
    const LibOrvidQt::Population::Index population(static_cast<std::size_t>(index));
    m_balls[box_id]->changeColor(m_data_set->population(population).color);
    emit populationSelectionChanged(box_id, population);
}

// Keeps the two boxes opposite. Unchecking linear checks log, which runs onLogStateChanged; that
// sets linear to the value it already has, so Qt sends no further stateChanged and the loop ends.
// Both handlers then emit, so one click announces the same scale twice.
void LinearLogWidget::onLinearStateChanged(std::size_t box_id)
{
    const bool is_linear = m_linear_boxes[box_id]->isChecked();
    m_log_boxes[box_id]->setChecked(!is_linear);
    emit scaleChanged(box_id, is_linear);
}

void LinearLogWidget::onLogStateChanged(std::size_t box_id)
{
    // The log box means the reverse of is_linear, so its state is inverted before it is passed on.
    const bool is_linear = !m_log_boxes[box_id]->isChecked();
    m_linear_boxes[box_id]->setChecked(is_linear);
    emit scaleChanged(box_id, is_linear);
}

} // namespace Vostra::Gui
