#pragma once
// Polygon vertices as texts, for audit-trail entries and exports.

#include <QPointF>
#include <QVector>

#include <string>

namespace Vostra::LibOrvidQt::Zoning {

// The coordinates rounded to integers (halves away from zero) as "x;y": (12.5, -3.2) gives
// "13;-3". gsl::narrowing_error for a coordinate outside the 32-bit int range.
std::wstring pointToText(const QPointF& point);

// Every vertex text between "(" and ")", separated by "; ": "(1;2); (3;4)"; empty for no vertex.
std::wstring polygonToText(const QVector<QPointF>& polygon);
// The low and high bounds of a zone on a channel, rounded as vertices are: "low;high".
std::wstring boundsToText(double low, double high);

} // namespace Vostra::LibOrvidQt::Zoning
