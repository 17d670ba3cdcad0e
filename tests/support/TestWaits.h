#pragma once

// Included first into every test (see cmake/TessalyTest.cmake). A test waits for the event it checks;
// the bound of that wait is a fault detector, not a duration: a passing wait ends when the event comes.
// Qt's 5 s default is shorter than a request, a window or a child process takes on a machine that
// builds and tests beside other jobs, so the waits that name no bound get this one.
#include <QTest>

namespace TestWaits {
// Upper bound of a wait for an event, in milliseconds: 30 s, times TESSALY_TEST_WAIT_SCALE where a test
// runs many times slower than usual (under valgrind).
inline int scaledEventMs()
{
    const int scale = qEnvironmentVariableIntValue("TESSALY_TEST_WAIT_SCALE");
    return 30000 * (scale > 1 ? scale : 1);
}
inline const int kEventMs = scaledEventMs();
} // namespace TestWaits

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), TestWaits::kEventMs)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), TestWaits::kEventMs)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, TestWaits::kEventMs)
