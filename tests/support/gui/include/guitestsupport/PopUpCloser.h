#pragma once

#include <QStringList>
#include <QTimer>

namespace Vostra::TestSupport {

// Which labels of a pop-up make its kept text.
enum class PopUpText {
    AllLabels,
    // The message, without the title and other labels that do not wrap their text.
    WrappedLabels,
};

// Closes every modal pop-up that shows while it exists and keeps its text: the non-empty texts
// of its labels, one line each.
class PopUpCloser {
public:
    explicit PopUpCloser(PopUpText kept = PopUpText::AllLabels);
    PopUpCloser(const PopUpCloser&) = delete;
    PopUpCloser& operator=(const PopUpCloser&) = delete;

    // One entry a closed pop-up, in the order they showed.
    QStringList texts;

private:
    QTimer m_timer;
};

} // namespace Vostra::TestSupport
