/*
 * Holds the matrix being edited with its name and validity, and derives from permissions and
 * editing state which buttons are enabled.
 */
#include "screens/compensation/CompensationEditing.h"

#include "libutils/Contract.h"

namespace Vostra::Gui {

QString withZvmSuffix(const QString& name)
{
    // A name that already ends in .zvm comes back unchanged, so callers may apply this twice.
    return name.endsWith(QStringLiteral(".zvm")) ? name : name + QStringLiteral(".zvm");
}

void EditedCompensation::start(LibOrvid::Compensation matrix, QString name)
{
    m_matrix = std::move(matrix);
    m_name = std::move(name);
    m_grid_valid = true;
}

void EditedCompensation::typed(LibOrvid::Compensation matrix)
{
    m_matrix = std::move(matrix);
    // Typed values no longer match the matrix that had this name.
    m_name.clear();
    m_grid_valid = true;
}

void EditedCompensation::finish()
{
    m_matrix.reset();
    m_name.clear();
    m_grid_valid = true;
}

const LibOrvid::Compensation& EditedCompensation::matrix() const
{
    // Callers ask isEditing() or mayApply() first.
    VEXOR_EXPECTS(m_matrix.has_value());
    return *m_matrix;
}

CompensationButtonStates compensationButtonStates(bool mayEdit, bool mayAnalyse, bool applyByState,
                                                  bool resetByState)
{
    return {mayEdit, mayEdit, mayEdit, mayEdit, mayAnalyse, mayEdit && resetByState, mayEdit && applyByState};
}

} // namespace Vostra::Gui
