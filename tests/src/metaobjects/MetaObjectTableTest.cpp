// Holds every registered GUI class to its row of the contract table: class name, superclass,
// own methods in meta-object order (kind, access, return type, normalised signature,
// parameter names, default-argument entries) and read-only properties. Rows whose class is
// not built yet are listed by subsystem.

#include "MetaObjectContract.h"
#include "RegisteredClasses.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Vostra::Gui::MetaObjectContract {
namespace {

// The text must agree word for word with what the QMetaMethod overload of describe builds from
// access and method type. Invokables are spelled only as public, so a protected or private
// invokable matches no row.
std::string kindText(Kind kind)
{
    switch (kind) {
    case Kind::Signal:
        return "signal";
    case Kind::PublicSlot:
        return "public slot";
    case Kind::ProtectedSlot:
        return "protected slot";
    case Kind::PrivateSlot:
        return "private slot";
    case Kind::Invokable:
        return "public invokable";
    }
    // Reached only for a value outside the enumeration, since each enumerator returns above.
    return "";
}

// The comma goes before every part but the first, so empty parts keep their place: {"",
// "x_channel"} gives ",x_channel", and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i ? "," : "") + parts[i];
    }
    return text;
}

// One method entry as text, in the same form for a row and for a meta-method, so that a
// difference shows in the test's message.
// Parameter names are informative: a name the row writes must be the declared one, a
// parameter the row leaves unnamed may have any name ("*").
std::string describe(const MethodRow& row)
{
    // One element per parameter, empty where the row writes no name; "recentFileOpened(QString)"
    // therefore ends in "names(*)".
    std::vector<std::string> names = parameterNames(row.declaration);
    for (auto& name : names) {
        name = name.empty() ? "*" : name;
    }
    // A public slot row "showItem(const QVariant& item_info, bool on)" becomes "public slot void
    // showItem(QVariant,bool) names(item_info,on)".
    return kindText(row.kind) + " " + row.returnType + " " + normalizedSignature(row.declaration) + " names(" +
           joined(names) + ")" + (row.defaultArgumentEntry ? " default-argument entry" : "");
}

// `unnamed` lists the parameters whose name is not compared.
std::string describe(const QMetaMethod& method, const std::vector<bool>& unnamed = {})
{
    std::string kind;
    const std::string access = method.access() == QMetaMethod::Public      ? "public"
                               : method.access() == QMetaMethod::Protected ? "protected"
                                                                           : "private";
    // Signals are written without their access, as in kindText; for slots and invokables the
    // access is part of the compared text.
    switch (method.methodType()) {
    case QMetaMethod::Signal:
        kind = "signal";
        break;
    case QMetaMethod::Slot:
        kind = access + " slot";
        break;
    case QMetaMethod::Method:
        kind = access + " invokable";
        break;
    // kindText has no counterpart for this text, so it could not equal any row.
    case QMetaMethod::Constructor:
        kind = access + " constructor";
        break;
    }
    std::vector<std::string> names;
    for (const auto& name : method.parameterNames()) {
        // names grows by one per round, so its size is the index of the current parameter.
        // Parameters beyond the end of unnamed keep their declared name.
        const bool any = names.size() < unnamed.size() && unnamed[names.size()];
        names.push_back(any ? "*" : name.toStdString());
    }
    // moc marks the shortened entries it generates for default arguments as cloned; this is the
    // counterpart of the row's defaultArgumentEntry.
    const bool cloned = (method.attributes() & QMetaMethod::Cloned) != 0;
    return kind + " " + method.typeName() + " " + method.methodSignature().toStdString() + " names(" + joined(names) +
           ")" + (cloned ? " default-argument entry" : "");
}

// A row can only express a read-only property, so the suffix is fixed and a property with any
// other trait differs from it.
std::string describe(const PropertyRow& row)
{
    return row.type + " " + row.name + " read-only";
}

std::string describe(const QMetaProperty& property)
{
    // These are the flags moc gives a property declared with READ alone: designable, scriptable
    // and stored are on by default, the rest are off. One additional WRITE, RESET, NOTIFY,
    // CONSTANT or FINAL turns the text into "not read-only".
    const bool readOnly = property.isReadable() && !property.isWritable() && !property.isResettable() &&
                          !property.hasNotifySignal() && property.isDesignable() && property.isScriptable() &&
                          property.isStored() && !property.isConstant() && !property.isFinal();
    return std::string(property.typeName()) + " " + property.name() + (readOnly ? " read-only" : " not read-only");
}

