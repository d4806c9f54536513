#pragma once
// The samples of a dot curve kept as the parts they were computed in (one per chamber), in
// order, without copying them into one array (held by the series, or read in place): sample i is found by its part, the bounding
// rectangle is computed over the parts in parallel, once.

#include "liborvidqt/display/PointSpan.h"

#include <qwt_series_data.h>

#include <QPointF>
#include <QVector>

#include <cstddef>
#include <vector>

namespace Vostra::Gui::Visualization::Dotplots {

class PartedPointSeries : public QwtSeriesData<QPointF>
{
public:
    explicit PartedPointSeries(std::vector<QVector<QPointF>> parts);
    // The spans read in place: their points must neither change nor go away while the series
    // is a curve's data.
    explicit PartedPointSeries(std::vector<LibOrvidQt::PointSpan> spans);
    // The same with their bounding rectangle, known already.
    PartedPointSeries(std::vector<LibOrvidQt::PointSpan> spans, const QRectF& bounds);

    size_t size() const override { return m_size; }
    // i below size() (contract).
    QPointF sample(size_t i) const override;
    // Smallest and largest coordinates, as Qwt's own series give; (1, 1, -2, -2) when empty.
    QRectF boundingRect() const override;

    const std::vector<LibOrvidQt::PointSpan>& spans() const { return m_spans; }

private:
    std::vector<QVector<QPointF>> m_parts;
    std::vector<LibOrvidQt::PointSpan> m_spans;
    // Sequence position of each part's first sample.
    std::vector<std::size_t> m_starts;
    std::size_t m_size = 0;
    mutable bool m_bounds_known = false;
};

} // namespace Vostra::Gui::Visualization::Dotplots
