#pragma once

#include "ui/palette.h"

#include <QAbstractButton>
#include <QFont>
#include <QUrl>
#include <QWidget>

namespace mavix {

// The widgets' text styles.
namespace WidgetFonts {
QFont caption(QFont::Weight weight = QFont::Normal);
QFont caption2();
QFont callout();
QFont headline();
} // namespace WidgetFonts

// A text in one font and colour, cut to at most `lines` lines with "…" (plain text always).
class WidgetText : public QWidget
{
    Q_OBJECT

public:
    WidgetText(QString text, QFont font, PaletteColor color, int lines = 1,
               QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList shownLines(qreal width) const;

    QString m_text;
    PaletteColor m_color;
    int m_lines;
};

// A symbol drawn in one colour at a size.
class WidgetSymbol : public QWidget
{
    Q_OBJECT

public:
    WidgetSymbol(QString symbol, qreal size, PaletteColor color, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    qreal m_size;
    PaletteColor m_color;
};

// A part of a widget that opens a link: an accessible button named by its title, laid out with
// the widgets it holds. Presses pass through to the widget's window, which finds the link under
// the pointer (so a drag anywhere moves the window); the keyboard and assistive tools press it
// directly.
class WidgetLink : public QAbstractButton
{
    Q_OBJECT

public:
    WidgetLink(QUrl link, const QString &title, QWidget *parent = nullptr);

    QUrl link() const { return m_link; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QUrl m_link;
    bool m_keyboardFocus = false;
};

} // namespace mavix
