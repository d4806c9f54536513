#pragma once
// A one-line label that never asks for more width than its owner gives: a text too long for
// its width is drawn shortened in the middle with "…", while text() keeps the whole text.

#include <QLabel>
#include <QString>

class QPaintEvent;

namespace Vostra::Gui {

// For plain texts only (no rich text, pictures or word wrap). Its smallest width is that of
// "…" and its margins, so a layout of fixed width shrinks it instead of cutting what follows.
class ElidingLabel : public QLabel {
public:
    explicit ElidingLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // The text as drawn at the current width: whole when it fits, else shortened with "…".
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Vostra::Gui
