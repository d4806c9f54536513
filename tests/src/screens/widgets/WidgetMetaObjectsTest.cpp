// The screens reach these widgets by signal and slot name: their meta-objects keep the names,
// parameter types, order and access that the callers spell.

#include "screens/widgets/ColorModeWidget.h"
#include "screens/widgets/ColoredBallWidget.h"
#include "screens/widgets/CommentWidget.h"
#include "screens/widgets/PlotNavigationWidget.h"
#include "screens/widgets/PopulationCombo.h"
#include "screens/widgets/SimpleRosaceWidget.h"
#include "screens/zoning/PolygonsWidget.h"
#include "screens/zoning/ThresholdEditor.h"
#include "screens/zoning/ThresholdsWidget.h"
#include "screens/zoning/ZoningWidget.h"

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
    // methodCount() includes inherited methods, so the loop starts at methodOffset(), the index of
    // the first method the class declares itself. Starting at 0 would put QObject's and QWidget's
    // own signals and slots in front of each list.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // Whatever is not a signal starts out as "slot". An invokable method that is not a slot
        // skips the access prefix below and reads as a bare "slot name()", which no entry in the
        // table matches, so adding one shows up as a difference.
        std::string kind = method.methodType() == QMetaMethod::Signal ? "signal" : "slot";
        if (method.methodType() == QMetaMethod::Slot) {
            // The test for Public has one alternative only, so a protected slot would also read
            // "private slot".
            kind = (method.access() == QMetaMethod::Public ? "public " : "private ") + kind;
        }
        // methodSignature() is the normalised text: no spaces, const references reduced to the
        // plain type, no return type. Type names stay as the header spells them, so "size_t" and
        // "std::size_t" are different strings here even though the C++ type is the same, and
        // string-based connections tell them apart too.
        methods.push_back(kind + " " + method.methodSignature().toStdString());
    }
    return methods;
}

// Each class is compared as a complete list, so a method added, removed, renamed, moved or given
// another access fails the test just as a changed parameter does. A deliberate change to one of
// these headers needs the same change in the table, and in the callers that use the name as a
// string.
TEST(WidgetMetaObjectsTest, ClassesSignalsAndSlotsAsTheScreensCallThem)
{
    const struct {
        // The static meta-object is enough for these checks, so no widget is constructed.
        const QMetaObject* meta;
        const char* className;
        // The direct base as the meta-object system knows it. It is QWidget for most rows, but
        // CommentEditor has QTextEdit and ThresholdsWidget a base class of the program itself,
        // whose own methods are then absent from the list.
        const char* superClass;
        // Signals come first and slots after them, as moc lays them out, each group in the order
        // of its declarations. A method with default arguments would take one entry for each
        // shorter form.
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
        {&PolygonsWidget::staticMetaObject,
         "Vostra::Gui::PolygonsWidget",
         "QWidget",
         {"signal removeCurrent()", "public slot isPopulationAutocreationActivated()"}},
        {&PopulationCombo::staticMetaObject,
         "Vostra::Gui::PopulationCombo",
         "QWidget",
         {"signal populationSelectionChanged(boost::optional<LibOrvidQt::Population::Index>)",
          "public slot setPopulationSelection(boost::optional<LibOrvidQt::Population::Index>)"}},
        {&SimpleRosaceWidget::staticMetaObject,
         "Vostra::Gui::SimpleRosaceWidget",
         "QWidget",
         {"public slot displayHelpPopup()", "public slot updateOneChannel(size_t)", "public slot update(size_t,size_t)",
          "public slot reset()"}},
        {&ThresholdEditor::staticMetaObject,
         "Vostra::Gui::ThresholdEditor",
         "QWidget",
         {"signal valueUpdated(std::size_t,std::size_t)", "public slot setValue(std::size_t)", "public slot commit()",
          "public slot reset()", "public slot clear()"}},
        {&ThresholdsWidget::staticMetaObject,
         "Vostra::Gui::ThresholdsWidget",
         "Vostra::LibOrvidGui::ChannelDependentParameterWidget",
         {"signal colorModeChanged(LibOrvidQt::ColorMode)",
          "signal populationSelectionChanged(boost::optional<LibOrvidQt::Population::Index>)",
          "signal heavyProcessingStarted()", "signal heavyProcessingFinished()",
          "public slot updateRosaceImageOneChannel(size_t)", "public slot updateRosaceImage(size_t,size_t)",
          "public slot resetRosaceImage()", "public slot enableFullColorMode(bool)",
          "public slot enableSimplexColorMode(bool)", "public slot enableDuplexColorMode(bool)",
          "public slot enablePopulationColorMode(bool)", "public slot resetValues()",
          "public slot updateWidgetsVisbility()", "public slot setColorMode(LibOrvidQt::ColorMode)",
          "public slot getCurrentColorMode()", "public slot onChamberSelectionChanged(QList<LibOrvid::Index>)",
          "private slot onAutoClicked()", "private slot onApplyClicked()", "private slot onCancelClicked()",
          "private slot onZoningModified()", "private slot onThresholdEditorValueUpdated(std::size_t,std::size_t)"}},
        {&ZoningWidget::staticMetaObject,
         "Vostra::Gui::ZoningWidget",
         "QWidget",
         {"signal colorModeChanged(LibOrvidQt::ColorMode)",
          "signal populationSelectionChanged(boost::optional<LibOrvidQt::Population::Index>)",
          "signal zoningSwitched()", "signal removeCurrentPolygons()", "signal heavyProcessingStarted()",
          "signal heavyProcessingFinished()", "signal setToDisplayChanged(int,int)", "signal addSet()",
          "signal removeCurrentSet(int,int)", "signal saveSetInExperiment()", "signal exportSetAsFile()",
          "public slot updateRosaceImageOneChannel(size_t)", "public slot updateRosaceImage(size_t,size_t)",
          "public slot resetRosaceImage()", "public slot enableFullColorMode(bool)",
          "public slot enableSimplexColorMode(bool)", "public slot enableDuplexColorMode(bool)",
          "public slot enablePopulationColorMode(bool)",
          "public slot onChamberSelectionChanged(QList<LibOrvid::Index>)", "public slot updateWidgetsVisbility()",
          "public slot setColorMode(LibOrvidQt::ColorMode)", "public slot getCurrentColorMode()",
          "public slot numberOfPlotPagesChanged(int,int)"}},
    };
    // The checks are EXPECTs, so a mismatch in one class still lets the following ones be
    // compared.
    for (const auto& c : classes) {
        // STREQ compares the characters; a plain equality would compare two unrelated pointers.
        EXPECT_STREQ(c.meta->className(), c.className);
        // superClass() is null only for a class without a base in the meta-object system. The rows
        // are all widgets, so it can be dereferenced.
        EXPECT_STREQ(c.meta->superClass()->className(), c.superClass) << c.className;
        EXPECT_EQ(ownMethods(*c.meta), c.methods) << c.className;
    }
}

} // namespace
} // namespace Vostra::Gui
