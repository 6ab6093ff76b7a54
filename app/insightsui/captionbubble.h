#pragma once

#include <QString>
#include <QWidget>

namespace mavix {

// The caption under the bar charts while a bar is hovered: plain text in the page background
// colour on a rounded rectangle of the primary text colour, leading-aligned below a small gap.
class CaptionBubble : public QWidget
{
    Q_OBJECT

public:
    explicit CaptionBubble(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF bubbleRect() const;

    QString m_text;
};

} // namespace mavix
