#include "guitestsupport/PopUpCloser.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace Vostra::TestSupport {

PopUpCloser::PopUpCloser(PopUpText kept)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this, kept] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        QStringList lines;
        for (const auto* label : modal->findChildren<QLabel*>()) {
            if ((kept == PopUpText::AllLabels || label->wordWrap()) && !label->text().isEmpty()) {
                lines << label->text();
            }
        }
        texts << lines.join('\n');
        modal->close();
    });
    m_timer.start(5);
}

} // namespace Vostra::TestSupport
