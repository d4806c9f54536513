/*
 * Lets the user set one threshold per channel, by typing it or by dragging the line in the
 * channel's plot. The constructor builds a box with plot and field for each channel and lays them
 * out around the compute button. Once the controls are chosen, setChamberSelection() and then
 * computeThresholds() are called from outside. Fields and plots meet in the shared input's
 * thresholds map: a change in one is written there first and then shown in the other.
 */
#include "screens/compensation/CompensationThresholdSelectionWidget.h"

#include "gui/helpers/WidgetStyling.h"
#include "liborvidgui/style/Palette.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/pipeline/AutomaticThresholds.h"
#include "liborvidqt/pipeline/MultiChamberDropletIterator.h"
#include "libutils/Range.h"
#include "libutils/Rounding.h"
#include "visualization/dotplots/ManualDotplot1d.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace Vostra::Gui {

namespace {

using Visualization::Dotplots::ManualDotplot1d;

struct GridCell {
    int row;
    int column;
    int rowSpan = 1;
    int columnSpan = 1;
};

// Three to six channels as the screen was drawn for them; fewer keep the three-channel
// places, more go four to a row, so that every channel has its plot and field.
GridCell channelBoxCell(std::size_t channelCount, std::size_t position)
{
    const int p = static_cast<int>(position);
    switch (channelCount) {
    case 4:
    case 5:
        // With five channels, positions 3 and 4 land at row 1, columns 0 and 1, which leaves
        // columns 2 and 3 to the button.
        return p < 3 ? GridCell{0, p} : GridCell{1, p - 3};
    case 6:
        return p < 4 ? GridCell{0, p} : GridCell{1, p - 4};
    default:
        if (channelCount > 6) {
            // Position 8 of nine goes to row 2, column 0.
            return GridCell{p / 4, p % 4};
        }
        // Two on top and the rest below: the third channel lands at row 1, column 0, beside the
        // button.
        return p < 2 ? GridCell{0, p} : GridCell{1, p - 2};
    }
}

// Puts the button in the space channelBoxCell() leaves, so the two must change together. Above six
// channels it fills the rest of the last row: nine give row 2, column 1, span 3. A multiple of
// four leaves no rest, so eight give the button a row of its own, row 2, across four columns.
GridCell computeButtonCell(std::size_t channelCount)
{
    if (channelCount >= 4 && channelCount <= 6) {
        return GridCell{1, 2, 1, 2};
    }
    if (channelCount > 6) {
        const int n = static_cast<int>(channelCount);
        return n % 4 == 0 ? GridCell{n / 4, 0, 1, 4} : GridCell{n / 4, n % 4, 1, 4 - n % 4};
    }
    return GridCell{1, 1};
}

} // namespace

CompensationThresholdSelectionWidget::CompensationThresholdSelectionWidget(
    LibOrvidQt::Data::ExperimentDataSet* data_set, LibOrvidQt::CompensationComputationInput* input, QWidget* parent)
    : QWidget(parent), m_data_set(data_set), m_input(input)
{
    m_compute = new QPushButton(tr("Compute compensation"));
    m_compute->setStyleSheet(
        QStringLiteral("QPushButton { font: 16px; padding-left: 20px; padding-right: 20px; padding-bottom: 10px; "
                       "padding-top: 10px; border: 1px solid ") +
        LibOrvidGui::themeColor +
        QStringLiteral(";background-color: white ;margin: 20px; max-width: 200;}QPushButton:hover { "
                       "background-color: ") +
        LibOrvidGui::themeColor + QStringLiteral("; }"));
    connect(m_compute, &QPushButton::clicked, this, &CompensationThresholdSelectionWidget::done);

    m_grid = new QGridLayout;
    const auto count = m_input->channels.size();
    // Boxes are created in the order of the input's channels, so m_plots[i] belongs to
    // channels[i]; setChamberSelection() relies on it.
    for (std::size_t position = 0; position < count; ++position) {
        const auto cell = channelBoxCell(count, position);
        m_grid->addWidget(createChannelBox(m_input->channels[position]), cell.row, cell.column);
    }
    const auto button = computeButtonCell(count);
    m_grid->addWidget(m_compute, button.row, button.column, button.rowSpan, button.columnSpan, Qt::AlignCenter);
    setLayout(m_grid);
    setChamberSelection();
}

// Returns null for a channel without a field.
QLineEdit* CompensationThresholdSelectionWidget::thresholdField(std::size_t channel) const
{
    const auto found = m_fields.find(channel);
    return found == m_fields.end() ? nullptr : found->second;
}

