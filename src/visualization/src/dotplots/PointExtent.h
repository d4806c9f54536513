#pragma once
// The smallest rectangle around a curve's points, gathered part by part (one part a pool task)
// and merged: the bounding rectangle of the dot plots' point series.

#include <QPointF>
#include <QRectF>

#include <algorithm>

namespace Vostra::Gui::Visualization::Dotplots {

struct PointExtent {
    bool any = false;
    double left = 0, right = 0, top = 0, bottom = 0;

    void add(const QPointF& p)
    {
        if (!any) {
            *this = {true, p.x(), p.x(), p.y(), p.y()};
            return;
        }
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }

    void add(const PointExtent& other)
    {
        if (!other.any) {
            return;
        }
        if (!any) {
            *this = other;
            return;
        }
        left = std::min(left, other.left);
        right = std::max(right, other.right);
        top = std::min(top, other.top);
        bottom = std::max(bottom, other.bottom);
    }

    // Qwt's invalid rectangle when there is no point.
    QRectF rect() const { return any ? QRectF(left, top, right - left, bottom - top) : QRectF(1.0, 1.0, -2.0, -2.0); }
};

} // namespace Vostra::Gui::Visualization::Dotplots
