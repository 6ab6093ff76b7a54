/*
 * Shows one centred, wrapping sentence: equal stretches above and below hold it at mid-height, the
 * width is capped at 360, and the same text is the widget's accessible name.
 */
#include "shell/keyringwaitview.h"

#include "ui/palette.h"
#include "ui/wrappinglabel.h"

#include <QVBoxLayout>

namespace mavix {

KeyringWaitView::KeyringWaitView(QWidget *parent)
    : QWidget(parent)
{
    auto *text
        = new WrappingLabel(waitingText, TextStyle::body, QFont::Normal, Palette::inkSecondary);
    text->setObjectName(QStringLiteral("root.waiting.text"));
    text->setAlignment(Qt::AlignCenter);
    text->setMaximumWidth(360);
    setAccessibleName(waitingText);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch();
}

} // namespace mavix
