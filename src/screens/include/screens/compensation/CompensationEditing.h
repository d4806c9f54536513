#pragma once
// The state of the compensation screen's matrix editing: the matrix being prepared, exactly
// as loaded, computed or typed, its name, and which of the screen's buttons its state allows.

#include "liborvidqt/compensation/Compensation.h"

#include <QString>

#include <boost/optional.hpp>

namespace Vostra::Gui {

// `name` with ".zvm" appended unless it already ends with it (letter case counts).
QString withZvmSuffix(const QString& name);

class EditedCompensation {
public:
    // Editing starts with that matrix, named `name` (may be empty).
    void start(LibOrvid::Compensation matrix, QString name);
    // A valid matrix typed by the user: it replaces the edited one and drops the name.
    void typed(LibOrvid::Compensation matrix);
    // The user's grid holds a singular block: the last valid matrix stays, Apply waits.
    void typedSingular() { m_grid_valid = false; }
    // Back to idle: nothing edited.
    void finish();
    void setName(QString name) { m_name = std::move(name); }

    bool isEditing() const { return m_matrix.has_value(); }
    // Editing with a valid grid.
    bool mayApply() const { return isEditing() && m_grid_valid; }
    // The edited matrix; only while editing (contract).
    const LibOrvid::Compensation& matrix() const;
    const QString& name() const { return m_name; }

private:
    boost::optional<LibOrvid::Compensation> m_matrix;
    QString m_name;
    bool m_grid_valid = true;
};

// What the screen's buttons may do, from the user's two permissions and the editing state.
struct CompensationButtonStates {
    bool box;
    bool load;
    bool save;
    bool edit;
    bool compute;
    bool reset;
    bool apply;

    friend bool operator==(const CompensationButtonStates& a, const CompensationButtonStates& b)
    {
        return a.box == b.box && a.load == b.load && a.save == b.save && a.edit == b.edit &&
               a.compute == b.compute && a.reset == b.reset && a.apply == b.apply;
    }
};

// Without "Create Template" (`mayEdit`) nothing may be used; without "Analyse Experiment"
// (`mayAnalyse`) Compute may not. The permissions only ever take away what the state gives:
// Apply while a valid matrix is edited (`applyByState`), Reset as the state allows it.
CompensationButtonStates compensationButtonStates(bool mayEdit, bool mayAnalyse, bool applyByState,
                                                  bool resetByState);

} // namespace Vostra::Gui
