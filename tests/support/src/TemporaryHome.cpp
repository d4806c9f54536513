#include "testsupport/TemporaryHome.h"

namespace Vostra::TestSupport {

ScopedEnvironment::~ScopedEnvironment()
{
    for (const auto& [name, value] : m_saved) {
        if (value) {
            qputenv(name.c_str(), *value);
        } else {
            qunsetenv(name.c_str());
        }
    }
}

void ScopedEnvironment::remember(const char* name)
{
    if (m_saved.count(name) == 0) {
        m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    }
}

void ScopedEnvironment::set(const char* name, const QString& value)
{
    remember(name);
    qputenv(name, value.toLocal8Bit());
}

void ScopedEnvironment::unset(const char* name)
{
    remember(name);
    qunsetenv(name);
}

TemporaryHome::TemporaryHome()
{
    m_environment.set("HOME", m_dir.path());
    m_environment.unset("PROGRAMDATA");
    m_environment.unset("USERPROFILE");
}

} // namespace Vostra::TestSupport