// Keeps the row's order, because the result is compared element by element with ownMethods.
std::vector<std::string> rowMethods(const ClassRow& row)
{
    std::vector<std::string> methods;
    for (const auto& method : row.methods) {
        methods.push_back(describe(method));
    }
    return methods;
}

// The class's own methods; the names of the parameters that the row's entry at the same
// index leaves unnamed are not compared.
std::vector<std::string> ownMethods(const QMetaObject& meta, const ClassRow& row)
{
    std::vector<std::string> methods;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        // Meta-object indexes count inherited methods first. With an offset of 30, index 32 is the
        // class's entry 2 and is paired with row.methods[2].
        const auto entry = static_cast<std::size_t>(i - meta.methodOffset());
        std::vector<bool> unnamed;
        // A class may have more methods than its row. The extra ones are still described, so that
        // the comparison fails with them in the message instead of reading past the row.
        if (entry < row.methods.size()) {
            for (const auto& name : parameterNames(row.methods[entry].declaration)) {
                unnamed.push_back(name.empty());
            }
        }
        methods.push_back(describe(meta.method(i), unnamed));
    }
    return methods;
}

std::vector<std::string> rowProperties(const ClassRow& row)
{
    std::vector<std::string> properties;
    for (const auto& property : row.properties) {
        properties.push_back(describe(property));
    }
    return properties;
}

std::vector<std::string> ownProperties(const QMetaObject& meta)
{
    std::vector<std::string> properties;
    // Starting at the offset leaves out inherited properties, such as those of QWidget.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        properties.push_back(describe(meta.property(i)));
    }
    return properties;
}

// Checks the table by itself, without looking at the registered classes.
TEST(MetaObjectTableTest, TheTableHoldsEveryClassOnceWithTheContractsTotals)
{
    std::set<std::string> names;
    std::size_t methods = 0;
    std::size_t defaultEntries = 0;
    std::size_t properties = 0;
    std::size_t withoutMembers = 0;
    for (const auto& row : contractTable()) {
        EXPECT_TRUE(names.insert(row.className).second) << row.className;
        // rfind with position 0 tests for a prefix: it gives 0 if the name starts with the text
        // and npos otherwise.
        EXPECT_EQ(row.className.rfind("Vostra::Gui::", 0), 0u) << row.className;
        methods += row.methods.size();
        properties += row.properties.size();
        // The condition adds 1 for a row with neither methods nor properties, and 0 otherwise.
        withoutMembers += row.methods.empty() && row.properties.empty();
        for (std::size_t i = 0; i < row.methods.size(); ++i) {
            if (!row.methods[i].defaultArgumentEntry) {
                continue;
            }
            ++defaultEntries;
            // A default-argument entry directly follows its full entry: same name, same kind,
            // its parameters a leading part of the full entry's.
            ASSERT_GT(i, 0u) << row.className;
            // The assertion above keeps i - 1 from wrapping around. With several default arguments
            // the previous entry may itself be a shortened one, so each entry is measured against
            // the next longer one.
            const auto& full = row.methods[i - 1];
            EXPECT_EQ(methodName(full.declaration), methodName(row.methods[i].declaration)) << row.className;
            EXPECT_EQ(full.kind, row.methods[i].kind) << row.className;
            const auto shortTypes = parameterTypes(row.methods[i].declaration);
            const auto fullTypes = parameterTypes(full.declaration);
            // Strictly fewer parameters are required, which also keeps std::equal below from
            // reading past the end of fullTypes.
            ASSERT_LT(shortTypes.size(), fullTypes.size()) << row.className;
            EXPECT_TRUE(std::equal(shortTypes.begin(), shortTypes.end(), fullTypes.begin())) << row.className;
        }
    }
    // The totals change with every row, method or property added or removed. The 525 methods
    // include the 7 default-argument entries, and the method and property totals are repeated in
    // the last test.
    EXPECT_EQ(contractTable().size(), 99u);
    EXPECT_EQ(methods, 525u);
    EXPECT_EQ(defaultEntries, 7u);
    EXPECT_EQ(properties, 6u);
    EXPECT_EQ(withoutMembers, 9u);
}

