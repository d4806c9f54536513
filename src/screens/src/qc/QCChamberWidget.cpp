#include "screens/qc/QCChamberWidget.h"

#include "screens/qc/QualityFlagsWidget.h"
#include "screens/widgets/PopulationCombo.h"

#include "gui/helpers/WidgetStyling.h"
#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/channels/ChannelEntries.h"
#include "liborvidgui/channels/ChannelSelectionWidget.h"
#include "liborvidgui/imageview/ContrastAdjustmentButtons.h"
#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidgui/widgets/CollapsableGroupBox.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "visualization/chamberviews/ChamberWithAnnotationsWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace Vostra::Gui {

namespace {

using AnnotatedChamberView = Visualization::ChamberWidgets::ChamberWithAnnotationsWidget;

const QString legendCheckBoxStyleSheet =
    QStringLiteral("QCheckBox::indicator{width: 20px; height: 20px;}"
                   "QCheckBox::indicator:unchecked{image: url(:/images/Global_Check_unchecked.png);}"
                   "QCheckBox::indicator:unchecked:hover, QCheckBox::indicator:unchecked:pressed"
                   "{image: url(:/images/Global_Uncheck_hover.png);}"
                   "QCheckBox::indicator:unchecked:disabled{image: url(:/images/Global_Check_unchecked_disable.png);}"
                   "QCheckBox::indicator:checked{image: url(:/images/Global_Check.png);}"
                   "QCheckBox::indicator:checked:hover, QCheckBox::indicator:checked:pressed"
                   "{image: url(:/images/Global_Check_hover.png);}"
                   "QCheckBox::indicator:checked:disabled{image: url(:/images/Global_Check_disable.png);}"
                   "QCheckBox::indicator:indeterminate:hover{image: url(:/images/Global_Check_disable.png);}");

QPushButton* smallQcButton(const QString& text, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setToolTip(toolTip);
    StyleSheetRegistry::instance().applyStyle(button, SmallButton);
    return button;
}

QCheckBox* legendCheckBox(const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setStyleSheet(legendCheckBoxStyleSheet);
    box->setChecked(true);
    return box;
}

QLabel* legendIcon(const QString& path, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(QPixmap(path).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return label;
}

} // namespace

QCChamberWidget::QCChamberWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* bottom_widget, bool preview,
                                 bool small_flags, QWidget* parent)
    : QWidget(parent), m_data_set(data_set), m_chamber_view(new AnnotatedChamberView(data_set, preview, this)),
      m_quality_flags(new QualityFlagsWidget(data_set, this))
{
    setObjectName(QStringLiteral("QCChamberWidget"));
    auto* layout = createHBoxLayout(20, 0, this);
    // Fitting starts with the first resize, once the view has its size.
    m_chamber_view->disableResetZoomToFit();
    layout->addWidget(m_chamber_view, 6);

    connect(m_data_set, &LibOrvidQt::Data::ExperimentDataSet::experimentLoadedOrAdded, this,
            &QCChamberWidget::rebuildChannelSelector);
    connect(m_chamber_view, &AnnotatedChamberView::exclusionChanged, this, &QCChamberWidget::exclusionChanged);

    auto* column = createVBoxLayout(10, 20, nullptr);
    column->addWidget(createChannelBox());
    column->addWidget(createContrastButtons(preview));
    if (!preview) {
        column->addWidget(createExclusionBox());
    }
    column->addWidget(createLegend());
    if (small_flags) {
        m_quality_flags->setSmallFlags();
        column->addStretch(0);
    } else {
        column->addStretch(2);
    }
    column->addWidget(m_quality_flags);
    if (bottom_widget != nullptr) {
        StyleSheetRegistry::instance().applyStyle(bottom_widget, Button);
        column->addWidget(bottom_widget);
    }
    layout->addLayout(column, 1);
}

LibOrvidGui::ChannelSelectionWidget* QCChamberWidget::createChannelSelector()
{
    auto* selector = new LibOrvidGui::ChannelSelectionWidget(LibOrvidGui::channelEntries(m_data_set), this);
    connect(selector, &LibOrvidGui::ChannelSelectionWidget::channelChanged, m_chamber_view,
            &AnnotatedChamberView::onChannelChanged);
    return selector;
}

QWidget* QCChamberWidget::createChannelBox()
{
    m_channel_holder = createVBoxLayout(0, 0, nullptr);
    m_channel_selector = createChannelSelector();
    m_channel_holder->addWidget(m_channel_selector, 0, Qt::AlignCenter);
    return new LibOrvidGui::CollapsableGroupBox(tr("Channel Selection"), m_channel_holder, this);
}

QWidget* QCChamberWidget::createContrastButtons(bool preview)
{
    using Buttons = LibOrvidGui::ContrastAdjustmentButtons;
    auto* buttons = new Buttons(true, this, true);
    for (auto* button : buttons->autoAndResetButtons()) {
        StyleSheetRegistry::instance().applyStyle(button, SmallButton);
    }
    for (auto* button : buttons->increaseButtons()) {
        setupIconButton(button, QStringLiteral(":/images/List_Plus_3.png"), QSize(10, 10));
    }
    for (auto* button : buttons->decreaseButtons()) {
        setupIconButton(button, QStringLiteral(":/images/List_Minus_3.png"), QSize(10, 10));
    }
    if (preview) {
        buttons->hideManualAdjustment();
    }
    connect(m_chamber_view, &AnnotatedChamberView::contrastStateForCurrentChannel, buttons,
            &Buttons::setContrastStateForCurrentChannel);
    connect(buttons, &Buttons::resetCurrentImage, m_chamber_view, &AnnotatedChamberView::resetCurrentImage);
    connect(buttons, &Buttons::autoAdjust, m_chamber_view, &AnnotatedChamberView::autoAdjust);
    connect(buttons, &Buttons::lessContrast, m_chamber_view, &AnnotatedChamberView::lessContrast);
    connect(buttons, &Buttons::moreContrast, m_chamber_view, &AnnotatedChamberView::moreContrast);
    connect(buttons, &Buttons::lessBrightness, m_chamber_view, &AnnotatedChamberView::lessBrightness);
    connect(buttons, &Buttons::moreBrightness, m_chamber_view, &AnnotatedChamberView::moreBrightness);
    return buttons;
}

