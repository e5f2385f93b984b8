// Environment variables changed for the life of the object; the old values come back after.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zvntest {

class EnvironmentScope {
public:
    EnvironmentScope() = default;
    EnvironmentScope(const EnvironmentScope &) = delete;
    EnvironmentScope &operator=(const EnvironmentScope &) = delete;
    ~EnvironmentScope()
    {
        // Reverse order matters when one name is changed twice: the first save holds the value
        // from before the scope and is applied last. Example: A unset, then set to 1, then 2;
        // restoring gives 1, then unset.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

    void set(const char *name, const QString &value)
    {
        save(name);
        qputenv(name, value.toUtf8());
    }
    void unset(const char *name)
    {
        save(name);
        qunsetenv(name);
    }

private:
    // wasSet is kept apart from value because an unset variable differs from one set to empty.
    // Only the name pointer is stored, so the name must outlive the object.
    void save(const char *name) { m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)}); }

    struct Saved {
        const char *name;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> m_saved;
};

}  // namespace zvntest
