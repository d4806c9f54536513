#pragma once

#include <QWidget>

class QLayout;

namespace Vostra::LibOrvidGui {

// The base of the per-channel editors: they rebuild their rows when the experiment's
// channels change and then write the experiment's values into them.
class ChannelDependentParameterWidget : public QWidget {
    Q_OBJECT

public:
    explicit ChannelDependentParameterWidget(QWidget* parent = nullptr);

    // Rebuilds the rows when the channels changed, then fills the values.
    void updateValues();

protected:
    // True when the experiment's channels differ from those of the rows shown (another
    // count, or another id at any position in ascending order).
    virtual bool channelConfigurationChanged() = 0;
    virtual void clearChannelRows() = 0;
    virtual void buildChannelRows() = 0;
    virtual void fillValues() = 0;
};

// Empties a layout: its widgets and nested layouts are deleted later, nested layouts
// emptied first.
void clearLayout(QLayout* layout);

} // namespace Vostra::LibOrvidGui
