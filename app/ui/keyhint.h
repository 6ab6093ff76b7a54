#pragma once

#include <QWidget>

class QPainter;

namespace mavix {

// A small key cap drawn inline, such as "Ctrl+↩" or "esc": the keys in the system font at 10.5
// pixels, medium weight, in a rounded outlined box. The platform's modifier glyphs are shown as
// this build's key names (⌘ and ⌃ as Ctrl, ⌥ as Alt, ⇧ as Shift); the other key glyphs (↩ ⌫ ↑ ↓
// ← →) are drawn as they are. On a primary button it drops its box and takes the button's
// label colour.
class KeyHint : public QWidget
{
    Q_OBJECT

public:
    explicit KeyHint(const QString &keys = {}, bool onPrimary = false, QWidget *parent = nullptr);

    QString keys() const { return m_keys; }
    void setKeys(const QString &keys);
    bool isOnPrimary() const { return m_onPrimary; }

    // The text drawn for `keys`: leading modifier glyphs become key names joined with "+".
    static QString displayText(const QString &keys);
    // The cap's size and drawing, for views that paint hints themselves (the popover menu's
    // rows); `colors` is the widget whose palette resolves the colours.
    static QSize capSize(const QString &keys);
    static void paint(QPainter &painter, const QRectF &bounds, const QString &keys, bool onPrimary,
                      const QWidget *colors);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_keys;
    bool m_onPrimary;
};

} // namespace mavix
