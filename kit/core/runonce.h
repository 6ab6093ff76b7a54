#pragma once

#include <QMutex>

namespace mavix {

// Lets exactly one of several completions through, from any thread: claim() is true the first
// time and false ever after.
class RunOnce
{
public:
    RunOnce() = default;
    RunOnce(const RunOnce &) = delete;
    RunOnce &operator=(const RunOnce &) = delete;

    bool claim();

private:
    QMutex m_lock;
    bool m_ran = false;
};

} // namespace mavix
