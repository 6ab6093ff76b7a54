/*
 * Lays out two plain placeholders from themed labels: a face that paints its own background and
 * centres its two lines, and a dialog that wraps its text in a sheet frame with one closing
 * button. Both take their wording from the caller; only the face's second line can be changed
 * later.
 */
#include "shell/standinface.h"

#include "ui/mavixbutton.h"
#include "ui/palette.h"
#include "ui/sheetframe.h"
#include "ui/textlabel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr qreal headingSize = 20;
constexpr qreal textSize = 13;
constexpr int minimumSheetWidth = 380;

} // namespace

StandInFace::StandInFace(const QString &heading, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_heading(new TextLabel(heading, headingSize, QFont::DemiBold, Palette::ink))
    , m_text(new TextLabel(text, textSize, QFont::Normal, Palette::inkSecondary))
{
    m_heading->setAccessibleName(heading);
    for (QLabel *label : {m_heading, m_text})
        label->setAlignment(Qt::AlignHCenter);
    auto *column = new QVBoxLayout(this);
    // Equal stretches above and below share the spare height, so the two labels stay together in
    // the middle at any window size.
    column->addStretch(1);
    column->addWidget(m_heading);
    column->addWidget(m_text);
    column->addStretch(1);
}

QString StandInFace::heading() const
{
    return m_heading->text();
}

QString StandInFace::text() const
{
    return m_text->text();
}

void StandInFace::setText(const QString &text)
{
    m_text->setText(text);
}

void StandInFace::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colour is resolved against this widget on each paint rather than stored at construction.
    painter.fillRect(rect(), Palette::canvas.resolved(this));
}

StandInSheet::StandInSheet(const QString &title, const QString &text, const QString &closeText,
                           QWidget *parent)
    : QDialog(parent)
    , m_close(new MavixButton(closeText, MavixButton::Kind::Secondary))
{
    setWindowTitle(title);
    setMinimumWidth(minimumSheetWidth);
    auto *frame = new SheetFrame(title);
    auto *label = new TextLabel(text, textSize, QFont::Normal, Palette::inkSecondary);
    label->setWordWrap(true);
    frame->setContent(label);
    frame->addFooterItem(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    // Closing through the button gives the dialog the Rejected result, the same as Escape.
    connect(m_close, &MavixButton::clicked, this, &QDialog::reject);
}

} // namespace mavix
