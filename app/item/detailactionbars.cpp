/*
 * Turns an item's actions into button rows, an icon toolbar and menu entries, and lays out a
 * provisional detail page from a browse row. ItemActions supplies what can be done with the item;
 * each builder wraps those actions in the control its place needs, and both labelled rows add the
 * same folder action. The builders return widgets without a parent, which the caller has to place
 * or delete. Closures stored in the controls copy the item but only refer to the model, so the
 * model must outlive their use.
 */
#include "item/detailactionbars.h"

#include "appcore/appmodel.h"
#include "item/chip.h"
#include "state/itemstore.h"
#include "ui/elidedtext.h"
#include "ui/flowlayout.h"
#include "ui/iconbutton.h"
#include "ui/keyhint.h"
#include "ui/menuentry.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/plaintooltip.h"
#include "ui/sharebox.h"
#include "ui/symbols.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/tileview.h"
#include "ui/wrappinglabel.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int previewRowSpacing = 8;
constexpr int compactRowSpacing = 10;
constexpr int toolbarSpacing = 6;
constexpr qreal toolbarButtonSize = 28;
constexpr int placeholderPadding = 18;
constexpr int placeholderSpacing = 14;
constexpr int placeholderSummarySpacing = 10;
constexpr int placeholderSummaryTop = 6;
constexpr int placeholderTagSpacing = 6;
constexpr int symbolTextSpacing = 6;
constexpr qreal siteTileSize = 18;
constexpr int siteSpacing = 6;

QWidget *openDetailsButton(const ItemRef &item, AppModel &model)
{
    auto *open = new MavixButton(QStringLiteral("Open details"), MavixButton::Kind::Secondary,
                                 MavixButton::Size::Small);
    open->setSymbol(QStringLiteral("arrow.up.right.square"));
    open->setObjectName(QStringLiteral("item.openDetails"));
    open->setAccessibleName(open->text());
    open->setToolTip(QStringLiteral("Open details (Return)"));
    // The id is copied because the item reference may not outlast this call. With the model as
    // context object, the connection ends when the model is destroyed.
    const QString id = item.id;
    QObject::connect(open, &MavixButton::clicked, &model, [&model, id] { model.open(id); });
    return open;
}

} // namespace

