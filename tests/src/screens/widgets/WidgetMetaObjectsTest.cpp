// The screens reach these widgets by signal and slot name: their meta-objects keep the names,
// parameter types, order and access that the callers spell.

#include "screens/widgets/ColorModeWidget.h"
#include "screens/widgets/ColoredBallWidget.h"
#include "screens/widgets/CommentWidget.h"
#include "screens/widgets/PlotNavigationWidget.h"

#include <QMetaMethod>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

// "signal name(types)" or "public slot name(types)", in meta-object order, of the class's
// own methods.
std::vector<std::string> ownMethods(const QMetaObject& meta)
{
    std::vector<std::string> methods;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        std::string kind = method.methodType() == QMetaMethod::Signal ? "signal" : "slot";
        if (method.methodType() == QMetaMethod::Slot) {
            kind = (method.access() == QMetaMethod::Public ? "public " : "private ") + kind;
        }
        methods.push_back(kind + " " + method.methodSignature().toStdString());
    }
    return methods;
}

TEST(WidgetMetaObjectsTest, ClassesSignalsAndSlotsAsTheScreensCallThem)
{
    const struct {
        const QMetaObject* meta;
        const char* className;
        const char* superClass;
        std::vector<std::string> methods;
    } classes[] = {
        {&ColorModeWidget::staticMetaObject,
         "Vostra::Gui::ColorModeWidget",
         "QWidget",
         {"signal colorModeChanged(LibOrvidQt::ColorMode)", "public slot enableFullColorMode(bool)",
          "public slot enableSimplexColorMode(bool)", "public slot enableDuplexColorMode(bool)",
          "public slot enablePopulationColorMode(bool)", "public slot setColorMode(LibOrvidQt::ColorMode)"}},
        {&ColoredBallWidget::staticMetaObject,
         "Vostra::Gui::ColoredBallWidget",
         "QWidget",
         {"public slot changeColor(QColor)"}},
        {&CommentEditor::staticMetaObject,
         "Vostra::Gui::CommentEditor",
         "QTextEdit",
         {"signal editionProbablyFinished()"}},
        {&CommentWidget::staticMetaObject, "Vostra::Gui::CommentWidget", "QWidget", {"public slot updateValues()"}},
        {&PlotNavigationWidget::staticMetaObject,
         "Vostra::Gui::PlotNavigationWidget",
         "QWidget",
         {"signal setToDisplayChanged(int,int)", "signal addSet()", "signal removeCurrentSet(int,int)",
          "public slot numberOfElementsChanged(int,int)"}},
    };
    for (const auto& c : classes) {
        EXPECT_STREQ(c.meta->className(), c.className);
        EXPECT_STREQ(c.meta->superClass()->className(), c.superClass) << c.className;
        EXPECT_EQ(ownMethods(*c.meta), c.methods) << c.className;
    }
}

} // namespace
} // namespace Vostra::Gui
