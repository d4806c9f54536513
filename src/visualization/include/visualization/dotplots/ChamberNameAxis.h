#pragma once
// The x scale draws of the plots that lay chambers side by side: each major tick at a
// chamber's middle carries the chamber's row label, looked up by exact tick value; any other
// tick carries none. ChamberNameAxis2 serves the 1-D dot plots, ChamberNameAxis the
// concentration bar plot.

#include <qwt_scale_draw.h>
#include <qwt_text.h>

#include <QString>

#include <map>

namespace Vostra::Gui::Visualization::Dotplots {

class ChamberLabelScaleDraw : public QwtScaleDraw
{
public:
    // Tick value -> label, empty at construction.
    std::map<double, QString>& labels() { return m_labels; }
    const std::map<double, QString>& labels() const { return m_labels; }

    QwtText label(double value) const override;

private:
    std::map<double, QString> m_labels;
};

class ChamberNameAxis : public ChamberLabelScaleDraw
{
};

class ChamberNameAxis2 : public ChamberLabelScaleDraw
{
};

} // namespace Vostra::Gui::Visualization::Dotplots