QWidget* CompensationThresholdSelectionWidget::createChannelBox(std::size_t channel)
{
    auto* box = new QGroupBox(m_data_set->channelName(channel));
    box->setStyleSheet(QStringLiteral("QGroupBox{font: 12pt;margin: 8px 4px 4px 4px}QGroupBox::title{ "
                                      "subcontrol-origin: margin; subcontrol-position: top center;margin: 0px 10px "
                                      "0px 10px; color:") +
                       LibOrvidGui::darkThemeColor + QStringLiteral(";} "));
    auto* layout = new QVBoxLayout(box);

    auto* plot = new ManualDotplot1d(m_data_set, channel, nullptr);
    QFont axisFont = plot->axisFont(QwtPlot::xBottom);
    axisFont.setPointSize(10);
    axisFont.setWeight(75);
    plot->setAxisFont(QwtPlot::xBottom, axisFont);
    // Four plots to a row leave room for a few droplet-index labels only.
    if (m_input->channels.size() > 3) {
        plot->setAxisMaxMajor(QwtPlot::xBottom, 3);
    }
    plot->setDisplayMode(3);
    layout->addWidget(plot);
    plot->setThresholdFromMap(m_input->thresholds, true);
    m_plots.append(plot);
    plot->updateAxis(m_data_set->axisParameters());

    auto* row = new QHBoxLayout;
    row->addStretch(0);
    auto* label = new QLabel(tr("Threshold:"));
    label->setStyleSheet(QStringLiteral("QLabel{font: 12pt;color: ") + LibOrvidGui::darkThemeColor +
                         QStringLiteral(";}"));
    row->addWidget(label);
    auto* field = createThresholdLineEdit();
    field->setText(QString::number(m_input->thresholds.at(channel)));
    row->addWidget(field);
    row->addStretch(0);
    layout->addLayout(row);
    m_fields[channel] = field;

    // textEdited comes from the user's typing and not from setText(), so values written in code do
    // not come back through this slot.
    connect(field, &QLineEdit::textEdited, this, [this, channel] { onThresholdChangedInLineEdits(channel); });
    connect(plot, &ManualDotplot1d::thresholdMoved, this, [this, channel](double value) {
        // The line may be dragged below the axis; a threshold is never negative.
        if (!std::isfinite(value)) {
            return;
        }
        // A line dragged to -12.5 gives 0.
        onThresholdChangedInPlots(channel, LibUtils::roundToSize(std::max(value, 0.0)));
    });
    return box;
}

// Brings the plots in line with the chosen controls. It runs at the end of the constructor and
// again after the chamber page is validated. A channel without an entry in controlChambers keeps
// its plot's chambers; one listed as without control has its plot and field locked, so its
// threshold cannot be changed by hand.
void CompensationThresholdSelectionWidget::setChamberSelection()
{
    for (const int position : LibUtils::Range<int>(0, m_plots.size())) {
        auto* plot = m_plots[position];
        const auto channel = m_input->channels[static_cast<std::size_t>(position)];
        const auto controls = m_input->controlChambers.find(channel);
        if (controls != m_input->controlChambers.end()) {
            plot->onChamberSelectionChanged(QList<LibOrvid::Index>(controls->second.begin(), controls->second.end()));
        }
        const auto& without = m_input->channelsWithoutControl;
        if (std::find(without.begin(), without.end(), channel) != without.end()) {
            plot->setEnabled(false);
            m_fields.at(channel)->setReadOnly(true);
            m_fields.at(channel)->setEnabled(false);
        }
    }
}

void CompensationThresholdSelectionWidget::computeThresholds()
{
    for (const auto channel : m_input->channels) {
        const auto controls = m_input->controlChambers.find(channel);
        // A channel without control chambers gets 0, since there are no chambers to compute from.
        m_input->thresholds[channel] =
            controls == m_input->controlChambers.end() || controls->second.empty()
                ? 0
                : LibOrvidQt::computeAutomaticThreshold(m_data_set->pipelines(), channel,
                                                        LibOrvidQt::Data::chamberNumbers(controls->second));
    }
    for (const auto& [channel, threshold] : m_input->thresholds) {
        // A channel in the map that has no field is skipped.
        if (auto* field = thresholdField(channel)) {
            field->setText(QString::number(threshold));
        }
    }
    showThresholdsInPlots(true);
}

// Reads the text back into the input and moves the line. The field itself is not rewritten, which
// would disturb the cursor while the user types.
void CompensationThresholdSelectionWidget::onThresholdChangedInLineEdits(std::size_t channel_index)
{
    // The field takes digits only; an empty one counts as 0.
    m_input->thresholds[channel_index] = m_fields.at(channel_index)->text().toULongLong();
    showThresholdsInPlots(false);
}

void CompensationThresholdSelectionWidget::onThresholdChangedInPlots(std::size_t channel_index,
                                                                     LibOrvid::Fluorescence_t value)
{
    m_input->thresholds[channel_index] = value;
    // The line has already moved in the plot, so just the field needs updating; setText() does not
    // emit textEdited, which ends the round here.
    m_fields.at(channel_index)->setText(QString::number(value));
}

void CompensationThresholdSelectionWidget::showThresholdsInPlots(bool asReference)
{
    for (auto* plot : m_plots) {
        plot->setThresholdFromMap(m_input->thresholds, asReference);
    }
}

} // namespace Vostra::Gui