TEST(MetaObjectTableTest, DeclarationsAreReadAsMocReadsThem)
{
    // The cases cover an empty parameter list (no names at all, unlike one unnamed parameter),
    // dropped const references, template arguments, and size_t staying distinct from std::size_t.
    const struct {
        std::string declaration;
        std::string signature;
        std::vector<std::string> names;
    } cases[] = {
        {"exit()", "exit()", {}},
        {"recentFileOpened(QString)", "recentFileOpened(QString)", {""}},
        {"itemOpened(size_t tab_id, size_t sub_tab_id)", "itemOpened(size_t,size_t)", {"tab_id", "sub_tab_id"}},
        {"showItem(const QVariant& item_info, bool on)", "showItem(QVariant,bool)", {"item_info", "on"}},
        {"zoneChanged(LibOrvid::ZoneContainer_t, std::size_t x_channel, std::size_t y_channel)",
         "zoneChanged(LibOrvid::ZoneContainer_t,std::size_t,std::size_t)",
         {"", "x_channel", "y_channel"}},
        {"itemDoneBeingMoved(QList<ZoningEditor::PlotItemAbstract*>)",
         "itemDoneBeingMoved(QList<ZoningEditor::PlotItemAbstract*>)",
         {""}},
        {"exportTwoD(QwtPlotRenderer* renderer, QList<Vostra::LibOrvid::Index> selec, QString file_name, QString "
         "output_dir)",
         "exportTwoD(QwtPlotRenderer*,QList<Vostra::LibOrvid::Index>,QString,QString)",
         {"renderer", "selec", "file_name", "output_dir"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalizedSignature(c.declaration), c.signature);
        EXPECT_EQ(parameterNames(c.declaration), c.names) << c.declaration;
    }
}

TEST(MetaObjectTableTest, EveryRegisteredClassMatchesItsRow)
{
    std::set<std::string> registered;
    for (const QMetaObject* meta : registeredMetaObjects()) {
        ASSERT_NE(meta, nullptr);
        const std::string name = meta->className();
        EXPECT_TRUE(registered.insert(name).second) << name << " is registered twice";
        const ClassRow* row = findRow(name);
        // The checks below dereference the row, so a class without one is reported and passed over
        // while the remaining classes are still checked.
        if (row == nullptr) {
            ADD_FAILURE() << name << " is registered but has no row in the contract table";
            continue;
        }
        // A failed assertion leaves the whole test, so neither later classes nor the summary
        // follow.
        ASSERT_NE(meta->superClass(), nullptr) << name;
        EXPECT_EQ(meta->superClass()->className(), row->superClassName) << name;
        // Whole lists are compared, so a swapped order, a missing entry or an additional one fails
        // as well as a changed signature.
        EXPECT_EQ(ownMethods(*meta, *row), rowMethods(*row)) << name;
        EXPECT_EQ(ownProperties(*meta), rowProperties(*row)) << name;
        // The count includes inherited entries and the offset is their number, so equality means
        // that the class adds none. constructorCount has no such offset and is compared with 0.
        EXPECT_EQ(meta->enumeratorCount(), meta->enumeratorOffset()) << name << " declares enumerations";
        EXPECT_EQ(meta->classInfoCount(), meta->classInfoOffset()) << name << " declares class information";
        EXPECT_EQ(meta->constructorCount(), 0) << name << " declares invokable constructors";
    }

    // Rows without a registered class are only printed, not failed. The map lists the subsystems
    // in the order of their enumerators.
    std::map<Subsystem, std::vector<std::string>> missing;
    for (const auto& row : contractTable()) {
        if (registered.count(row.className) == 0) {
            missing[row.subsystem].push_back(row.className);
        }
    }
    std::cout << "Meta-object contract: " << registered.size() << " of " << contractTable().size()
              << " classes registered\n";
    for (const auto& [subsystem, classes] : missing) {
        std::cout << "  skipped, brought by the " << subsystemName(subsystem) << " (" << classes.size() << "):";
        for (const auto& name : classes) {
            std::cout << " " << name;
        }
        std::cout << "\n";
    }
    // Only a complete registration can reach the table's totals. Here they are counted from the
    // meta-objects themselves, where default-argument entries are methods of their own.
    if (registered.size() == contractTable().size()) {
        std::size_t methods = 0;
        std::size_t properties = 0;
        for (const QMetaObject* meta : registeredMetaObjects()) {
            methods += static_cast<std::size_t>(meta->methodCount() - meta->methodOffset());
            properties += static_cast<std::size_t>(meta->propertyCount() - meta->propertyOffset());
        }
        EXPECT_EQ(methods, 525u);
        EXPECT_EQ(properties, 6u);
    }
}

} // namespace
} // namespace Vostra::Gui::MetaObjectContract
