#pragma once

#include <QTest>

#include <chrono>
#include <utility>

namespace mavix::test {

// How long a test waits for an event it expects before it fails: long enough for the
// sanitizer build on a machine loaded to several times its cores, where a sign-in, a first
// page or a process start at the sample service takes many times what it takes on a quiet
// machine. Waiting only ends early when the event comes, so a passing test is no slower for it.
inline constexpr std::chrono::milliseconds eventLimit = std::chrono::seconds(30);
// The same in the int milliseconds that QTRY_*_WITH_TIMEOUT take.
inline constexpr int eventLimitMs = int(eventLimit.count());

// Turns the event loop until the predicate holds; false when it still does not after
// eventLimit. QTest::qWaitFor without a limit gives up after 5 s.
template<typename Predicate>
[[nodiscard]] bool waitFor(Predicate predicate)
{
    return QTest::qWaitFor(std::move(predicate), eventLimitMs);
}

} // namespace mavix::test

// Every test's QTRY_* waits take the same limit: tests/CMakeLists.txt includes this header
// ahead of each test source, and QtTest's own defaults (5 s) fail a loaded CI machine.
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), ::mavix::test::eventLimitMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression)                                                     \
    QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), ::mavix::test::eventLimitMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected)                                                              \
    QTRY_COMPARE_WITH_TIMEOUT((expr), expected, ::mavix::test::eventLimitMs)