// The base class takes the label before the action is moved into m_action, so the body must read
// m_action and no longer the parameter. The tooltip falls back to the label and the object name to
// the action's id when the optional values are missing.
LabelledItemAction::LabelledItemAction(AppModel &model, ItemAction action, Kind kind, Size size,
                                       bool fill, QWidget *parent)
    : MavixButton(action.label, kind, size, parent)
    , m_action(std::move(action))
{
    setSymbol(m_action.symbol);
    setObjectName(m_action.identifier.value_or(m_action.id));
    setAccessibleName(m_action.label);
    setPlainToolTip(this, m_action.help.value_or(m_action.label));
    setSizePolicy(fill ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The key cap appears only outside the compact layout and only for an action with a hint. Its
    // width is reserved as trailing space, so that the size hint leaves room for what
    // resizeEvent() puts there.
    if (!model.layout().compact() && m_action.hint) {
        m_hint = new KeyHint(*m_action.hint, kind == Kind::Primary, this);
        // Mouse events pass through the cap to the button, so a click on the cap still counts as a
        // click on the button.
        m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        setTrailingSpace(m_hint->sizeHint().width() + hintSpacing);
    }
    connect(this, &MavixButton::clicked, this, [this] {
        // Calling an empty std::function throws, so an action without a run leaves the click
        // without effect.
        if (m_action.run)
            m_action.run();
    });
}

// The cap sits at the end of the label, inside the button's padding.
void LabelledItemAction::resizeEvent(QResizeEvent *event)
{
    MavixButton::resizeEvent(event);
    if (!m_hint)
        return;
    const QSize cap = m_hint->sizeHint();
    // The label and the cap are centred as one group, sizeHint() wide.
    const int groupRight = (width() + qMin(width(), sizeHint().width())) / 2;
    // In a button 200 wide with a hint of 120, groupRight is (200 + 120) / 2 = 160; with a padding
    // of 10 and a cap 16 wide, the cap starts at 134. When the button is narrower than its hint,
    // groupRight is simply the button's width.
    m_hint->setGeometry(groupRight - qRound(padding()) - cap.width(), (height() - cap.height()) / 2,
                        cap.width(), cap.height());
}

// Running this action files nothing by itself: it sets the item on the model's presentation as the
// one the folder picker is for.
ItemAction DetailActionBars::folderAction(const ItemRef &item, AppModel &model)
{
    ItemAction action;
    action.id = QStringLiteral("folder");
    action.label = QStringLiteral("Add to folder");
    action.symbol = QStringLiteral("folder.badge.plus");
    action.help = QStringLiteral("Add to folder… (A)");
    action.hint = QStringLiteral("A");
    action.identifier = QStringLiteral("item.folder");
    // The closure keeps a pointer to the model and its own copy of the item, so it can run long
    // after this call has returned.
    AppModel *target = &model;
    action.run = [target, item] {
        target->presentation().setFolderPickerFor(item);
    };
    return action;
}

// The visit button comes first and is the primary one, but is left out when the item has nothing
// to visit. The folder and details buttons are added in either case, and the flow layout wraps
// them when the row is narrow.
QWidget *DetailActionBars::previewActionRow(const ItemActions &actions, AppModel &model)
{
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("item.previewActions"));
    auto *flow = new FlowLayout(previewRowSpacing, holder, FlowLayout::ReportedWidth::Proposed);
    flow->setContentsMargins(0, 0, 0, 0);
    if (const std::optional<ItemAction> visit = actions.visit())
        flow->addWidget(new LabelledItemAction(model, *visit, MavixButton::Kind::Primary,
                                               MavixButton::Size::Small, false));
    flow->addWidget(new LabelledItemAction(model, folderAction(actions.ref(), model),
                                           MavixButton::Kind::Secondary, MavixButton::Size::Small,
                                           false));
    flow->addWidget(openDetailsButton(actions.ref(), model));
    return holder;
}

QWidget *DetailActionBars::compactActionRow(const ItemActions &actions, AppModel &model)
{
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("item.compactActions"));
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(compactRowSpacing);
    const std::optional<ItemAction> visit = actions.visit();
    if (visit)
        row->addWidget(new LabelledItemAction(model, *visit, MavixButton::Kind::Primary,
                                              MavixButton::Size::Regular, true));
    // One button fills the row: the visit button when there is one, otherwise this one. Changing
    // the condition would leave either two stretched buttons or none.
    row->addWidget(new LabelledItemAction(model, folderAction(actions.ref(), model),
                                          MavixButton::Kind::Secondary, MavixButton::Size::Regular,
                                          !visit));
    return holder;
}

// Keeps the order of actions.more(), dividers included. An action entry brings its own closure,
// while a share entry is tied to the function passed in, so the caller decides how sharing is
// done.
QList<MenuEntry> DetailActionBars::moreEntries(const ItemActions &actions,
                                               const std::function<void(QUrl)> &share)
{
    QList<MenuEntry> entries;
    for (const ItemMoreEntry &more : actions.more()) {
        switch (more.kind) {
        case ItemMoreEntry::Kind::action: {
            // An entry of this kind must carry its action, as the value is read without a test.
            const ItemAction &action = *more.action;
            MenuEntry entry;
            entry.title = action.label;
            entry.symbol = action.symbol;
            entry.hint = action.hint;
            entry.destructive = action.destructive;
            entry.action = action.run;
            entries << entry;
            break;
        }
        case ItemMoreEntry::Kind::share: {
            MenuEntry entry;
            entry.title = QStringLiteral("Share…");
            entry.symbol = QStringLiteral("square.and.arrow.up");
            entry.identifier = QStringLiteral("item.share");
            // The address is copied out because the closure runs when the menu entry is chosen,
            // after the loop variable is gone; the share function is captured by copy too.
            const QUrl url = more.url;
            entry.action = [share, url] {
                share(url);
            };
            entries << entry;
            break;
        }
        case ItemMoreEntry::Kind::divider:
            entries << MenuEntry::divider();
            break;
        }
    }
    return entries;
}

