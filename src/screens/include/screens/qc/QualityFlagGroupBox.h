#pragma once
// One row of a chamber's quality record: a box titled with the row's name that shows the
// row's flag as a coloured flag icon beside the row's value text.

#include <QGroupBox>
#include <QString>

class QLabel;

namespace Vostra::Gui {

class QualityFlagGroupBox : public QGroupBox {
    Q_OBJECT

public:
    // The flag icon is 20 x 20 pixels with `small_flag`, 30 x 30 otherwise, for good.
    QualityFlagGroupBox(QString title, bool small_flag, QWidget* parent = nullptr);

    // The side of the flag icon in pixels.
    int flagSide() const;

public slots:
    void setScore(QString score);
    // "Red", "Yellow", "Green" and "Gray" show their flag; any other text shows none.
    void setFlag(QString flag);

private:
    bool m_small_flag;
    QLabel* m_flag_label;
    QLabel* m_value_label;
};

} // namespace Vostra::Gui
