#include "screens/dotplots/Dotplot3dWidget.h"

#include "visualization/dotplots3d/Dotplot3d.h"

#include "gui/helpers/WidgetStyling.h"
#include "gui/widgets/TogglableButton.h"
#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace Vostra::Gui {

namespace {

using Visualization::Dotplots::Dotplot3d;

void logFailure(const std::exception& error)
{
    LibUtils::log(L"Dotplot3dWidget: " + QString::fromLocal8Bit(error.what()).toStdWString(), LibUtils::Error);
}

// A spin box value as the plot takes it; a value that the conversion would change by more than
// a thousandth is refused.
float toPlotValue(double value)
{
    const auto converted = static_cast<float>(value);
    if (!(std::abs(static_cast<double>(converted) - value) <= 0.001)) {
        throw LibUtils::RuntimeError(L"The value " + std::to_wstring(value) + L" does not fit single precision");
    }
    return converted;
}

QPushButton* viewButton(const QString& iconPath, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setStyleSheet(iconButtonStyleSheet());
    button->setIcon(QIcon(iconPath));
    button->setIconSize(QSize(50, 50));
    return button;
}

QDoubleSpinBox* sizeBox(const QString& objectName, float value, const std::function<void(float)>& apply,
                        QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(objectName);
    // Value first, range second, connection last: a plot value beyond the range is shown
    // clamped and reaches the plot only when the user changes it.
    box->setValue(static_cast<double>(value));
    box->setMinimum(1.0);
    box->setMaximum(20.0);
    QObject::connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), box, [apply](double chosen) {
        try {
            apply(toPlotValue(chosen));
        } catch (const std::exception& error) {
            logFailure(error);
        }
    });
    return box;
}

// The axis titles in list order; the current entry is the source's title, none when the source
// is not among the parameters. A choice passes the channel id of the chosen parameter.
QComboBox* sourceBox(const QList<LibOrvidQt::AxisParameter>& parameters, std::size_t source,
                     const std::function<void(std::size_t)>& choose, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setStyleSheet(QStringLiteral("QComboBox{ min-height: 20px; }"));
    std::vector<std::size_t> channels;
    int current = -1;
    for (const auto& parameter : parameters) {
        if (parameter.channel_id == source) {
            current = box->count();
        }
        box->addItem(parameter.title);
        channels.push_back(parameter.channel_id);
    }
    box->setCurrentIndex(current);
    QObject::connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), box,
                     [channels, choose](int index) {
                         if (index >= 0 && static_cast<std::size_t>(index) < channels.size()) {
                             choose(channels[static_cast<std::size_t>(index)]);
                         }
                     },
                     Qt::DirectConnection);
    return box;
}

} // namespace

Dotplot3dWidget::Dotplot3dWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : QWidget(parent), m_data_set(data_set)
{
    VEXOR_EXPECTS(parent != nullptr);
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(5);
    m_layout->setContentsMargins(5, 5, 5, 5);
    m_layout->addWidget(createButtonColumn(), 0, Qt::AlignRight);
}

Dotplot3dWidget::~Dotplot3dWidget() = default;

Dotplot3d* Dotplot3dWidget::plot()
{
    if (m_plot == nullptr) {
        m_plot = new Dotplot3d(this, m_data_set);
        m_plot->setBuildWatcher(m_build_watcher);
        m_plot->x_channel = m_pending.channels[0];
        m_plot->y_channel = m_pending.channels[1];
        m_plot->z_channel = m_pending.channels[2];
        m_layout->insertWidget(0, m_plot, 1);
        m_plot->updateAxis(std::move(m_pending.axes));
        m_plot->onChamberSelectionChanged(std::move(m_pending.chambers));
        if (!m_pending.zones.empty()) {
            m_plot->selectZones(std::move(m_pending.zones));
        }
        m_pending = PendingState();
    }
    return m_plot;
}

void Dotplot3dWidget::setBuildWatcher(std::function<void(bool building)> watcher)
{
    m_build_watcher = std::move(watcher);
    if (m_plot != nullptr) {
        m_plot->setBuildWatcher(m_build_watcher);
    }
}

std::size_t Dotplot3dWidget::xChannel() const
{
    return m_plot != nullptr ? m_plot->x_channel : m_pending.channels[0];
}

std::size_t Dotplot3dWidget::yChannel() const
{
    return m_plot != nullptr ? m_plot->y_channel : m_pending.channels[1];
}

std::size_t Dotplot3dWidget::zChannel() const
{
    return m_plot != nullptr ? m_plot->z_channel : m_pending.channels[2];
}

