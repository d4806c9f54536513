#include "screens/header/ScanningParametersWidget.h"

#include "screens/widgets/ColoredBallWidget.h"

#include "liborvid/analysis/ChipType.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Contract.h"

#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Vostra::Gui {

namespace {

constexpr int channelBallSize = 14;
constexpr int contentStretch = 32;
constexpr int gridToLinesSpacing = 30;
constexpr int lineSpacing = 10;

} // namespace

ScanningParametersWidget::ScanningParametersWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : ChannelDependentParameterWidget(parent), m_data_set(data_set)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new QLabel(tr("Scanning Parameters"), this), 0, Qt::AlignCenter | Qt::AlignTop);
    auto* content = new QWidget(this);
    layout->addWidget(content, contentStretch);

    m_grid = new QGridLayout;
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    buildChannelRows();

    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lines->addStretch();
    for (QLabel** label : {&m_focus, &m_scanner, &m_mix, &m_kit, &m_chip_type}) {
        *label = new QLabel(content);
        lines->addSpacing(lineSpacing);
        lines->addWidget(*label);
    }
    lines->addStretch();

    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addLayout(m_grid);
    row->addSpacing(gridToLinesSpacing);
    row->addLayout(lines);
}

bool ScanningParametersWidget::channelConfigurationChanged()
{
    return !m_data_set->experiment().hasSameChannels(m_exposure_labels);
}

void ScanningParametersWidget::clearChannelRows()
{
    LibOrvidGui::clearLayout(m_grid);
    m_exposure_labels.clear();
}

void ScanningParametersWidget::buildChannelRows()
{
    m_grid->addWidget(new QLabel(tr("Exposure times:")), 0, 0, 1, 2);
    for (const auto& channel : m_data_set->experiment().channels()) {
        const int row = LibUtils::narrow<int>(channel.first) + 1;
        m_grid->addWidget(new ColoredBallWidget(QColor(QString::fromStdWString(channel.second.color)), channelBallSize),
                          row, 0);
        auto* exposure = new QLabel;
        m_grid->addWidget(exposure, row, 1);
        m_exposure_labels[channel.first] = exposure;
    }
}

void ScanningParametersWidget::fillValues()
{
    const auto& experiment = m_data_set->experiment();
    const auto& scanning = experiment.scanningParameters();
    m_focus->setText(tr("Focus: ") + QString::number(scanning.zValue, 'g', 6) + QStringLiteral(" mm"));
    if (experiment.chamberCount() > 0) {
        const auto& details = experiment.experimentDetails(LibOrvid::Index(0));
        m_scanner->setText(tr("Scanner: ") + QString::fromStdWString(details.scannerType));
        m_mix->setText(tr("Mix Name: ") + QString::fromStdWString(details.mixName));
        m_kit->setText(tr("Kit Name: ") + QString::fromStdWString(details.kitName));
        m_chip_type->setText(tr("Chip Type: ")
                             + QString::fromStdWString(LibOrvid::Analysis::chipTypeToString(details.chipType)));
    }
    for (const auto& exposure : scanning.exposureTimes) {
        const auto label = m_exposure_labels.find(exposure.first);
        if (label != m_exposure_labels.end()) {
            label->second->setText(QString::number(exposure.second) + QStringLiteral(" ms"));
        }
    }
}

} // namespace Vostra::Gui
