#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace mavix {

// A small capsule with a text and an optional coloured dot: an item's tags, folders, recall
// phrases and look-alike words, and the label of the folder buttons. Plain: a filled capsule
// (Palette::well) in ink. Dashed: no fill, a dashed outline ({3, 2}, Palette::lineStrong) inside
// the edge, in the secondary ink. Caption text on one line, never wrapped; padding 8 by 4; a
// 6-point dot 5 points before the text. Painted as one accessible element named by its text.
class Chip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int paddingX = 8;
    static constexpr int paddingY = 4;
    static constexpr int dotSize = 6;
    static constexpr int dotSpacing = 5;

    // A folder's colour, for its chip's dot and the folder picker's: its name's tile hue at a
    // fixed saturation and brightness.
    static QColor folderColor(const QString &name);

    explicit Chip(const QString &text, std::optional<QColor> dot = std::nullopt,
                  bool dashed = false, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    bool isDashed() const { return m_dashed; }
    std::optional<QColor> dot() const { return m_dot; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    std::optional<QColor> m_dot;
    bool m_dashed;
};

} // namespace mavix
