/*
 * Escapes tool tip text only when Qt would take it for markup; other text passes through
 * unchanged.
 */
#include "ui/plaintooltip.h"

#include <QTextDocument>
#include <QWidget>

namespace mavix {

QString plainToolTip(const QString &text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

void setPlainToolTip(QWidget *widget, const QString &text)
{
    widget->setToolTip(plainToolTip(text));
}

} // namespace mavix
