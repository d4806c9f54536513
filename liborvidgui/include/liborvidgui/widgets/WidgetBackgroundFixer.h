#pragma once

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

class QPaintEvent;

namespace Vostra::LibOrvidGui {

// Makes a widget class paint its style-sheet background, which a plain QWidget subclass
// otherwise leaves unpainted.
template <class T> class WidgetBackgroundFixer : public T {
public:
    using T::T;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStyleOption option;
        option.initFrom(this);
        QPainter painter(this);
        this->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
};

} // namespace Vostra::LibOrvidGui
