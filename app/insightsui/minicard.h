#pragma once

#include "records/insightcard.h"
#include "ui/animatedvalue.h"
#include "ui/keptperwidth.h"
#include "ui/pressbutton.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <optional>

namespace mavix {

class BlockBehaviour;
class MiniCardFace;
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

    // The meta line's texts after the site, as drawn: the date and "link gone", each after "· "
    // only where something stands before it on the line; empty where the card has none.
    struct MetaTexts
    {
        QString date;
        QString gone;
    };
    MetaTexts metaTexts() const;

protected:
    bool event(QEvent *event) override;

private:
    // The face paints the card; it stands in the button's content layout so that the card's
    // height follows its width.
    friend class MiniCardFace;
    // Where the parts of the card stand for one width.
    struct Layout
    {
        QRect thumbnail;
        QRect badge;
        QStringList title;
        QRect titleRect;
        QStringList gist;
        QRect gistRect;
        QRect meta;
        // The meta line's texts' widths as drawn.
        int siteWidth = 0;
        int dateWidth = 0;
        int goneWidth = 0;
        int height = 0;
    };
    // Kept for the widths asked lately: a layout pass asks for the same few widths many times.
    Layout layoutFor(int width) const;
    Layout computeLayout(int width) const;
    // The card's height for a width, kept as well: from the number of lines of the title and
    // the gist alone, which their widths mostly tell without laying the texts out (a layout
    // asks for widths, the narrowest among them, at which the card is never drawn).
    int heightFor(int width) const;
    static int columnWidth(int width);
    // Where the parts stand for a width and numbers of lines, without the texts.
    Layout placed(int width, int titleLines, int gistLines) const;
    void paintFace(QPainter &painter, const QRect &face);
    void placeSiteTile(const QRect &face);
    void pictureFinished(const QString &address, bool loaded);
    void paintThumbnail(QPainter &painter, const QRectF &square);
    void paintMeta(QPainter &painter, const Layout &layout);

    InsightCard m_card;
    QString m_badge;
    // The date of the meta line, written once: formatting it is costly, and a page repaints
    // its cards often.
    QString m_date;
    bool m_usesPicture;
    QImage m_picture;
    AnimatedValue m_fade {0};
    TileView *m_siteTile = nullptr;
    BlockBehaviour *m_behaviour;
    mutable KeptPerWidth<Layout> m_layouts;
    mutable KeptPerWidth<int> m_heights;
};

} // namespace mavix
