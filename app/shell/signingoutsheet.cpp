/*
 * A fixed message over a busy bar in a dialog that swallows both ways a user could dismiss it,
 * Escape and a close request.
 */
#include "shell/signingoutsheet.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace mavix {

SigningOutSheet::SigningOutSheet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("signingOut"));
    setWindowTitle(signingOutText);
    auto *text = new QLabel(signingOutText);
    text->setObjectName(QStringLiteral("signingOut.text"));
    text->setTextFormat(Qt::PlainText);
    auto *busy = new QProgressBar;
    // An empty range from 0 to 0 makes QProgressBar show a moving busy indicator instead of a
    // percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setAccessibleName(signingOutText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(text);
    layout->addWidget(busy);
    setMinimumWidth(300);
}

// Escape would leave the user signed in with the session half ended: the wait is short.
void SigningOutSheet::keyPressEvent(QKeyEvent *event)
{
    // QDialog answers Escape with reject(), so the key is taken here before the base class sees
    // it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SigningOutSheet::closeEvent(QCloseEvent *event)
{
    // An ignored close event leaves the window open, which covers the title bar's close button and
    // QWidget::close().
    event->ignore();
}

} // namespace mavix
