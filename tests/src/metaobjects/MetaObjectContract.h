#pragma once
// The meta-object contract of the GUI classes as data: one row per class with its name, its
// meta-object superclass, its own methods in meta-object order, its read-only properties and
// the further bases it can be cast to by name. The table test holds every registered class
// to its row; callers that find their partners by name, by signature text or by index rely
// on exactly these spellings.

#include <string>
#include <vector>

namespace Vostra::Gui::MetaObjectContract {

// The part of the application a class belongs to; a row whose class is not built yet is
// reported under it.
enum class Subsystem { Shell, Plots, AnalysisScreens, ExperimentScreens, ExportScreens };

const char* subsystemName(Subsystem subsystem);

enum class Kind { Signal, PublicSlot, ProtectedSlot, PrivateSlot, Invokable };

// One method entry. `declaration` is the signature as declared, parameter names included
// ("generatePdfReport(bool is_audit_trail_exported)"); a default-argument entry is the
// shortened declaration that follows its full entry.
struct MethodRow {
    Kind kind;
    std::string declaration;
    std::string returnType = "void";
    bool defaultArgumentEntry = false;
};

// A read-only property: READ accessor only.
struct PropertyRow {
    std::string name;
    std::string type;
};

struct ClassRow {
    std::string className;
    std::string superClassName;
    Subsystem subsystem;
    // The non-private bases after the first, as the class head names them.
    std::vector<std::string> furtherBases;
    std::vector<MethodRow> methods;
    std::vector<PropertyRow> properties;
};

// Every GUI class that carries its own meta-object.
const std::vector<ClassRow>& contractTable();

// The row of the class, or null.
const ClassRow* findRow(const std::string& className);

// The parameter types of a declaration, names dropped ("f(const QVariant& v, int)" gives
// "const QVariant&" and "int"), and its parameter names ("" where none is written).
std::vector<std::string> parameterTypes(const std::string& declaration);
std::vector<std::string> parameterNames(const std::string& declaration);
// The method name of a declaration.
std::string methodName(const std::string& declaration);
// The signature as Qt's meta-object spells it: names dropped, normalised.
std::string normalizedSignature(const std::string& declaration);

} // namespace Vostra::Gui::MetaObjectContract
