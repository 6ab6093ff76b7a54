#pragma once

#include "ui/palette.h"

#include <QAbstractButton>
#include <QFont>
#include <QUrl>
#include <QWidget>

namespace mavix {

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