QWidget* QCChamberWidget::createExclusionBox()
{
    auto* content = createVBoxLayout(0, 4, nullptr);
    m_exclude_button = smallQcButton(tr("Exclude"), tr("Exclude selected droplets from analysis"), this);
    auto* cancel = smallQcButton(tr("Cancel"), tr("Cancels the latest modification"), this);
    m_restore_button = smallQcButton(tr("Restore"), tr("Re-integate excluded droplets into the analysis"), this);
    auto* row = createHBoxLayout(0, 4, nullptr);
    row->addWidget(m_exclude_button);
    row->addWidget(cancel);
    content->addLayout(row, 1);
    content->addWidget(m_restore_button);

    auto* box = new LibOrvidGui::CollapsableGroupBox(tr("Droplet Exclusion"), content, this);
    box->setObjectName(QStringLiteral("DropletExclusion"));
    box->setToolTip(tr("Right-click to select droplets"));

    // The view acts only with a chamber shown, and then announces the change itself.
    connect(m_exclude_button, &QPushButton::clicked, m_chamber_view, &AnnotatedChamberView::onApplyExclusions);
    connect(cancel, &QPushButton::clicked, m_chamber_view, &AnnotatedChamberView::onResetExclusions);
    connect(m_restore_button, &QPushButton::clicked, m_chamber_view, &AnnotatedChamberView::onClearExclusions);
    return box;
}

QWidget* QCChamberWidget::createLegend()
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(5);
    auto* showAll = legendCheckBox(tr("Show All"), this);
    auto* artefacts = legendCheckBox(tr("Artifact"), this);
    auto* analysed = legendCheckBox(tr("Analyzed Droplet"), this);
    auto* positives = legendCheckBox(tr("Positive Droplet"), this);
    auto* populations = new PopulationCombo(m_data_set, 1, this);
    grid->addWidget(showAll, 0, 0, 1, 2, Qt::AlignCenter);
    grid->addWidget(artefacts, 1, 0);
    grid->addWidget(legendIcon(QStringLiteral(":/images/Annotation_red_cross.png"), this), 1, 1);
    grid->addWidget(analysed, 2, 0);
    grid->addWidget(legendIcon(QStringLiteral(":/images/Annotation_green_cross.png"), this), 2, 1);
    grid->addWidget(positives, 3, 0);
    grid->addWidget(legendIcon(QStringLiteral(":/images/Annotation_circle_and_cross.png"), this), 3, 1);
    grid->addWidget(populations, 4, 0, 1, 2);
    auto* row = createHBoxLayout(0, 0, nullptr);
    row->addLayout(grid);

    connect(showAll, &QCheckBox::stateChanged, this, [artefacts, analysed, positives](int state) {
        for (auto* box : {artefacts, analysed, positives}) {
            box->setChecked(state > 0);
        }
    });
    connect(artefacts, &QCheckBox::stateChanged, m_chamber_view, &AnnotatedChamberView::toggleArtefactDisplay);
    connect(analysed, &QCheckBox::stateChanged, m_chamber_view, &AnnotatedChamberView::toggleAnalyzedDropletDisplay);
    connect(positives, &QCheckBox::stateChanged, m_chamber_view, &AnnotatedChamberView::togglePositiveDropletDisplay);
    connect(populations, &PopulationCombo::populationSelectionChanged, m_chamber_view,
            &AnnotatedChamberView::displayPopulation);
    // The chooser filled itself on the first population before the connection.
    if (m_data_set->populationCount() > 0) {
        m_chamber_view->displayPopulation(LibOrvidQt::Population::Index(0));
    }
    return new LibOrvidGui::CollapsableGroupBox(tr("Legend"), row, this);
}

void QCChamberWidget::rebuildChannelSelector()
{
    auto* selector = createChannelSelector();
    if (m_channel_selector != nullptr) {
        m_channel_holder->removeWidget(m_channel_selector);
        m_channel_selector->hide();
        m_channel_selector->deleteLater();
    }
    m_channel_selector = selector;
    m_channel_holder->insertWidget(0, selector, 0, Qt::AlignCenter);
    if (isVisible()) {
        m_chamber_view->zoomToFit();
    }
}

boost::optional<LibOrvid::Index> QCChamberWidget::shownChamber() const
{
    return m_chamber_view->shownChamber();
}

void QCChamberWidget::setExclusionEnabled(bool enabled)
{
    for (auto* button : {m_exclude_button, m_restore_button}) {
        if (button != nullptr) {
            button->setEnabled(enabled);
        }
    }
}

void QCChamberWidget::updateChannelNames()
{
    m_channel_selector->updateChannelNames(LibOrvidGui::channelEntries(m_data_set));
}

void QCChamberWidget::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    m_chamber_view->onChamberSelectionChanged(indexes);
    m_quality_flags->onChamberSelectionChanged(indexes);
}

void QCChamberWidget::onExclusionChanged()
{
    m_chamber_view->onExclusionChanged();
}

void QCChamberWidget::resizeEvent(QResizeEvent* event)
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
