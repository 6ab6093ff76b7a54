#pragma once

#include "ui/chartwidget.h"
#include "ui/palette.h"

#include <QList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QHelpEvent;

namespace mavix {

class AnimatedValue;

// Labelled horizontal bars that compare counts: the largest count fills the track. Rows may be
// clickable (pickable rows, when the bars have onPick), and each row may carry content under it.
// A list may be long (a year's topics), so the rows are drawn, not widgets: each row is an
// element of its own to assistive technology (a button when pickable, else text), a pickable
// row shows the hover fill, dims while held down, takes Tab focus and Space, and shows the
// pointing hand. Content under a row stays a child widget, placed under its row.
class InsightBars : public ChartWidget
{
    Q_OBJECT

public:
    static constexpr int labelMin = 70;
    static constexpr int labelMax = 150;
    static constexpr int countWidth = 44;

    struct Row
    {
        QString key; // identity, and what onPick receives
        QString label;
        qint64 n = 0;
        std::optional<QString> icon; // address of the row's tile icon
        std::optional<PaletteColor> color; // the bar's; kindColor("articles") when none
        bool pickable = false;
    };
    // Content shown under the row of a key; null for none.
    using Extra = std::function<QWidget *(const QString &key)>;

    InsightBars(const QList<Row> &rows, bool showIcons,
                std::function<void(const QString &)> onPick = {},
                const std::optional<QString> &identifier = {}, Extra extra = {},
                QWidget *parent = nullptr);
    ~InsightBars() override;

    // The count that fills a whole track: the largest, at least 1.
    static qint64 top(const QList<Row> &rows);

    qsizetype rowCount() const { return m_rows.size(); }
    // A row, and the track and the bar on it, in the list's coordinates.
    QRect rowRect(qsizetype index) const;
    QRectF trackRect(qsizetype index) const;
    QRectF barRect(qsizetype index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // One per row, in order: "label, count", the identifier "<identifier>.bar.<key>".
    QList<AccessibleItem> accessibleItems() const override;
    qsizetype accessibleItemCount() const override { return rowCount(); }
    std::optional<AccessibleItem> accessibleItem(qsizetype index) const override;
    void pressAccessibleItem(qsizetype index) override;
    void focusAccessibleItem(qsizetype index) override;
    // The content under a row is read after the row.
    qsizetype accessibleItemsBefore(const QWidget *child) const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool picks(qsizetype index) const;
    int rowHeight() const;
    // The row's count as shown, in the locale's format.
    const QString &count(qsizetype index) const;
    int labelWidth(qsizetype index) const;
    int labelWidth(qsizetype index, const QFont &body) const;
    // The widest label's width: the list's own width depends on it, its rows' on their own.
    int widestLabel() const;
    int contentLeft() const;
    // The list's size from the rows' and their content's hint (sizeHint or minimumSizeHint).
    QSize measured(QSize (QWidget::*hint)() const) const;
    // The content under a row, when it has some and it is not hidden.
    QWidget *shownUnder(qsizetype index) const;
    // The row tops and the list's height for a width: running sums of the rows' heights.
    std::vector<int> tops(int width, int *height) const;
    void placeRows();
    qsizetype rowAt(const QPoint &point) const;
    void showLabelTip(const QHelpEvent &help);
    qsizetype pickableRowAt(const QPoint &point) const;
    qsizetype nextPickable(qsizetype from, int step) const;
    void setHovered(qsizetype index);
    void setDown(bool down);
    void endPress(bool pickIfDown);
    void setFocusRow(qsizetype index);
    void focusRow(qsizetype index, Qt::FocusReason reason);
    // Where Tab stops in the list, in order: each pickable row (no widget), then the controls
    // in the content under it.
    struct FocusStop
    {
        qsizetype row;
        QWidget *widget = nullptr;
    };
    QList<FocusStop> focusStops() const;
    qsizetype currentStop(const QList<FocusStop> &stops) const;
    void focusStop(const FocusStop &stop, bool next);
    bool leaveList(bool next);
    void pick(qsizetype index);
    void paintRow(QPainter &painter, qsizetype index);
    void forgetMeasures();

    // The rows as given (shared with the caller's list, not copied: a year's topics are a
    // thousand), the content under each (none when the list has no Extra), and each count as
    // shown, written when first drawn or read.
    QList<Row> m_rows;
    std::vector<QWidget *> m_under;
    mutable std::vector<QString> m_counts;
    qint64 m_top;
    bool m_showIcons;
    std::function<void(const QString &)> m_onPick;
    std::optional<QString> m_identifier;
    std::vector<int> m_tops;
    qsizetype m_hovered = -1;
    qsizetype m_pressed = -1; // held by the mouse or Space
    bool m_down = false; // the held row shows pressed: the pointer is still on it
    qsizetype m_focusRow = -1;
    bool m_focusRowChosen = false; // the next focus-in keeps m_focusRow
    // The hover fill of each row that has been hovered; the others show none.
    std::map<qsizetype, std::unique_ptr<AnimatedValue>> m_hover;
    // Measured once per font, each when first asked (0 until then): a long list asks for its
    // width on each layout, which needs the widest label only up to labelMax, and paints a few
    // rows at a time.
    mutable std::vector<int> m_labelWidths;
    mutable std::optional<int> m_rowHeight;
    mutable std::optional<QSize> m_size;
    mutable std::optional<QSize> m_minimumSize;
};

} // namespace mavix
