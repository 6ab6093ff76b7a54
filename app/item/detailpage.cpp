/*
 * Shows one item as a scrolling page, with a main column of sections above the notes and a side
 * column beside or below it. The constructor builds the whole content, and a change of the compact
 * layout builds it anew. A newer detail takes a lighter path: setDetail puts a fresh sections
 * holder and side column in the places of the old ones and only passes the notes on to their
 * section. Both paths draw from m_detail, so it is stored before a widget is made. The hero
 * picture stays hidden until its loader delivers an image.
 */
#include "item/detailpage.h"

#include "appcore/appmodel.h"
#include "item/detailactionbars.h"
#include "item/detailsidecolumn.h"
#include "item/itemactions.h"
#include "item/notessection.h"
#include "item/summarysection.h"
#include "records/displaytexts.h"
#include "ui/painting.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/tileiconloader.h"
#include "ui/wrappinglabel.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollBar>

namespace mavix {

HeroImage::HeroImage(const QString &address, QWidget *parent)
    : QWidget(parent)
    , m_address(address)
{
    setObjectName(QStringLiteral("item.hero"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hide();
    TileIconLoader &loader = TileIconLoader::heroes();
    if (const std::optional<QImage> cached = loader.cached(address)) {
        take(*cached);
        return;
    }
    // Connected before the request, so that a finish reported during request() is heard too. The
    // signal can name other addresses, which are passed over. A finished address that is not in
    // the cache gives a null image, and the widget stays hidden.
    connect(&loader, &TileIconLoader::finished, this, [this, &loader](const QString &done) {
        if (done == m_address)
            take(loader.cached(done).value_or(QImage()));
    });
    loader.request(address);
}

bool HeroImage::isShown(const ItemDetail &detail, bool preview)
{
    return !preview && detail.contentRating != QLatin1String("adult") && detail.imageUrl
        && TileIconLoader::isFetchable(*detail.imageUrl);
}

// A null image hides the widget, and a hidden widget takes no room in the column. The height
// depends on the picture, so the layout must be told to ask for it again.
void HeroImage::take(const QImage &image)
{
    m_image = image;
    setVisible(!m_image.isNull());
    updateGeometry();
    update();
}

int HeroImage::heightForWidth(int width) const
{
    if (m_image.isNull() || m_image.width() <= 0)
        return 0;
    // At width 680 a 1360 by 340 picture gets 170, while one of 1360 by 680 would need 340 and is
    // held at 240. The qreal keeps the division from dropping its fraction before rounding.
    return qMin(maxHeight, qRound(qreal(width) * m_image.height() / m_image.width()));
}

QSize HeroImage::sizeHint() const
{
    return QSize(DetailPage::mainMaxWidth, heightForWidth(DetailPage::mainMaxWidth));
}

void HeroImage::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(rect());
    painter.setClipPath(painting::roundedRect(frame, cornerRadius));
    // Fill the frame, keeping the picture's shape; what overflows is cut.
    const QSizeF filled
        = QSizeF(m_image.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
    // Centred on the frame, so the overflow is cut equally on both sides: a 1360 by 680 picture in
    // a 680 by 240 frame is drawn 680 by 340, from y = -50.
    const QRectF target(frame.center().x() - filled.width() / 2,
                        frame.center().y() - filled.height() / 2, filled.width(), filled.height());
    painter.drawImage(target, m_image);
}

DetailPage::DetailPage(AppModel &model, NotesController &notes, const ItemDetail &detail,
                       bool preview, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
    , m_notes(notes)
    , m_detail(detail)
    , m_preview(preview)
{
    setObjectName(preview ? QStringLiteral("preview") : QStringLiteral("item"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    build();
    connect(&model.layout(), &WindowLayout::compactChanged, this, [this] {
        // The layout changes as a whole; the notes' texts live in the model and the controller.
        m_notesSection = nullptr;
        build();
    });
}

std::optional<QString> DetailPage::workingText(const ItemDetail &detail)
{
    if (!detail.isWorking())
        return std::nullopt;
    // A detail without a refreshing value counts as not refreshing and shows its status.
    return detail.refreshing.value_or(false) ? checkingText : statusLabel(detail.status);
}

void DetailPage::build()
{
    // Fixed for the life of this content: setDetail reads it to size a new side column. A preview
    // is never wide.
    m_wide = !m_model.layout().compact() && !m_preview;
    auto *content = new QWidget;
    auto *main = new QWidget;
    main->setObjectName(QStringLiteral("item.main"));
    m_mainColumn = new QVBoxLayout(main);
    m_mainColumn->setContentsMargins(0, 0, 0, 0);
    m_mainColumn->setSpacing(mainSpacing);
    m_sections = mainSections();
    m_mainColumn->addWidget(m_sections);
    m_notesSection = new NotesSection(m_model, m_notes, m_detail.notes);
    m_mainColumn->addWidget(m_notesSection);
    m_side = new DetailSideColumn(m_detail, m_model);

    if (m_wide) {
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(wideMarginX, wideMarginY, wideMarginX, wideMarginY);
        row->setSpacing(wideSpacing);
        main->setMaximumWidth(mainMaxWidth);
        main->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_side->setFixedWidth(sideWidth);
        // The main column takes the spare width first. Past its maximum the two stretches share
        // the rest, which centres the pair: of 1200, margins take 64 and the columns with their
        // gap 972, leaving 82 on each side.
        row->addStretch(0);
        row->addWidget(main, 1, Qt::AlignTop);
        row->addWidget(m_side, 0, Qt::AlignTop);
        row->addStretch(0);
        m_columns = row;
    } else {
        auto *column = new QVBoxLayout(content);
        const int padding = m_preview ? previewPadding : pagePadding;
        column->setContentsMargins(padding, padding, padding, padding);
        column->setSpacing(narrowSpacing);
        column->addWidget(main);
        column->addWidget(m_side);
        column->addStretch(1);
        m_columns = column;
    }
    // This deletes the content set before, with its sections, side column and notes section. The
    // members already point at the new widgets by now.
    setWidget(content);
    // setWidget turns filling on; the view's own background shows through.
    content->setAutoFillBackground(false);
}

void DetailPage::setDetail(const ItemDetail &detail)
{
    m_detail = detail;
    QWidget *sections = mainSections();
    // replaceWidget hands back the old layout item, which the caller has to delete; the old widget
    // itself stays a child of the page.
    delete m_mainColumn->replaceWidget(m_sections, sections);
    if (m_sections) {
        // Hidden at once, or it would still be painted beside its successor. The deletion waits
        // for the event loop, so a signal of the old sections that led here can finish first.
        m_sections->hide();
        m_sections->deleteLater();
    }
    m_sections = sections;
    auto *side = new DetailSideColumn(m_detail, m_model);
    if (m_wide)
        side->setFixedWidth(sideWidth);
    delete m_columns->replaceWidget(m_side, side, Qt::FindDirectChildrenOnly);
    if (m_side) {
        m_side->hide();
        m_side->deleteLater();
    }
    m_side = side;
    m_notesSection->setNotes(m_detail.notes);
}

// Everything of the main column above the notes, in order.
QWidget *DetailPage::mainSections()
{
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(mainSpacing);
    const ItemRef item = ItemRef::fromDetail(m_detail);
    const ItemActions actions(item, m_model);
    // Outside the compact layout a full page gets no action row here.
    if (m_preview)
        column->addWidget(DetailActionBars::previewActionRow(actions, m_model));
    else if (m_model.layout().compact())
        column->addWidget(DetailActionBars::compactActionRow(actions, m_model));

    if (HeroImage::isShown(m_detail, m_preview))
        column->addWidget(new HeroImage(*m_detail.imageUrl));

    const TextStyle titleStyle = m_preview ? TextStyle::title2 : TextStyle::largeTitle;
    auto *title = new WrappingLabel(item.title, titleStyle, QFont::DemiBold, Palette::ink);
    // The constructor is given no design, so the serif font is set afterwards.
    title->setFont(textFont(titleStyle, QFont::DemiBold, TextDesign::serif));
    title->setObjectName(QStringLiteral("item.title"));
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(title);

    if (m_detail.canonicalUrl) {
        auto *site
            = new SiteLine(m_detail.siteKey.value_or(m_detail.title.value_or(QStringLiteral("?"))),
                           m_detail.iconUrl, *m_detail.canonicalUrl);
        // The click comes after this function has returned, so the lambda holds its own copy of
        // the item and a plain pointer to the model.
        AppModel *model = &m_model;
        connect(site, &SiteLine::clicked, this, [model, item] { model->visit(item); });
        column->addWidget(site);
    }

    column->addWidget(new SummarySection(m_detail));

    if (const std::optional<QString> working = workingText(m_detail)) {
        auto *note = new SymbolText(QStringLiteral("hourglass"), *working, TextStyle::footnote,
                                    Palette::inkFaint);
        note->setObjectName(QStringLiteral("item.working"));
        column->addWidget(note);
    }
    return holder;
}

} // namespace mavix
