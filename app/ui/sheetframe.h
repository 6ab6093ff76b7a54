#pragma once

#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace mavix {

class ElidedText;

// The frame of a sheet: the title (15-pixel semibold Palette::ink, a heading), the content and,
// at the bottom, a row of footer items gathered at the trailing edge; 14 apart, padded 20 on
// every side, on Palette::canvas. A sheet taller than its content keeps the footer at the
// bottom.
class SheetFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int padding = 20;
    static constexpr int spacing = 14;
    static constexpr int footerSpacing = 8;

    explicit SheetFrame(const QString &title = {}, QWidget *parent = nullptr);

    QString title() const;
    // Replaces the content; the frame takes ownership. With `fill` the content takes the
    // sheet's free height (a list that grows with the sheet).
    void setContent(QWidget *content, bool fill = false);
    QWidget *content() const { return m_content; }
    void addFooterItem(QWidget *item);
    // Lets the sheet's surface show through a scroll area on it, once its widget is set: the
    // viewport and the scrolled widget draw no background (QScrollArea::setWidget turns the
    // widget's on, in the window colour).
    static void showThrough(QScrollArea *scroll);

    ElidedText *titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_column;
    ElidedText *m_title;
    QWidget *m_content = nullptr;
    QHBoxLayout *m_footer;
};

} // namespace mavix
