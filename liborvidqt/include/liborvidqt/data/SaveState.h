#pragma once

namespace Vostra::LibOrvidQt {

// Whether an experiment holds changes that are not saved; false when it is built.
class SaveState {
public:
    bool isModified() const { return m_modified; }
    void setModified(bool modified = true) { m_modified = modified; }

private:
    bool m_modified = false;
};

} // namespace Vostra::LibOrvidQt
