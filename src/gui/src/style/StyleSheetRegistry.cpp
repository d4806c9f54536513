/*
 * Keeps style sheets in a low and a high resolution form and remembers which widgets use them.
 * applyStyle gives a widget the sheet for the present resolution, and updateResolution later
 * switches the registered widgets when the window height crosses the limit. Panels registered for
 * a fixed width are resized in the same pass. Widgets are held through guarded pointers, so they
 * may be deleted at any time without telling the registry.
 */
#include "gui/style/StyleSheetRegistry.h"

#include "liborvidgui/style/Palette.h"
#include "liborvidqt/GuiSettings.h"

#include <gsl/narrow>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Vostra::Gui {

using namespace LibOrvidGui;

namespace {

// The end of both push-button sheets: border colour and the states' backgrounds.
QString buttonTail()
{
    return themeColor + QStringLiteral(";background-color: white ; }QPushButton:hover { background-color: ") +
           lightAccentColor + QStringLiteral("; }QPushButton:disabled { background-color: ") + lightGrayColor +
           QStringLiteral("; border-color:gray}QPushButton:pressed { background-color: ") + themeColor +
           QStringLiteral("; }QPushButton:checked { background-color: ") + selectionColor + QStringLiteral("; }");
}

QString tabBarTemplate()
{
    return QStringLiteral("QTabBar::tab {border-radius: 12px; margin-right:20px;margin-left:20px;background-color: "
                          "rgb(225, 225, 225); border: 2px solid rgb(220, 220, 220);font-size:%1px;}"
                          "QTabBar::tab:hover{background-color:rgb(240, 240, 240)}QTabBar::tab:selected"
                          "{background-color:white; border: 2px solid ") +
           lightGrayColor + QStringLiteral(";}QTabBar::tear{width:0px,border:none;}");
}

// The markers are %1 for the font size, %2 for the left and right padding and %3 for the top and
// bottom padding.
QString buttonTemplate()
{
    return QStringLiteral("QPushButton{ font: %1px; padding-left: %2px; padding-right: %2px; padding-bottom: %3px; "
                          "padding-top: %3px; border: 1px solid ") +
           buttonTail();
}

QString smallButtonTemplate()
{
    return QStringLiteral("QPushButton{ font: %1px; padding-left: 4px; padding-right: 4px; padding-bottom: 4px; "
                          "padding-top: 4px; border: 1px solid ") +
           buttonTail();
}

// A guarded pointer turns null when its widget is deleted. Removing those entries first lets the
// loops in applyResolution dereference the rest without a check.
template <typename Guard>
void dropDeleted(std::vector<Guard>& guards)
{
    guards.erase(std::remove_if(guards.begin(), guards.end(), [](const Guard& guard) { return guard.isNull(); }),
                 guards.end());
}

} // namespace

StyleSheetRegistry& StyleSheetRegistry::instance()
{
    static StyleSheetRegistry registry;
    return registry;
}

StyleSheetRegistry::StyleSheetRegistry()
{
    // This kind has empty sheets, so applying it clears a widget's own style sheet.
    m_entries[None] = Entry{};
    const QString tabBar = tabBarTemplate();
    m_entries[TabBar] = Entry{tabBar, tabBar.arg(12), tabBar.arg(14), {}};
    const QString button = buttonTemplate();
    // Each arg call fills the lowest marker left. The first sheet gets font 12, side padding 10
    // and vertical padding 5; the second gets 16, 20 and 10.
    m_entries[Button] = Entry{button, button.arg(12).arg(10).arg(5), button.arg(16).arg(20).arg(10), {}};
    const QString smallButton = smallButtonTemplate();
    m_entries[SmallButton] = Entry{smallButton, smallButton.arg(9), smallButton.arg(11), {}};
}

// The read-only lookup throws for an unknown kind instead of adding an entry.
const StyleSheetRegistry::Entry& StyleSheetRegistry::entry(int kind) const
{
    const auto found = m_entries.find(kind);
    if (found == m_entries.end()) {
        throw std::out_of_range("invalid map<K, T> key");
    }
    return found->second;
}

const QString& StyleSheetRegistry::currentSheet(const Entry& entry) const
{
    return m_high_resolution ? entry.highResolutionSheet : entry.lowResolutionSheet;
}

void StyleSheetRegistry::applyStyle(QPointer<QWidget> widget, int kind)
{
    Entry& target = m_entries[kind];
    // The widget must not be null. Its sheet is set before the pointer is moved into the list,
    // because the move may leave it empty.
    widget->setStyleSheet(currentSheet(target));
    target.widgets.push_back(std::move(widget));
}

// Registering does not set the width; that happens at the next applyResolution.
void StyleSheetRegistry::registerFixedWidthWidget(QPointer<QWidget> widget)
{
    m_fixed_width_widgets.push_back(std::move(widget));
}

QString StyleSheetRegistry::highResolutionStyleSheet(int kind) const
{
    return entry(kind).highResolutionSheet;
}

QString StyleSheetRegistry::lowResolutionStyleSheet(int kind) const
{
    return entry(kind).lowResolutionSheet;
}

bool StyleSheetRegistry::isHighResolution() const
{
    return m_high_resolution;
}

void StyleSheetRegistry::updateResolution(QSize windowSize)
{
    // Only the height decides, and a height equal to the limit already counts as high.
    const bool high = windowSize.height() >= highResolutionHeight;
    applyResolution(high, high ? 1.0 : lowResolutionScale);
}

void StyleSheetRegistry::applyResolution(bool highResolution, double scale)
{
    // Must be set before the loop, since currentSheet reads it.
    m_high_resolution = highResolution;
    for (const int kind : {None, TabBar, Button, SmallButton}) {
        Entry& kindEntry = m_entries[kind];
        dropDeleted(kindEntry.widgets);
        const QString& sheet = currentSheet(kindEntry);
        for (const QPointer<QWidget>& widget : kindEntry.widgets) {
            // Setting a style sheet makes Qt restyle the widget and its children, so an unchanged
            // sheet is skipped.
            if (widget->styleSheet() != sheet) {
                widget->setStyleSheet(sheet);
            }
        }
    }

    // Rounded up to whole pixels: a panel width of 301 at a scale of 0.5 gives 150.5 and so 151.
    // The setting is read on each call, and gsl::narrow throws if the result does not fit an int.
    const int width = gsl::narrow<int>(std::ceil(LibOrvidQt::GuiSettings::instance().panelWidth * scale));
    dropDeleted(m_fixed_width_widgets);
    for (const QPointer<QWidget>& widget : m_fixed_width_widgets) {
        if (widget->minimumWidth() != width || widget->maximumWidth() != width) {
            widget->setFixedWidth(width);
        }
    }
}

} // namespace Vostra::Gui
