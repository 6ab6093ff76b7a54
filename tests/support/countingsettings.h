#pragma once

#include "core/settings.h"

#include <QHash>

namespace mavix::test {

// Memory settings that count the writes of each key.
class CountingSettings final : public Settings
{
public:
    QVariant value(const QString &key) const override { return m_inner.value(key); }
    void setValue(const QString &key, const QVariant &value) override
    {
        ++writes[key];
        m_inner.setValue(key, value);
    }
    void remove(const QString &key) override { m_inner.remove(key); }

    QHash<QString, int> writes;

private:
    MemorySettings m_inner;
};

} // namespace mavix::test
