#pragma once

#include <QGroupBox>
#include <QString>

class QLayout;

namespace Vostra::LibOrvidGui {

// A group box whose title check box (drawn as an up or down arrow) folds its content away:
// every widget of the content layout, nested layouts included, is hidden while folded.
class CollapsableGroupBox : public QGroupBox {
    Q_OBJECT
public:
    // Expanded at start; `content` is laid out inside the box.
    CollapsableGroupBox(QString title, QLayout* content, QWidget* parent);

    void setCollapsed(bool collapsed);

private:
    void setContentVisible(bool visible);

    QLayout* m_content_layout;
};

} // namespace Vostra::LibOrvidGui
