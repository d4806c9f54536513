#pragma once
// The smallest rectangle around a curve's points, gathered part by part (one part a pool task)
// and merged: the bounding rectangle of the dot plots' point series.

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cstddef>

#include <emmintrin.h>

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

    // The extent of pointAt(i) (a QPointF reference) for i below count: both coordinates at
    // once in the two lanes of SSE2 registers, two points a step, so that the smallest and
    // largest of one point need not wait for the last point's.
    template <class PointAt> static PointExtent of(std::size_t count, const PointAt& pointAt)
    {
        if (count == 0) {
            return {};
        }
        const auto load = [&pointAt](std::size_t i) {
            const QPointF& p = pointAt(i);
            return _mm_loadu_pd(reinterpret_cast<const double*>(&p));
        };
        __m128d low[2] = {load(0), load(0)};
        __m128d high[2] = {low[0], low[0]};
        std::size_t i = 1;
        for (; i + 1 < count; i += 2) {
            for (std::size_t lane = 0; lane < 2; ++lane) {
                const __m128d p = load(i + lane);
                low[lane] = _mm_min_pd(p, low[lane]);
                high[lane] = _mm_max_pd(p, high[lane]);
            }
        }
        if (i < count) {
            const __m128d p = load(i);
            low[0] = _mm_min_pd(p, low[0]);
            high[0] = _mm_max_pd(p, high[0]);
        }
        double lowest[2];
        double highest[2];
        _mm_storeu_pd(lowest, _mm_min_pd(low[1], low[0]));
        _mm_storeu_pd(highest, _mm_max_pd(high[1], high[0]));
        return {true, lowest[0], highest[0], lowest[1], highest[1]};
    }

    // Qwt's invalid rectangle when there is no point.
    QRectF rect() const { return any ? QRectF(left, top, right - left, bottom - top) : QRectF(1.0, 1.0, -2.0, -2.0); }
};

} // namespace Vostra::Gui::Visualization::Dotplots
