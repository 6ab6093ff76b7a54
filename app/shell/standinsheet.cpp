/*
 * Wraps one line of text and a closing button in a titled sheet frame, with the dialog itself
 * adding no decoration.
 */
#include "shell/standinsheet.h"

#include "ui/mavixbutton.h"
#include "ui/palette.h"
#include "ui/sheetframe.h"
#include "ui/textlabel.h"

#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr qreal textSize = 13;
constexpr int minimumSheetWidth = 380;

} // namespace

StandInSheet::StandInSheet(const QString &title, const QString &text, const QString &closeText,
                           QWidget *parent)
    : QDialog(parent)
    , m_close(new MavixButton(closeText, MavixButton::Kind::Secondary))
{
    setWindowTitle(title);
    setMinimumWidth(minimumSheetWidth);
    auto *frame = new SheetFrame(title);
    auto *label = new TextLabel(text, textSize, QFont::Normal, Palette::inkSecondary);
    // Lets a long text grow downwards instead of forcing the sheet wide.
    label->setWordWrap(true);
    frame->setContent(label);
    frame->addFooterItem(m_close);
    auto *layout = new QVBoxLayout(this);
    // Without margins the frame reaches the dialog's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    // The button ends the dialog as rejected, so callers see the same result as for Escape.
    connect(m_close, &MavixButton::clicked, this, &QDialog::reject);
}

} // namespace mavix
