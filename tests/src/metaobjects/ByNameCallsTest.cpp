// Slots invoked by name: the signature built from the name and the argument type names must
// equal the declared one after Qt's normalisation, namespace qualification included.

#include "MetaObjectContract.h"
#include "TestReceivers.h"

#include "shell/CentralScreen.h"
#include "shell/startup/MetaTypes.h"

#include "screens/plotexport/PlotExporter.h"
#include "screens/selection/WidgetWithChamberSelection.h"

#include "liborvidgui/helpers/SlotInvocation.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/SortedIndex.h"

#include <QMetaMethod>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::ExperimentMvc::SortedIndex;
using Visualization::FullSpellingReceiver;
using Visualization::ShortSpellingReceiver;

// The declared signature of `method` of `className` in the contract table.
std::string contractSignature(const std::string& className, const std::string& method)
{
    // Gives an empty string when the class has no row or the row has no such method. If a name is
    // declared more than once, the first entry counts.
    const auto* row = MetaObjectContract::findRow(className);
    if (row != nullptr) {
        for (const auto& entry : row->methods) {
            if (MetaObjectContract::methodName(entry.declaration) == method) {
                return MetaObjectContract::normalizedSignature(entry.declaration);
            }
        }
    }
    return {};
}

std::string declaredSignature(const QObject& object, const char* method)
{
    const QMetaObject* meta = object.metaObject();
    // Starting at methodOffset skips inherited methods, so the result is empty unless the object's
    // own class declares the method.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).name() == method) {
            return meta->method(i).methodSignature().toStdString();
        }
    }
    return {};
}

TEST(ByNameCallsTest, TheChamberSelectionReachesEveryStagePageInBothSpellings)
{
    // Done before the pages are built and called, so the types named in the signatures are
    // registered by then.
    registerMetaTypes();
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    PlotExporter exporter(&dataSet);
    CentralScreen central(&dataSet, &exporter);
    // The search stops at the direct children of the central screen, so a selection widget nested
    // inside a page is not counted as a stage page.
    const auto pages = central.findChildren<WidgetWithChamberSelection*>(QString(), Qt::FindDirectChildrenOnly);
    std::set<std::string> classes;
    for (auto* page : pages) {
        classes.insert(page->metaObject()->className());
    }
    EXPECT_EQ(classes, (std::set<std::string>{"Vostra::Gui::QCWidget", "Vostra::Gui::EditDataWidget",
                                              "Vostra::Gui::CompensationWidget", "Vostra::Gui::AnalyseDataWidget",
                                              "Vostra::Gui::ExploreWidget", "Vostra::Gui::ViewResultsTableWithHeader",
                                              "Vostra::Gui::ViewResultsGraphs", "Vostra::Gui::ExportTabs"}));

    const QList<SortedIndex> rows{SortedIndex(0), SortedIndex(2)};
    for (auto* page : pages) {
        SCOPED_TRACE(page->metaObject()->className());
        EXPECT_TRUE(LibOrvidGui::hasSlot(page, "setChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>&)"));
        // QArgument passes its type name as plain text and keeps a reference to the list, so rows
        // has to outlive the call. Receiver and caller are in the same thread, which makes the
        // call direct: it has finished when invokeMethod returns.
        EXPECT_TRUE(QMetaObject::invokeMethod(
            page, "setChamberSelection",
            QArgument<QList<SortedIndex>>("const QList<LibOrvidQt::ExperimentMvc::SortedIndex>&", rows)));
        // Qt's normalisation removes the const and the reference, so the spelling by value leads
        // to the same slot.
        EXPECT_TRUE(QMetaObject::invokeMethod(
            page, "setChamberSelection", QArgument<QList<SortedIndex>>("QList<LibOrvidQt::ExperimentMvc::SortedIndex>", rows)));
    }
}

TEST(ByNameCallsTest, OnlyTheWrittenNamespaceQualificationFindsTheSlot)
{
    // The receivers spell the slot as the contract does for the plots and the flags panel.
    ShortSpellingReceiver shortForm;
    FullSpellingReceiver fullForm;
    // Ties the two receivers to the contract table: if a declaration there changes its spelling,
    // these checks fail before the calls below are taken as proof for the real classes.
    EXPECT_EQ(declaredSignature(shortForm, "onChamberSelectionChanged"),
              contractSignature("Vostra::Gui::Visualization::Dotplots::QwtDotplot", "onChamberSelectionChanged"));
    EXPECT_EQ(declaredSignature(fullForm, "onChamberSelectionChanged"),
              contractSignature("Vostra::Gui::QualityFlagsWidget", "onChamberSelectionChanged"));

    const QList<LibOrvid::Index> chambers{LibOrvid::Index(1), LibOrvid::Index(2), LibOrvid::Index(3)};
    // Sends the same list under a type name chosen by the caller. The compiler does not compare
    // that name with the C++ type, so the name alone decides whether a slot is found.
    const auto call = [&](QObject& receiver, const char* typeName) {
        return QMetaObject::invokeMethod(&receiver, "onChamberSelectionChanged",
                                         QArgument<QList<LibOrvid::Index>>(typeName, chambers));
    };
    EXPECT_TRUE(call(shortForm, "const QList<LibOrvid::Index>&"));
    EXPECT_EQ(shortForm.chambers, 3);
    // Both spellings mean the same C++ type, but the lookup compares text, and normalisation does
    // not add the missing "Vostra::". invokeMethod returns false, the slot is not run, and
    // chambers keeps its -1.
    EXPECT_FALSE(call(fullForm, "const QList<LibOrvid::Index>&"));
    EXPECT_EQ(fullForm.chambers, -1);

    // Clears the 3 left by the first call, so that the -1 expected below proves the slot was not
    // run again.
    shortForm.chambers = -1;
    EXPECT_TRUE(call(fullForm, "QList<Vostra::LibOrvid::Index>"));
    EXPECT_EQ(fullForm.chambers, 3);
    EXPECT_FALSE(call(shortForm, "QList<Vostra::LibOrvid::Index>"));
    EXPECT_EQ(shortForm.chambers, -1);

    EXPECT_TRUE(LibOrvidGui::hasSlot(&shortForm, "onChamberSelectionChanged(const QList<LibOrvid::Index>&)"));
    EXPECT_FALSE(LibOrvidGui::hasSlot(&fullForm, "onChamberSelectionChanged(const QList<LibOrvid::Index>&)"));
    // A null object is a permitted argument and has no slots, so the answer is false.
    EXPECT_FALSE(LibOrvidGui::hasSlot(nullptr, "onChamberSelectionChanged(const QList<LibOrvid::Index>&)"));
}

} // namespace
} // namespace Vostra::Gui
