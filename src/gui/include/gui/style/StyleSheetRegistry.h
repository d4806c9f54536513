#pragma once
// The two sizes the GUI is drawn in, and the widgets that follow the main window between them:
// a window at least 950 pixels high is drawn large (high resolution), a lower one small, with
// smaller fonts, tighter buttons and side panels two thirds as wide.

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <map>
#include <vector>

namespace Vostra::Gui {

// The kinds of registered widgets; every kind has a sheet for each size.
enum StyleKind : int { None = 0, TabBar = 1, Button = 2, SmallButton = 3 };

class StyleSheetRegistry {
public:
    // The height from which a main window is drawn large.
    static constexpr int highResolutionHeight = 950;
    // Side panels at the small size are this share of the panel width.
    static constexpr double lowResolutionScale = 2.0 / 3.0;

    // The process-wide registry, built on first use. GUI thread only, like every member.
    static StyleSheetRegistry& instance();

    // Gives `widget` (which must exist) the sheet of `kind` for the current size and keeps it
    // in step with every later switch. A kind outside the known ones gets empty sheets, and no
    // switch visits it.
    void applyStyle(QPointer<QWidget> widget, int kind);
    // Keeps `widget` at the panel width of the current size from the next switch on; its
    // width is left alone now. Deleted widgets are dropped.
    void registerFixedWidthWidget(QPointer<QWidget> widget);

    // The sheets of `kind`, whatever the current size; a kind that is not registered throws
    // std::out_of_range.
    QString highResolutionStyleSheet(int kind = Button) const;
    QString lowResolutionStyleSheet(int kind = Button) const;

    bool isHighResolution() const;

    // The main window's new client size: chooses the size class from its height.
    void updateResolution(QSize windowSize);
    // Brings every registered widget to the sheets of the given size and every fixed-width
    // widget to the panel width times `scale` (rounded up). Only sheets and widths that differ
    // from a widget's own are set, so a resize within one size class costs no re-polish.
    void applyResolution(bool highResolution, double scale);

    StyleSheetRegistry(const StyleSheetRegistry&) = delete;
    StyleSheetRegistry& operator=(const StyleSheetRegistry&) = delete;

private:
    struct Entry {
        QString templateSheet;
        QString lowResolutionSheet;
        QString highResolutionSheet;
        std::vector<QPointer<QWidget>> widgets;
    };

    StyleSheetRegistry();
    const Entry& entry(int kind) const;
    const QString& currentSheet(const Entry& entry) const;

    std::map<int, Entry> m_entries;
    std::vector<QPointer<QWidget>> m_fixed_width_widgets;
    bool m_high_resolution = true;
};

} // namespace Vostra::Gui
