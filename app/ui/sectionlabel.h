#pragma once

#include <QWidget>

namespace mavix {

// The small caption that opens a section ("YOUR NOTES"): the text upper-cased (plain, not
// localised), caption2 (10 pixels) semibold with 0.6 pixels of letter spacing, in
// Palette::inkFaint.
class SectionLabel : public QWidget
{
    Q_OBJECT

public:
    explicit SectionLabel(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text; // as shown, upper-cased
};

} // namespace mavix
