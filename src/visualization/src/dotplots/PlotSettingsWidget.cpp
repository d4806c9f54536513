#include "visualization/dotplots/PlotSettingsWidget.h"

#include "visualization/dotplots/ClickableSlider.h"

#include "libutils/Contract.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

const char* const comboStyle = "QComboBox{ min-height: 20px; }";
const char* const spinStyle = "QSpinBox{ min-height: 20px; }";

QString checkBoxStyle()
{
    return QStringLiteral(
        "QCheckBox::indicator {width: 60px; height: 20px;}"
        "QCheckBox::indicator:unchecked{ image: url(:/images/Global_Check_unchecked.png);}"
        "QCheckBox::indicator:unchecked:hover{ image: url(:/images/Global_Uncheck_hover.png);}"
        "QCheckBox::indicator:unchecked:pressed{ image: url(:/images/Global_Uncheck_hover.png);}"
        "QCheckBox::indicator:checked{ image: url(:/images/Global_Check.png); }"
        "QCheckBox::indicator:checked:hover{ image: url(:/images/Global_Check_hover.png);}"
        "QCheckBox::indicator:checked:pressed{ image: url(:/images/Global_Check_hover.png);}"
        "QCheckBox::indicator:indeterminate:hover{ image: url(:/images/Global_Check_disable.png);}");
}

QString sliderStyle()
{
    return QStringLiteral("QSlider::handle:horizontal{background-color: ") + QStringLiteral("#123255")
        + QStringLiteral(";height: 16px;width: 16px;margin: -7px 0;border-radius: 7px;padding: -7px 0px;}"
                         "QSlider::handle:horizontal:hover{background-color: ")
        + QStringLiteral("#90b4cb")
        + QStringLiteral(";}QSlider::groove:horizontal{border-radius: 5px;height: 1px;margin: 20px;background-color:")
        + QStringLiteral("#8692a5") + QStringLiteral("}");
}

QGridLayout* newGrid()
{
    auto* grid = new QGridLayout();
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(10);
    return grid;
}

void addLabel(QGridLayout* grid, const QString& text, int row, int column = 0)
{
    grid->addWidget(new QLabel(text), row, column, Qt::AlignCenter);
}

void addTitle(QGridLayout* grid, const QString& text)
{
    auto* title = new QLabel(text);
    title->setStyleSheet(QStringLiteral("font-size:16px"));
    grid->addWidget(title, 0, 0, 1, 2, Qt::AlignCenter);
}

QComboBox* channelBox(const QString& name, const QVector<QString>& titles, const QString& current)
{
    auto* box = new QComboBox();
    box->setObjectName(name);
    for (const auto& title : titles) {
        box->addItem(title);
    }
    box->setCurrentText(current);
    box->setStyleSheet(QString::fromLatin1(comboStyle));
    return box;
}

QDoubleSpinBox* boundBox(const QString& name, double value)
{
    auto* box = new QDoubleSpinBox();
    box->setObjectName(name);
    box->setRange(-1, std::numeric_limits<double>::max());
    box->setValue(value);
    return box;
}

std::size_t nonNegative(int value)
{
    VEXOR_EXPECTS(value >= 0);
    return static_cast<std::size_t>(value);
}

} // namespace

void PlotSettingsWidget::addBoundRows(QGridLayout* grid, const QString& axis, double lower, double upper,
                                      const char* lowerSignal, const char* upperSignal)
{
    addLabel(grid, tr("Upper bound"), 2);
    auto* upperBox = boundBox(axis + QStringLiteral("_up_bound"), upper);
    grid->addWidget(upperBox, 2, 1);
    connect(upperBox, SIGNAL(valueChanged(double)), this, upperSignal);
    addLabel(grid, tr("Lower bound"), 3);
    auto* lowerBox = boundBox(axis + QStringLiteral("_low_bound"), lower);
    grid->addWidget(lowerBox, 3, 1);
    connect(lowerBox, SIGNAL(valueChanged(double)), this, lowerSignal);
}

