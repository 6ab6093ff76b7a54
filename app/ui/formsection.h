#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace mavix {

class ElidedText;
class TextLabel;

// One section of a grouped form (a settings page): a header, its rows on a raised rounded box
// with hairlines between them, and an optional footer of faint, wrapped text. Rows are widgets
// laid out at full width with the form's padding; hidden rows take no space and no hairline.
class FormSection : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal boxRadius = 8;
    static constexpr int rowHeight = 36;
    static constexpr int rowPadding = 12;
    static constexpr int rowSpacing = 8;

    // An empty header leaves the header out.
    explicit FormSection(const QString &header, QWidget *parent = nullptr);

    // The raised box that holds the rows; hide it while no row is shown.
    QWidget *box() const { return m_box; }
    void setFooter(const QString &text);

    // Adds a row under the last one; the section takes it.
    void addRow(QWidget *row);
    // Takes the row out and deletes it.
    void removeRow(QWidget *row);
    QList<QWidget *> rows() const;

    // A row of a caption at the leading edge and a value (or a control) at the trailing edge,
    // as a labelled value of a form shows.
    static QWidget *labelledRow(const QString &caption, QWidget *value);
    // A row holding the widgets side by side from the leading edge.
    static QWidget *plainRow(const QList<QWidget *> &items);

    // As tall as its rows at the width it has: a section never grows beyond its hint, and a
    // row that wraps (a long value) needs more than its one-line hint where the form is narrow.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ElidedText *m_header = nullptr;
    QWidget *m_box = nullptr;
    QVBoxLayout *m_rows = nullptr;
    TextLabel *m_footer = nullptr;
};

} // namespace mavix
