#pragma once

#include <QWidget>

namespace mavix {

class ElidedText;
class SectionHeader;

// A titled card of the insights pages: the heading with a note beside it (pushed to the trailing
// edge, on the heading's baseline) or, when both do not fit one line, under it, then the
// content; on a raised surface with a hairline outline.
class InsightSection : public QWidget
{
    Q_OBJECT

public:
    // note may be null: the heading stands alone. The note is shown in 12 points.
    InsightSection(const QString &title, QWidget *note, QWidget *content,
                   QWidget *parent = nullptr);
    // A note made of plain text in the faint colour, wrapping when it stands under the heading.
    InsightSection(const QString &title, const QString &note, QWidget *content,
                   QWidget *parent = nullptr);

    ElidedText *heading() const;
    QWidget *note() const;
    // Whether the note stands under the heading at the current width.
    bool isNoteStacked() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SectionHeader *m_header;
};

} // namespace mavix
