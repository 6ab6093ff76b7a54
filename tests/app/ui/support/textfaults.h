#pragma once

#include <QStringList>

class QWidget;

namespace mavix::test {

// What keeps a shown window's text from reading whole, each fault as a sentence that names the
// widgets (empty when every text reads whole):
// - a label whose text needs more room than it has: cut mid-letter at a side, or lines lost
//   at the bottom;
// - a text or field that a widget around it cuts: at a side anywhere, at the top or bottom
//   unless a scroll area's viewport does it (rows scrolled out of view);
// - the prompt of an empty several-line field that wraps past the field's height;
// - two texts or fields drawn over each other.
// Texts are labels, elided texts (which cut with "…" themselves) and fields, each a whole:
// what lies inside a field is the field's own.
QStringList textLayoutFaults(const QWidget *window);

} // namespace mavix::test

// Fails the test with every fault when a window's text does not read whole.
#define MAVIX_VERIFY_TEXT_WHOLE(window)                                                            \
    do {                                                                                           \
        const QStringList textFaults = mavix::test::textLayoutFaults(window);                      \
        QVERIFY2(textFaults.isEmpty(), qPrintable(textFaults.join(QStringLiteral("; "))));         \
    } while (false)
