#pragma once

#include <QString>

class QWidget;

namespace mavix {

// Tool tips render text that looks like markup as rich text: a tip made of a service's or a
// user's text is escaped when it would be taken for markup, so it always shows as written.
QString plainToolTip(const QString &text);
// Sets a plain-text tip, or clears it for an empty text.
void setPlainToolTip(QWidget *widget, const QString &text);

} // namespace mavix
