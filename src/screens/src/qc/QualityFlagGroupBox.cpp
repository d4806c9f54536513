#include "screens/qc/QualityFlagGroupBox.h"

#include "liborvidgui/helpers/QualityFlags.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Vostra::Gui {

QualityFlagGroupBox::QualityFlagGroupBox(QString title, bool small_flag, QWidget* parent)
    : QGroupBox(title, parent), m_small_flag(small_flag), m_flag_label(new QLabel(this)),
      m_value_label(new QLabel(this))
{
    setAlignment(Qt::AlignHCenter);
    m_flag_label->setAlignment(Qt::AlignCenter);
    m_value_label->setMargin(0);
    m_value_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addSpacing(16);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(0);
    row->addWidget(m_flag_label);
    row->addWidget(m_value_label);
    outer->addLayout(row);
}

int QualityFlagGroupBox::flagSide() const
{
    return m_small_flag ? 20 : 30;
}

void QualityFlagGroupBox::setScore(QString score)
{
    m_value_label->setText(score);
}

void QualityFlagGroupBox::setFlag(QString flag)
{
    const QPixmap picture = LibOrvidGui::qualityFlagPixmap(flag);
    if (picture.isNull()) {
        m_flag_label->setPixmap(QPixmap());
        return;
    }
    const int side = flagSide();
    m_flag_label->setPixmap(picture.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation));
}

} // namespace Vostra::Gui
