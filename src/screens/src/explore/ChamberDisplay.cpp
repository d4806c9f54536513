#include "screens/explore/ChamberDisplay.h"

#include "screens/widgets/ColorModeWidget.h"

#include "gui/helpers/WidgetStyling.h"
#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/channels/ChannelEntries.h"
#include "liborvidgui/channels/ChannelSelectionWidget.h"
#include "liborvidgui/imageview/ContrastAdjustmentButtons.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "visualization/chamberviews/ChamberWithPopulationWidget.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QVBoxLayout>

namespace Vostra::Gui {

namespace {

using ChamberView = Visualization::ChamberWidgets::ChamberWithPopulationWidget;

const QString opacitySliderStyleSheet = QStringLiteral(
    "QSlider::groove:horizontal {background-color: #e6e6e6; height: 8px; border-radius: 6px; margin: 6px 0;}"
    "QSlider::handle:horizontal {background-color: #395A83; width: 16px; height: 16px; border-radius: 10px; "
    "margin: -6px 0; border: 2px solid white}"
    "QSlider::handle:horizontal:hover{border: 2px solid  #395A83;}");

constexpr int initialOpacity = 150;

void giveControlSizePolicy(QWidget* widget)
{
    widget->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

QGroupBox* controlBox(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setAlignment(Qt::AlignHCenter);
    giveControlSizePolicy(box);
    return box;
}

QPushButton* smallButton(const QString& text, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setToolTip(toolTip);
    StyleSheetRegistry::instance().applyStyle(button, SmallButton);
    return button;
}

} // namespace

ChamberDisplay::ChamberDisplay(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : QWidget(parent), m_data_set(data_set), m_chamber_view(new ChamberView(data_set, this))
{
    setObjectName(QStringLiteral("ChamberDisplay"));
    m_chamber_view->disableResetZoomToFit();

    auto* controls = new QWidget(this);
    controls->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    controls->setMaximumHeight(160);
    auto* strip = new QHBoxLayout(controls);
    strip->setContentsMargins(5, 5, 5, 5);
    strip->addWidget(createColorModeBox());
    strip->addWidget(createChannelBox());
    strip->addWidget(createContrastButtons());
    strip->addWidget(createExclusionBox());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_chamber_view, 10);
    layout->addWidget(controls);

    connect(m_chamber_view, &ChamberView::clicked, this, &ChamberDisplay::clicked);
    connect(m_chamber_view, &ChamberView::exclusionChanged, this, &ChamberDisplay::exclusionChanged);
    connect(m_data_set, &LibOrvidQt::Data::ExperimentDataSet::experimentLoadedOrAdded, this,
            &ChamberDisplay::rebuildChannelSelector);
}

QWidget* ChamberDisplay::createColorModeBox()
{
    auto* box = controlBox(tr("Dotplot Color mode"), this);
    auto* column = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addSpacing(12);
    m_color_mode_widget = new ColorModeWidget(LibOrvidQt::FourColors, box);
    m_color_mode_widget->enablePopulationColorMode(false);
    m_color_mode_widget->enableSimplexColorMode(false);
    row->addWidget(m_color_mode_widget);
    column->addLayout(row);

    auto* label = new QLabel(tr("Population opacity"), box);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    auto* slider = new QSlider(Qt::Horizontal, box);
    slider->setRange(0, 255);
    slider->setValue(initialOpacity);
    slider->setStyleSheet(opacitySliderStyleSheet);
    column->addWidget(slider);

    connect(m_color_mode_widget, &ColorModeWidget::colorModeChanged, this, [this](LibOrvidQt::ColorMode mode) {
        emit changeColorMode(mode);
        m_chamber_view->updateColorMode(mode);
    });
    connect(slider, &QSlider::valueChanged, m_chamber_view, &ChamberView::setPopulationAlphaValue);
    return box;
}

QWidget* ChamberDisplay::createChannelBox()
{
    auto* box = controlBox(tr("Channel Selection"), this);
    m_channel_box_layout = new QVBoxLayout(box);
    m_channel_box_layout->setContentsMargins(12, 12, 12, 12);
    m_channel_box_layout->setSpacing(0);
    auto* selector = new LibOrvidGui::ChannelSelectionWidget(LibOrvidGui::channelEntries(m_data_set), box);
    connect(selector, &LibOrvidGui::ChannelSelectionWidget::channelChanged, m_chamber_view,
            &ChamberView::onChannelChanged);
    m_channel_box_layout->addWidget(selector, 0, Qt::AlignCenter);
    return box;
}

QWidget* ChamberDisplay::createContrastButtons()
{
    auto* buttons = new LibOrvidGui::ContrastAdjustmentButtons(true, this, false);
    giveControlSizePolicy(buttons);
    for (auto* button : buttons->autoAndResetButtons()) {
        StyleSheetRegistry::instance().applyStyle(button, SmallButton);
    }
    for (auto* button : buttons->increaseButtons()) {
        setupIconButton(button, QStringLiteral(":/images/List_Plus_1.png"), QSize(10, 10));
    }
    for (auto* button : buttons->decreaseButtons()) {
        setupIconButton(button, QStringLiteral(":/images/List_Minus_1.png"), QSize(10, 10));
    }
    using Buttons = LibOrvidGui::ContrastAdjustmentButtons;
    connect(m_chamber_view, &ChamberView::contrastStateForCurrentChannel, buttons,
            &Buttons::setContrastStateForCurrentChannel);
    connect(buttons, &Buttons::resetCurrentImage, m_chamber_view, &ChamberView::resetCurrentImage);
    connect(buttons, &Buttons::autoAdjust, m_chamber_view, &ChamberView::autoAdjust);
    connect(buttons, &Buttons::lessContrast, m_chamber_view, &ChamberView::lessContrast);
    connect(buttons, &Buttons::moreContrast, m_chamber_view, &ChamberView::moreContrast);
    connect(buttons, &Buttons::lessBrightness, m_chamber_view, &ChamberView::lessBrightness);
    connect(buttons, &Buttons::moreBrightness, m_chamber_view, &ChamberView::moreBrightness);
    return buttons;
}

QWidget* ChamberDisplay::createExclusionBox()
{
    auto* box = controlBox(tr("Droplet Exclusion"), this);
    box->setObjectName(QStringLiteral("DropletExclusion"));
    box->setToolTip(tr("Right-click to select droplets"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(4);
    column->addSpacing(12);

    m_exclude_button = smallButton(tr("Exclude"), tr("Exclude selected droplets from analysis"), box);
    auto* cancel = smallButton(tr("Cancel"), tr("Cancels the latest modification"), box);
    m_restore_button = smallButton(tr("Restore"), tr("Re-integate excluded droplets into the analysis"), box);
    m_exclude_population_button = smallButton(tr("Exclude displayed population"),
                                              tr("Select the displayed population for exclusion"), box);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_exclude_button);
    row->addWidget(cancel);
    column->addLayout(row, 1);
    column->addWidget(m_restore_button);
    column->addWidget(m_exclude_population_button);

    connect(m_exclude_button, &QPushButton::clicked, m_chamber_view, &ChamberView::onApplyExclusions);
    connect(cancel, &QPushButton::clicked, m_chamber_view, &ChamberView::onResetExclusions);
    connect(m_restore_button, &QPushButton::clicked, m_chamber_view, &ChamberView::onClearExclusions);
    connect(m_exclude_population_button, &QPushButton::clicked, m_chamber_view,
            &ChamberView::excludeCurrentPopulation);
    return box;
}

void ChamberDisplay::rebuildChannelSelector()
{
    auto* selector = new LibOrvidGui::ChannelSelectionWidget(LibOrvidGui::channelEntries(m_data_set), this);
    connect(selector, &LibOrvidGui::ChannelSelectionWidget::channelChanged, m_chamber_view,
            &ChamberView::onChannelChanged);
    QLayoutItem* old = m_channel_box_layout->itemAt(0);
    if (old != nullptr && old->widget() != nullptr) {
        QWidget* oldSelector = old->widget();
        m_channel_box_layout->removeWidget(oldSelector);
        oldSelector->hide();
        oldSelector->deleteLater();
    }
    m_channel_box_layout->insertWidget(0, selector, 0, Qt::AlignCenter);
    if (isVisible()) {
        m_chamber_view->zoomToFit();
    }
}

void ChamberDisplay::setExclusionEnabled(bool enabled)
{
    for (auto* button : {m_exclude_button, m_restore_button, m_exclude_population_button}) {
        button->setEnabled(enabled);
    }
}

void ChamberDisplay::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    m_chamber_view->onChamberSelectionChanged(std::move(indexes));
}

void ChamberDisplay::onPopulationSelected(LibOrvidQt::PopulationSelection populations)
{
    m_chamber_view->onPopulationSelected(std::move(populations));
}

void ChamberDisplay::onClearPopulationSelection()
{
    m_chamber_view->onClearPopulationSelection();
}

void ChamberDisplay::updatePopulations()
{
    m_chamber_view->updatePopulations();
}

void ChamberDisplay::onExclusionChanged()
{
    m_chamber_view->onExclusionChanged();
}

void ChamberDisplay::cancelPolygonCreation()
{
    if (m_chamber_view->isDrawingExclusionPolygon()) {
        m_chamber_view->cancelExclusionPolygon();
    }
}

void ChamberDisplay::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter>)
{
    m_color_mode_widget->enableFullColorMode(m_data_set->usesFullColorChannels());
}

void ChamberDisplay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!event->oldSize().isValid()) {
        m_chamber_view->enableResetZoomToFit();
        // A chamber chosen before the first resize was handed over but not shown.
        m_chamber_view->displayChannelPixmap(m_chamber_view->currentChannel());
    }
    m_chamber_view->zoomToFit();
}

} // namespace Vostra::Gui
