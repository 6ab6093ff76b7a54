#pragma once

#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace mavix {

class IconButton;
class MavixButton;
class TextLabel;
class WrappingLabel;

// The small views the plan page is made of. They draw what they are given and keep no state
// beyond an info tip's open popup.

// The rounded box every block of the plan page sits in: its content padded 16 on all sides on
// the raised surface, with a hairline border inside a radius of 14.
class PlanBox : public QWidget
{
    Q_OBJECT

public:
    static constexpr int padding = 16;
    static constexpr qreal radius = 14;

    explicit PlanBox(QWidget *parent = nullptr);

    QVBoxLayout *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_body;
};

// The plan's name on a capsule: 12-pixel semibold, filled with the track colour, or faint on no
// fill for an account without a plan. Takes its ideal size.
class PlanChip : public QWidget
{
    Q_OBJECT

public:
    explicit PlanChip(const QString &text = {}, bool none = false, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void set(const QString &text, bool none);

    // The colours of the capsule's text and fill.
    PaletteColor textColor() const;
    PaletteColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_none = false;
};

// A 6-pixel capsule in the track colour filled from the leading edge by `fraction` (held to
// 0…1) in the secondary text colour. One accessible element; the page names it.
class Meter : public QWidget
{
    Q_OBJECT

public:
    static constexpr int height = 6;

    explicit Meter(QWidget *parent = nullptr);

    double fraction() const { return m_fraction; }
    void setFraction(double fraction);
    // The width of the filled part at the meter's width.
    qreal filledWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction = 0;
};

// The checkout notice at the top of the plan page: wrapped secondary text on the muted surface
// with a hairline border and a faint accent bar along the leading edge. One accessible element.
class Banner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int accentWidth = 3;

    explicit Banner(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WrappingLabel *m_text;
};

// The "info.circle" button beside a figure: its tooltip is the explanation and its accessible
// name the question. A click opens the explanation in a popup above it (250 wide) and a second
// click closes it; a click elsewhere closes it too.
class InfoTip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 24;
    static constexpr int popupWidth = 250;

    InfoTip(const QString &label, const QString &text, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QString text() const { return m_text; }
    bool isShown() const { return m_popup != nullptr; }
    IconButton *button() const { return m_button; }
    // The open popup, or none.
    QWidget *popup() const { return m_popup; }

    void toggle();

private:
    void open();

    QString m_label;
    QString m_text;
    IconButton *m_button;
    QPointer<QWidget> m_popup;
};

// A plain text in the faint colour at 13 pixels beside a small secondary button: the row that
// says a load failed and offers to try again.
class FailureRow : public QWidget
{
    Q_OBJECT

public:
    FailureRow(const QString &text, const QString &action, QWidget *parent = nullptr);

    MavixButton *button() const { return m_button; }

private:
    MavixButton *m_button;
};

// The button of an operation the plan model runs under `key`: "Opening…" while the model runs
// it, `title` otherwise, and disabled while the model runs any operation.
void followBusy(MavixButton *button, const QString &key, const QString &title,
                const std::optional<QString> &busy);

namespace PlanText {

// A plain text label of the plan page; with `wrap`, a WrappingLabel.
TextLabel *label(const QString &text, TextStyle style, const PaletteColor &color,
                 QFont::Weight weight = QFont::Normal, bool wrap = false);
// A small section header (12-pixel medium, faint) that reads as a heading.
QWidget *header(const QString &text);
// The font of a figure with its letter tracking.
QFont tracked(TextStyle style, QFont::Weight weight, qreal tracking);

} // namespace PlanText

} // namespace mavix