QWidget* Dotplot3dWidget::createButtonColumn()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    const struct {
        const char* icon;
        void (Dotplot3d::*action)();
    } views[] = {{":/images/3D_ResetView_1.png", &Dotplot3d::resetCamera},
                 {":/images/3D_YX.png", &Dotplot3d::setCameraFaceYX},
                 {":/images/3D_YZ.png", &Dotplot3d::setCameraFaceYZ},
                 {":/images/3D_XZ.png", &Dotplot3d::setCameraFaceXZ}};
    for (const auto& view : views) {
        auto* button = viewButton(QString::fromLatin1(view.icon), column);
        layout->addWidget(button, 0, Qt::AlignCenter);
        const auto action = view.action;
        connect(button, &QPushButton::clicked, this, [this, action] { (plot()->*action)(); });
    }
    layout->addStretch();

    auto* background = new TogglableButton(QPixmap(QStringLiteral(":/images/3D_White_1.png")),
                                           QPixmap(QStringLiteral(":/images/3D_Black_1.png")), column);
    background->setObjectName(QStringLiteral("toggle_background_color_btn"));
    layout->addWidget(background, 0, Qt::AlignCenter);
    connect(background, &QPushButton::clicked, background,
            [this, background] {
                background->toggleIcon();
                plot()->toggleBackgroundColor();
            },
            Qt::DirectConnection);

    auto* settings = viewButton(QStringLiteral(":/images/3D_Parameters.png"), column);
    settings->setObjectName(QStringLiteral("settings_btn"));
    layout->addWidget(settings, 0, Qt::AlignCenter);
    connect(settings, &QPushButton::clicked, this, &Dotplot3dWidget::openSettings);
    layout->addStretch();
    return column;
}

QWidget* Dotplot3dWidget::createSettingsContent()
{
    Dotplot3d* shown = plot();
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    auto* title = new QLabel(tr("Settings"), content);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size:16px"));
    layout->addWidget(title);
    layout->addStretch();
    auto* grid = new QGridLayout;
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(5);
    layout->addLayout(grid, 1);
    layout->addStretch();

    grid->addWidget(createCentredLabel(tr("Lines Width"), content), 0, 0);
    grid->addWidget(sizeBox(QStringLiteral("line_width_sp"), shown->getLineWidth(),
                            [shown](float width) { shown->setLineWidth(width); }, content),
                    0, 1);
    grid->addWidget(createCentredLabel(tr("Points Size"), content), 1, 0);
    grid->addWidget(sizeBox(QStringLiteral("point_size_sp"), shown->getPointSize(),
                            [shown](float size) { shown->setPointSize(size); }, content),
                    1, 1);

    const auto parameters = LibOrvidQt::Data::axisParametersOf(m_data_set);
    const struct {
        QString label;
        std::size_t source;
        void (Dotplot3d::*choose)(size_t);
    } sources[] = {{tr("X Channel Source"), shown->x_channel, &Dotplot3d::newXChannel},
                   {tr("Y Channel Source"), shown->y_channel, &Dotplot3d::newYChannel},
                   {tr("Z Channel Source"), shown->z_channel, &Dotplot3d::newZChannel}};
    int row = 3;
    for (const auto& source : sources) {
        grid->addWidget(createCentredLabel(source.label, content), row, 0);
        const auto choose = source.choose;
        grid->addWidget(sourceBox(parameters, source.source,
                                  [shown, choose](std::size_t channel) { (shown->*choose)(channel); }, content),
                        row, 1);
        ++row;
    }
    return content;
}

void Dotplot3dWidget::openSettings()
{
    try {
        auto* popup = new LibOrvidGui::PopUpWidget(this, createSettingsContent(), QSize(400, 320), nullptr, false,
                                                   LibOrvidGui::backgroundRect());
        popup->setMovable(true);
        // Left as the other plots' settings are: its close bar, Escape or a click outside it.
        popup->setDismissible(true);
        popup->removeBackgroundShade();
        popup->exec();
        delete popup;
    } catch (const std::exception& error) {
        logFailure(error);
    }
}

void Dotplot3dWidget::onChamberSelectionChanged(QList<LibOrvid::Index> chamber_indexes)
{
    if (m_plot == nullptr) {
        m_pending.chambers = std::move(chamber_indexes);
        return;
    }
    m_plot->onChamberSelectionChanged(std::move(chamber_indexes));
}

void Dotplot3dWidget::updateAxis(QList<LibOrvidQt::AxisParameter> parameters)
{
    if (m_plot == nullptr) {
        m_pending.axes = std::move(parameters);
        return;
    }
    m_plot->updateAxis(std::move(parameters));
}

void Dotplot3dWidget::selectZones(LibOrvid::ZoneContainer_t zones)
{
    if (m_plot == nullptr) {
        m_pending.zones = std::move(zones);
        return;
    }
    m_plot->selectZones(std::move(zones));
}

void Dotplot3dWidget::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    try {
        const auto channels = m_data_set->channelIds();
        std::size_t* sources[] = {&m_pending.channels[0], &m_pending.channels[1], &m_pending.channels[2]};
        if (m_plot != nullptr) {
            sources[0] = &m_plot->x_channel;
            sources[1] = &m_plot->y_channel;
            sources[2] = &m_plot->z_channel;
        }
        // Fewer than three channels: the axes take the existing ones in turn.
        for (std::size_t axis = 0; axis < 3 && !channels.empty(); ++axis) {
            *sources[axis] = channels[axis % channels.size()];
        }
        if (m_plot == nullptr) {
            m_pending.axes = std::move(parameters);
            return;
        }
        m_plot->updateAxis(std::move(parameters));
        // The cloud follows the new channels too, not only the axes.
        m_plot->requestRedraw();
    } catch (const std::exception& error) {
        logFailure(error);
    }
}

void Dotplot3dWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    plot()->resetCamera();
    QWidget::mouseDoubleClickEvent(event);
}

void Dotplot3dWidget::showEvent(QShowEvent* event)
{
    plot();
    QWidget::showEvent(event);
}

} // namespace Vostra::Gui