PlotSettingsWidget::PlotSettingsWidget(const PlotSettingsParameters& parameters) : QWidget(nullptr)
{
    // For queued connections and spies of the signals.
    qRegisterMetaType<HeatmapSettings>("HeatmapSettings");
    qRegisterMetaType<std::size_t>("size_t");
    auto* vertical = newGrid();
    addTitle(vertical, tr("Vertical Axis"));
    if (parameters.yChannelTitle) {
        addLabel(vertical, tr("Channel Source"), 1);
        auto* box = channelBox(QStringLiteral("y_channel_source"), parameters.channelTitles, *parameters.yChannelTitle);
        vertical->addWidget(box, 1, 1);
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this](int index) { emit newYChannel(nonNegative(index)); });
    }
    addBoundRows(vertical, QStringLiteral("y"), parameters.yLowerBound, parameters.yUpperBound,
                 SIGNAL(newYLowerBound(double)), SIGNAL(newYUpperBound(double)));
    if (parameters.logScale) {
        addLabel(vertical, tr("Linear Scale"), 4);
        auto* linear = new QCheckBox();
        linear->setObjectName(QStringLiteral("y_scale_linear_onoff"));
        linear->setChecked(!*parameters.logScale);
        linear->setStyleSheet(checkBoxStyle());
        vertical->addWidget(linear, 4, 1);
        connect(linear, &QCheckBox::stateChanged, this, [this, linear](int) { emit scaleIsLinear(linear->isChecked()); });
    }

    auto* axes = new QHBoxLayout();
    axes->addLayout(vertical, 3);
    if (parameters.xChannelTitle) {
        auto* horizontal = newGrid();
        addTitle(horizontal, tr("Horizontal Axis"));
        addLabel(horizontal, tr("Channel Source"), 1);
        auto* box = channelBox(QStringLiteral("x_channel_source"), parameters.channelTitles, *parameters.xChannelTitle);
        horizontal->addWidget(box, 1, 1);
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this](int index) { emit newXChannel(nonNegative(index)); });
        const auto bounds = parameters.xBounds.value_or(std::make_pair(0.0, 0.0));
        addBoundRows(horizontal, QStringLiteral("x"), bounds.first, bounds.second, SIGNAL(newXLowerBound(double)),
                     SIGNAL(newXUpperBound(double)));
        axes->addStretch(1);
        axes->addLayout(horizontal, 3);
    }

    auto* display = newGrid();
    if (parameters.dotSize) {
        addLabel(display, tr("Dot size"), 0);
        auto* size = new QSpinBox();
        size->setRange(1, 30);
        size->setValue(LibUtils::narrow<int>(*parameters.dotSize));
        size->setStyleSheet(QString::fromLatin1(spinStyle));
        display->addWidget(size, 0, 1);
        connect(size, QOverload<int>::of(&QSpinBox::valueChanged), this,
                [this](int value) { emit newDotSize(nonNegative(value)); });
    }
    if (parameters.dotAlpha) {
        addLabel(display, tr("Dot Transparency valiue"), 1);
        auto* alpha = new QSpinBox();
        alpha->setRange(10, 255);
        alpha->setSingleStep(20);
        alpha->setValue(*parameters.dotAlpha);
        alpha->setStyleSheet(QString::fromLatin1(spinStyle));
        display->addWidget(alpha, 1, 1);
        connect(alpha, QOverload<int>::of(&QSpinBox::valueChanged), this, &PlotSettingsWidget::newDotAlpha);
    }
    if (parameters.displayMode) {
        addLabel(display, tr("Droplet Ordering"), 2);
        auto* modes = new QComboBox();
        for (const auto& mode : parameters.displayModes.value_or(QVector<QString>())) {
            modes->addItem(mode);
        }
        modes->setCurrentText(*parameters.displayMode);
        modes->setStyleSheet(QString::fromLatin1(comboStyle));
        display->addWidget(modes, 2, 1);
        connect(modes, &QComboBox::currentTextChanged, this, &PlotSettingsWidget::newDisplayMode);
    }
    if (parameters.heatmapSettings) {
        addLabel(display, tr("Display heatmap"), 4);
        auto* shown = new QCheckBox();
        shown->setObjectName(QStringLiteral("heatmap_onoff"));
        shown->setChecked(parameters.heatmapSettings->shown);
        shown->setStyleSheet(checkBoxStyle());
        display->addWidget(shown, 4, 1);
        addLabel(display, tr("Heatmap color scale"), 4, 3);
        auto* scale = new ClickableSlider(Qt::Horizontal, nullptr);
        scale->setObjectName(QStringLiteral("heatmap_scale"));
        scale->setSingleStep(1);
        scale->setTracking(false);
        scale->setRange(1, 10);
        scale->setValue(LibUtils::narrow<int>(parameters.heatmapSettings->scale));
        scale->setStyleSheet(sliderStyle());
        display->addWidget(scale, 4, 4);
        connect(shown, &QCheckBox::stateChanged, this, [this, scale](int state) {
            emit heatmapModeChanged({state > 0, nonNegative(scale->sliderPosition())});
        });
        connect(scale, &QSlider::sliderReleased, this, [this, shown, scale] {
            emit heatmapModeChanged({shown->isChecked(), nonNegative(scale->sliderPosition())});
        });
        connect(scale, &QSlider::valueChanged, this,
                [this, shown](int value) { emit heatmapModeChanged({shown->isChecked(), nonNegative(value)}); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(axes, 0);
    layout->addStretch(1);
    layout->addLayout(display, 3);
    layout->addStretch(1);
}

} // namespace Vostra::Gui::Visualization::Dotplots
