#pragma once
// The fluorescence histogram of one channel over the selected chambers: 80 bins over the
// 16-bit scale on a linear or logarithmic count axis, with the channel's threshold as a
// vertical line that a drag writes into the temporary zoning (with an audit entry). Pan and
// zoom, a settings pop-up (bounds, channel, scale), a help box, image saving and copying.

#include "visualization/ImageSave.h"
#include "visualization/SavableAsImage.h"
#include "visualization/WidgetImageRenderer.h"
#include "visualization/dotplots/AbstractPlot.h"
#include "visualization/dotplots/HistogramWidget.h"
#include "visualization/dotplots/PlotWithSettingsPopup.h"

#include "liborvidqt/dataset/AxisParameter.h"
#include "zoningeditor/PlotNavigator.h"

#include <QList>

#include <cstddef>

class QPushButton;

namespace Vostra::ZoningEditor {
class PlotItemAbstract;
class PlotItemEditor;
class PlotItemThreshold;
} // namespace Vostra::ZoningEditor

namespace Vostra::Gui::Visualization::Dotplots {

class TickCountFitter;

class HistogramPlot : public HistogramWidget,
                      public AbstractPlot,
                      public OrvidGui::Vexor::Visualization::WidgetImageRenderer<HistogramPlot>,
                      public SavableAsImage<HistogramPlot>,
                      public PlotWithSettingsPopup
{
    Q_OBJECT

public:
    HistogramPlot(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t channel, QWidget* parent);
    ~HistogramPlot() override;

    bool isVisible() const override { return QWidget::isVisible(); }
    // Tries the read lock; a busy data set, a chamber beyond the pipeline or a droplet without
    // the channel (logged) leave the plot dirty.
    void redraw() override;
    QString plotKind() const override;
    std::size_t yChannel() const override { return m_channel; }
    // Shows `channel` from the next redraw on (marked dirty; updateAxis or forceRedraw draws
    // it), its threshold line in the channel's colour at once.
    void setChannel(std::size_t channel);
    using AbstractPlot::selection;

    ZoningEditor::AxesBounds axesBounds() const;
    // The view kept over the redraw it requests.
    void setAxesBounds(const ZoningEditor::AxesBounds& bounds);
    // Redraws with both axes fitted to the histogram, as after a new chamber selection,
    // whatever view updateAxis or setAxesBounds asked for.
    void redrawFitted();

    ZoningEditor::PlotItemThreshold* thresholdItem() const { return m_threshold; }
    ZoningEditor::PlotNavigator* navigator() const { return m_navigator; }
    QPushButton* settingsButton() const { return m_settings_button; }

signals:
    void enteredPlot(std::size_t channel_index);
    void leavedPlot();
    void plotSetShouldUpdate();

public slots:
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    void forceRedraw();
    void updateAxis(QList<LibOrvidQt::AxisParameter> parameters);
    void displayHelpPopup();
    void copyToClipboard();
    void saveAsImage();
    void onZoningSwitched();
    void setYAxisScaleLinearOrLog(bool linear_mode);

public:
    Q_INVOKABLE double yMin();
    Q_INVOKABLE double yMax();
    Q_INVOKABLE QString yChannelName();
    Q_INVOKABLE bool isAxisScaleLinear();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void openSettings();
    void refreshThresholdLine();
    void updateThreshold();
    void commitThreshold(const QList<ZoningEditor::PlotItemAbstract*>& items);
    bool mayEditThresholds() const;

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    std::size_t m_channel;
    bool m_linear = true;
    ZoningEditor::PlotNavigator* m_navigator;
    ZoningEditor::PlotItemThreshold* m_threshold = nullptr;
    // 1.5 times the largest bin of the last redraw: where the line ends.
    double m_line_top = 1;
    QPushButton* m_settings_button;
    // Keeps the bottom and left axes' tick labels apart: fewer ticks on set bounds, fewer labels
    // while they scale themselves to the bars.
    TickCountFitter* m_tick_fitter;
    ZoningEditor::PlotItemEditor* m_editor;
    // Set by updateAxis and setAxesBounds: their redraw keeps the view instead of fitting it.
    bool m_keep_view = false;
};

} // namespace Vostra::Gui::Visualization::Dotplots