// Returns null outside the compact layout, so the caller must test the result before placing it.
QWidget *DetailActionBars::compactToolbar(const ItemRef &item, AppModel &model)
{
    if (!model.layout().compact())
        return nullptr;
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("item.toolbar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(toolbarSpacing);
    // The stretch comes first and takes the spare width, which pushes the buttons to the trailing
    // end of the bar.
    row->addStretch(1);
    const ItemActions actions(item, model);
    for (const ItemAction &action : actions.primary()) {
        auto *button = new IconButton(action.symbol, toolbarButtonSize, bar);
        button->setObjectName(action.identifier.value_or(action.id));
        button->setAccessibleName(action.label);
        setPlainToolTip(button, action.help.value_or(action.label));
        // The connection stores its own copy of run, so the button keeps working after the local
        // actions object is gone.
        QObject::connect(button, &IconButton::clicked, bar, action.run);
        row->addWidget(button);
    }
    auto *more = new IconButton(QStringLiteral("ellipsis.circle"), toolbarButtonSize, bar);
    more->setObjectName(QStringLiteral("item.toolbarMore"));
    more->setAccessibleName(QStringLiteral("More"));
    more->setToolTip(QStringLiteral("More"));
    auto *share = new ShareBox(more);
    share->setView(more);
    // The entries are gathered anew at each click, so they follow the item's actions at that
    // moment and not those at the time the bar was built. exec() returns only when the menu
    // closes, which is why the menu can live on the stack.
    QObject::connect(more, &IconButton::clicked, more, [more, share, item, &model] {
        QMenu menu(more);
        fillMenu(menu,
                 moreEntries(ItemActions(item, model), [share](QUrl url) { share->share(url); }));
        menu.exec(more->mapToGlobal(QPoint(0, more->height())));
    });
    row->addWidget(more);
    return bar;
}

// Fills the page from top to bottom with what the row already holds: actions, banner, title, site,
// summary and tags. The banner depends on the flag, and the last three are left out when the row
// has no data for them.
DetailPlaceholder::DetailPlaceholder(AppModel &model, const BrowseRow &row, bool banner,
                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("item.placeholder"));
    const ItemRef item = ItemRef::fromRow(row);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(placeholderPadding, placeholderPadding, placeholderPadding,
                               placeholderPadding);
    column->setSpacing(placeholderSpacing);
    column->addWidget(DetailActionBars::previewActionRow(ItemActions(item, model), model));
    if (banner) {
        auto *line = new SymbolText(QStringLiteral("exclamationmark.circle"), bannerText,
                                    TextStyle::footnote, Palette::inkFaint);
        line->setObjectName(QStringLiteral("item.banner"));
        column->addWidget(line);
    }
    auto *title = new WrappingLabel(item.title, TextStyle::title2, QFont::DemiBold, Palette::ink);
    // The label's constructor is given a style and a weight but no design, so the serif font is
    // set afterwards.
    title->setFont(textFont(TextStyle::title2, QFont::DemiBold, TextDesign::serif));
    title->setObjectName(QStringLiteral("item.title"));
    column->addWidget(title);
    if (row.canonicalUrl) {
        // The tile's key is the site key, else the row's title, else "?", so there is a key even
        // for a row with neither. A click goes to the model with the whole item, not with the
        // address shown.
        auto *site = new SiteLine(row.siteKey.value_or(row.title.value_or(QStringLiteral("?"))),
                                  row.iconUrl, *row.canonicalUrl);
        QObject::connect(site, &SiteLine::clicked, &model, [&model, item] { model.visit(item); });
        column->addWidget(site);
    }
    // The description stands in only when the gist is unset; a gist that is set but empty still
    // wins.
    if (const std::optional<QString> gist = row.gist ? row.gist : row.description) {
        auto *summary = new QWidget;
        auto *summaryColumn = new QVBoxLayout(summary);
        summaryColumn->setContentsMargins(0, placeholderSummaryTop, 0, 0);
        summaryColumn->setSpacing(placeholderSummarySpacing);
        summaryColumn->addWidget(new SectionLabel(QStringLiteral("Mavix's summary")));
        auto *text = new WrappingLabel(*gist, TextStyle::title3, QFont::Normal, Palette::ink);
        text->setFont(textFont(TextStyle::title3, QFont::Normal, TextDesign::serif));
        text->setObjectName(QStringLiteral("item.lead"));
        summaryColumn->addWidget(text);
        column->addWidget(summary);
    }
    if (const QList<RowTag> tags = row.rowTags(); !tags.isEmpty()) {
        auto *holder = new QWidget;
        auto *flow
            = new FlowLayout(placeholderTagSpacing, holder, FlowLayout::ReportedWidth::Proposed);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const RowTag &tag : tags)
            flow->addWidget(new Chip(tag.name));
        column->addWidget(holder);
    }
    // Takes up the spare height, so the parts stay together at the top of a tall pane.
    column->addStretch(1);
}

