#pragma once

namespace Vostra::LibOrvidGui {

// The progress shown on the application's task-bar button during long tasks. This desktop
// has no such indicator, so the class keeps the indicator's state (range 0 to 100, value,
// visibility) and shows nothing.
class TaskbarProgress {
public:
    TaskbarProgress() = default;
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    // A value outside 0 to 100 is ignored, as the indicator does.
    void setValue(int value);
    void show();
    // Value 0, then hidden.
    void reset();

    int value() const;
    bool isVisible() const;
    static constexpr int minimum = 0;
    static constexpr int maximum = 100;

private:
    int m_value = 0;
    bool m_visible = false;
};

} // namespace Vostra::LibOrvidGui
