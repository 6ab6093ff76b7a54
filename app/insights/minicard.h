#pragma once

#include "insights/insightcard.h"
#include "ui/animatedvalue.h"
#include "ui/pressbutton.h"

#include <QImage>

#include <functional>
#include <optional>

namespace mavix {

class BlockBehaviour;
class TileView;

// An item as the insights show it: a 56-point picture (or the letter tile of its site or title)
// beside an optional badge, the title, the gist and a meta line with the site, the date and
// "link gone". A button that opens the item; hover fills and outlines it.
class MiniCard : public PressButton
{
    Q_OBJECT

public:
    static constexpr int thumbnailSide = 56;

    MiniCard(const InsightCard &card, const std::optional<QString> &badge,
             std::function<void(const QString &)> onOpen, QWidget *parent = nullptr);

    const BlockBehaviour &behaviour() const { return *m_behaviour; }
    // Whether the card asks for its picture: an "http" or "https" address as written.
    bool usesPicture() const { return m_usesPicture; }
    // Whether the loaded picture is what the thumbnail shows now.
    bool showsPicture() const { return !m_picture.isNull(); }
    // The name whose letter and hue the letter tile shows: the site, else the title.
    QString tileName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Layout;
    Layout layoutFor(int width) const;
    QString metaDate() const;
    void pictureFinished(const QString &address, bool loaded);
    void paintThumbnail(QPainter &painter, const QRectF &square);
    void paintMeta(QPainter &painter, const QRect &line);

    InsightCard m_card;
    QString m_badge;
    bool m_usesPicture;
    QImage m_picture;
    AnimatedValue m_fade {0};
    TileView *m_siteTile = nullptr;
    BlockBehaviour *m_behaviour;
};

} // namespace mavix