// The button's text is the shortened address, which serves for measuring, painting and the
// accessible name alike, while m_address keeps the full one.
SiteLine::SiteLine(const QString &key, const std::optional<QString> &icon, const QString &address,
                   QWidget *parent)
    : QAbstractButton(parent)
    , m_address(address)
    , m_tile(new TileView(key, icon, siteTileSize, true, this))
{
    setObjectName(QStringLiteral("item.site"));
    setText(shownAddress(address));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFont(textFont(TextStyle::callout));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without this, the tile would take clicks on itself and the icon would be a dead spot in the
    // button.
    m_tile->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString SiteLine::shownAddress(const QString &address)
{
    static const QRegularExpression scheme(QStringLiteral("^https?://"));
    return QString(address).replace(scheme, QString());
}

QSize SiteLine::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int height = qMax(m_tile->sizeHint().height(), metrics.height());
    return QSize(m_tile->sizeHint().width() + siteSpacing + metrics.horizontalAdvance(text()),
                 height);
}

QSize SiteLine::minimumSizeHint() const
{
    // Counts no text at all, which lets a layout squeeze the line down to its tile; paintEvent()
    // then elides whatever does not fit.
    return QSize(m_tile->sizeHint().width() + siteSpacing, sizeHint().height());
}

void SiteLine::paintEvent(QPaintEvent *)
{
    const QSize tile = m_tile->sizeHint();
    // The tile is in no layout, so it is positioned here, centred in height; repeating the
    // geometry it already has changes nothing.
    m_tile->setGeometry(0, (height() - tile.height()) / 2, tile.width(), tile.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Palette::inkSecondary.resolved(this));
    const QRect textRect = rect().adjusted(tile.width() + siteSpacing, 0, 0, 0);
    // Eliding in the middle keeps both the start of the address, where the host is, and its end.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace mavix

namespace mavix {

SymbolText::SymbolText(const QString &symbol, const QString &text, TextStyle style,
                       const PaletteColor &color, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
    , m_text(new WrappingLabel(text, style, QFont::Normal, color, this))
{
    // The symbol's side follows the label's font, so m_text has to exist first. The left margin
    // then keeps its place free: a 13-pixel font gives 13 + 6 = 19.
    m_side = qRound(painting::pixelSizeOf(m_text->font()));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(m_side + symbolTextSpacing, 0, 0, 0);
    row->addWidget(m_text);
}

QString SymbolText::text() const
{
    return m_text->text();
}

void SymbolText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the symbol on the first line and not on the whole text, so it stays at the top when
    // the text wraps. With a line height of 18 and a side of 13 it starts at 2.5.
    const int lineHeight = m_text->fontMetrics().height();
    Symbols::paint(painter, QRectF(0, (lineHeight - m_side) / 2.0, m_side, m_side), m_symbol,
                   m_side, m_color.resolved(this));
}

} // namespace mavix
