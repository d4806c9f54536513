#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <string>

namespace Vostra::TestSupport {

// Sets (or unsets) environment variables for the lifetime of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();

    void set(const char* name, const QString& value);
    void unset(const char* name);

private:
    void remember(const char* name);
    std::map<std::string, std::optional<QByteArray>> m_saved;
};

// A fresh temporary folder used as HOME, with PROGRAMDATA and USERPROFILE unset,
// so that both data folders land inside it.
class TemporaryHome {
public:
    TemporaryHome();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    ScopedEnvironment m_environment;
};

} // namespace Vostra::TestSupport
