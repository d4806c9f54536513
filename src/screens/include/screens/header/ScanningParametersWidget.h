#pragma once
// The "Scanning Parameters" panel of the experiment header: the exposure time of every channel
// beside its disc, and the focus, scanner, mix, kit and chip type; read only.

#include "liborvidgui/channels/ChannelDependentParameterWidget.h"

#include <cstddef>
#include <map>

class QGridLayout;
class QLabel;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

// Channel c has its exposure time on grid row c + 1. Without chambers the scanner, mix, kit
// and chip-type lines keep the text they had.
class ScanningParametersWidget : public LibOrvidGui::ChannelDependentParameterWidget {
    Q_OBJECT

public:
    // The data set is not owned and must outlive the panel.
    explicit ScanningParametersWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

protected:
    bool channelConfigurationChanged() override;
    void clearChannelRows() override;
    void buildChannelRows() override;
    void fillValues() override;

private:
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    QLabel* m_focus;
    QLabel* m_scanner;
    QLabel* m_mix;
    QLabel* m_kit;
    QLabel* m_chip_type;
    std::map<std::size_t, QLabel*> m_exposure_labels;
    QGridLayout* m_grid;
};

} // namespace Vostra::Gui
