#pragma once
// The parts of a chamber's row label: background, row number, name and quality flag.

#include <QString>

class QPainter;
class QRect;

namespace Vostra::Gui::ExperimentMvc {

class ChamberListDrawing {
public:
    virtual ~ChamberListDrawing();

protected:
    // Fills the rectangle with the selection colour when selected, else white.
    void drawBackground(QPainter* painter, const QRect& rect, bool selected) const;
    // "<row + 1>." in grey, left-aligned and centred vertically.
    void drawRowNumber(QPainter* painter, const QRect& rect, int row) const;
    // The name in the painter's pen, shortened to 32 characters and "..." from 32 on.
    void drawName(QPainter* painter, const QRect& rect, const QString& name) const;
    // The flag picture of the name ("Red", "Yellow", "Green", "Gray"; any other: none) in
    // the square, and the excluded-droplets overlay over it when asked.
    void drawFlag(QPainter* painter, const QRect& square, const QString& flag, bool excluded) const;
};

} // namespace Vostra::Gui::ExperimentMvc
