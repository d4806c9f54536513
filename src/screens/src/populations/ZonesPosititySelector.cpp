#include "screens/populations/ZonesPosititySelector.h"

#include "screens/widgets/ColoredBallWidget.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/ZoneCodes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace Vostra::Gui::Populations {

namespace {

namespace Zoning = LibOrvidQt::Zoning;

// The six channels of the channel table.
constexpr std::size_t channelSlots = 6;
// The merged state of a channel whose codes differ in it.
constexpr int mixedClass = 1;

const QString boxStyleSheet = QStringLiteral(
    "QCheckBox::indicator{width: 20px; height: 20px;}"
    "QCheckBox::indicator:unchecked{image: url(:/images/Global_Check_unchecked.png);}"
    "QCheckBox::indicator:unchecked:hover, QCheckBox::indicator:unchecked:pressed"
    "{image: url(:/images/Global_Uncheck_hover.png);}"
    "QCheckBox::indicator:unchecked:disabled{image: url(:/images/Global_Check_unchecked_disable.png);}"
    "QCheckBox::indicator:checked, QCheckBox::indicator:checked:hover, QCheckBox::indicator:checked:pressed,"
    " QCheckBox::indicator:checked:disabled, QCheckBox::indicator:indeterminate:hover"
    "{image: url(:/images/Global_Radio_Checked.png);}");

int row(std::size_t channel)
{
    return static_cast<int>(channel) + 1;
}

bool passes(int choice, int channelClass)
{
    switch (choice) {
    case -1:
    case ZonesPosititySelector::Undefined:
        return true;
    case ZonesPosititySelector::Negative:
        return channelClass == Zoning::negativeClass;
    case ZonesPosititySelector::Positive:
        return channelClass == Zoning::positiveClass;
    default:
        return false;
    }
}

} // namespace

ZonesPosititySelector::ZonesPosititySelector(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : QWidget(parent), m_data_set(data_set)
{
    setObjectName(QStringLiteral("zones_positivity_selector"));
    setStyleSheet(QStringLiteral("#QWidget{background-color:white; border: 1px solid #90b4cb;} "
                                 "QLabel{ font-size:11pt;}"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(50, 50, 50, 50);
    grid->setSpacing(10);
    grid->addWidget(new QLabel(tr("Channel"), this), 0, 0, 1, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(tr("Positive"), this), 0, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(tr("Negative"), this), 0, 3, Qt::AlignCenter);
    grid->addWidget(new QLabel(tr("Undefined"), this), 0, 4, Qt::AlignCenter);
    grid->setRowMinimumHeight(0, 40);
    grid->setColumnMinimumWidth(1, 160);
    m_grid = grid;
    for (std::size_t channel = 0; channel < channelSlots; ++channel) {
        addChannelRow(channel);
    }
    const int spacerRow = row(channelSlots);
    grid->setRowMinimumHeight(spacerRow, 120);
    m_warning = new QLabel(
        tr("Warning: you selected some multiple zones\nthat can not be rendered with this simple positive/negative "
           "display."),
        this);
    m_warning->setObjectName(QStringLiteral("positivity_warning"));
    grid->addWidget(m_warning, spacerRow + 1, 0, 1, 5, Qt::AlignCenter);
    updateCheckBoxList();
}

void ZonesPosititySelector::addChannelRow(std::size_t channel)
{
    const QString number = QString::number(channel);
    auto* ball = new ColoredBallWidget(QColor(), 20, this);
    auto* label = new QLabel(m_data_set->channelName(channel), this);
    label->setObjectName(QStringLiteral("lbl_channel_") + number);
    m_grid->addWidget(ball, row(channel), 0, Qt::AlignRight);
    m_grid->addWidget(label, row(channel), 1, Qt::AlignCenter);

    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    const struct {
        const char* prefix;
        int column;
        Choice id;
    } boxes[] = {{"positive_box_channel_", 2, Positive}, {"negative_box_channel_", 3, Negative},
                 {"undef_box_channel_", 4, Undefined}};
    for (const auto& box : boxes) {
        auto* check = new QCheckBox(this);
        check->setObjectName(QString::fromLatin1(box.prefix) + number);
        check->setStyleSheet(boxStyleSheet);
        m_grid->addWidget(check, row(channel), box.column, Qt::AlignCenter);
        group->addButton(check, box.id);
        connect(check, &QCheckBox::stateChanged, this, &ZonesPosititySelector::recomputeCheckedElements);
    }
    m_grid->setRowMinimumHeight(row(channel), 20);
    m_balls[channel] = ball;
    m_labels[channel] = label;
    m_groups[channel] = group;
}

void ZonesPosititySelector::recomputeCheckedElements()
{
    if (!m_emit_enabled) {
        return;
    }
    const auto channels = m_data_set->channelIds();
    ZoneCollection matching;
    const std::size_t codes = Zoning::powerOfTwo(channels.size());
    for (std::size_t zone = 0; zone < codes; ++zone) {
        const auto classes = Zoning::classesOfZoneCode(zone, channels);
        const bool matches = std::all_of(channels.begin(), channels.end(), [&](std::size_t channel) {
            const auto group = m_groups.find(channel);
            return passes(group == m_groups.end() ? -1 : group->second->checkedId(), classes.at(channel));
        });
        if (matches) {
            matching.push_back(zone);
        }
    }
    emit classesChanged(matching);
}

void ZonesPosititySelector::displayZones(const LibOrvid::ZoneContainer_t& zones)
{
    m_emit_enabled = false;
    m_warning->hide();
    const auto channels = m_data_set->channelIds();
    std::map<std::size_t, int> merged;
    for (const auto zone : zones) {
        for (const auto& [channel, channelClass] : Zoning::classesOfZoneCode(zone, channels)) {
            const auto known = merged.find(channel);
            if (known == merged.end()) {
                merged.emplace(channel, channelClass);
            } else if (known->second != channelClass) {
                known->second = mixedClass;
                m_warning->show();
            }
        }
    }
    for (std::size_t channel = 0; channel < channelSlots; ++channel) {
        const auto state = merged.find(channel);
        if (state == merged.end()) {
            uncheckRow(channel);
            continue;
        }
        const int id = state->second == Zoning::negativeClass   ? Negative
                       : state->second == Zoning::positiveClass ? Positive
                                                                : Undefined;
        m_groups.at(channel)->button(id)->setChecked(true);
    }
    m_emit_enabled = true;
}

void ZonesPosititySelector::uncheckRow(std::size_t channel)
{
    auto* group = m_groups.at(channel);
    group->setExclusive(false);
    for (const int id : {Negative, Positive, Undefined}) {
        group->button(id)->setChecked(false);
    }
    group->setExclusive(true);
}

void ZonesPosititySelector::updateCheckBoxList()
{
    if (m_grid == nullptr) {
        return;
    }
    const auto channels = m_data_set->channelIds();
    for (std::size_t channel = 0; channel < channelSlots; ++channel) {
        m_balls.at(channel)->changeColor(m_data_set->channelColor(channel));
        m_labels.at(channel)->setText(m_data_set->channelName(channel));
        const bool used = std::find(channels.begin(), channels.end(), channel) != channels.end();
        m_grid->setRowMinimumHeight(row(channel), used ? 30 : 0);
        for (int column = 0; column < m_grid->columnCount(); ++column) {
            if (auto* item = m_grid->itemAtPosition(row(channel), column)) {
                if (auto* widget = item->widget()) {
                    widget->setVisible(used);
                }
            }
        }
    }
}

} // namespace Vostra::Gui::Populations
