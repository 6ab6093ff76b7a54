/*
 * Shows a foldable card of feature tips that can be dismissed one by one. FeaturesPrefs holds the
 * state: a press on the heading or on a dismiss button only writes there, and its signals lead
 * back to syncFolding() and syncEntries(), which bring the widgets in line. Entries on show are in
 * m_groups, in catalog order; a dismissed one moves to m_leaving until its Reveal has hidden it,
 * and is then deleted. The card hides itself once both m_shown and m_leaving are empty.
 */
#include "home/featurescard.h"

#include "appcore/appmodel.h"
#include "appcore/featuresprefs.h"
#include "home/reveal.h"
#include "ui/hairline.h"
#include "ui/motion.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/symbols.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr qreal featuresRadius = 10;
constexpr int featuresPadY = 6;
constexpr int featuresPadX = 14;
constexpr int featuresHeadingHeight = 36;
constexpr int featuresEntriesTop = 8;
// Less than featuresPadX, because the dismiss button insets its glyph by 10 within its own frame:
// 6 + 10 puts the glyph's box 16 from the card's edge.
constexpr int featuresRowTrailing = 6;
constexpr int featuresSymbolFrame = 22;
constexpr int featuresDismissFrame = 32;

QString headingLabel(bool collapsed)
{
    return collapsed ? QStringLiteral("Show what Mavix can do here")
                     : QStringLiteral("Hide what Mavix can do here");
}

// The heading as a screen reader meets it: a button named for what a press does, whose value
// says whether the card is folded.
class FeaturesHeadingAccessible : public QAccessibleWidget
{
public:
    explicit FeaturesHeadingAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text kind) const override
    {
        const auto *heading = static_cast<const FeaturesHeading *>(widget());
        if (kind == QAccessible::Value)
            return heading->accessibleValue();
        if (kind == QAccessible::Name)
            return headingLabel(heading->isCollapsed());
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return {pressAction()}; }
    // click() emits clicked as a mouse press does, so the fold goes through the preferences here
    // as well.
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            static_cast<FeaturesHeading *>(widget())->click();
    }
};

// Qt asks installed factories about objects of other classes too, so those get null and are left
// to the next one. The string must equal the meta-object's class name with its namespace: after a
// rename that misses it, the heading would lose this interface without an error. The static casts
// above rely on the match.
QAccessibleInterface *featuresHeadingAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("mavix::FeaturesHeading") && object && object->isWidgetType())
        return new FeaturesHeadingAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

// A symbol in a fixed frame, drawn in a palette colour.
class FeatureSymbol : public QWidget
{
public:
    FeatureSymbol(const QString &symbol, qreal size, const PaletteColor &color, int frame,
                  QWidget *parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_size(size)
        , m_color(color)
    {
        setFixedSize(frame, frame);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Symbols::paint(painter, QRectF(rect()), m_symbol, m_size, m_color.resolved(this));
    }

private:
    QString m_symbol;
    qreal m_size;
    PaletteColor m_color;
};

// The dismiss button of an entry: "xmark" in a 32 × 32 frame that is all hit area.
class DismissButton : public QAbstractButton
{
public:
    explicit DismissButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(featuresDismissFrame, featuresDismissFrame);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF glyph = QRectF(rect()).adjusted(10, 10, -10, -10);
        Symbols::paint(painter, glyph, QStringLiteral("xmark"), 11,
                       Palette::inkFaint.resolved(this));
    }
};

} // namespace

FeaturesHeading::FeaturesHeading(QWidget *parent)
    : QAbstractButton(parent)
{
    // A function-local static runs its initializer once, so the factory is installed with the
    // first heading and not again for later ones.
    static const bool installed = [] {
        QAccessible::installFactory(featuresHeadingAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("home.features.collapse"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setText(FeaturesCard::headingText);
    setAccessibleName(headingLabel(false));
    setMinimumHeight(featuresHeadingHeight);
    connect(&m_turn, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

void FeaturesHeading::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    // -90 turns the downward chevron counterclockwise to point right. A heading not yet visible
    // jumps to the angle, so a card that starts folded appears without a turn.
    const qreal turn = collapsed ? -90 : 0;
    if (isVisible())
        m_turn.animateTo(turn, Motion::layout(), MotionPolicy::InstantOr);
    else
        m_turn.jumpTo(turn);
    setAccessibleName(headingLabel(collapsed));
    // Sent after m_collapsed has changed, so that accessibleValue(), here and for a reader asking
    // in response, gives the new state.
    QAccessibleValueChangeEvent change(this, accessibleValue());
    QAccessible::updateAccessibility(&change);
    update();
}

QString FeaturesHeading::accessibleValue() const
{
    return m_collapsed ? QStringLiteral("collapsed") : QStringLiteral("expanded");
}

QSize FeaturesHeading::sizeHint() const
{
    const QFontMetrics metrics(textFont(TextStyle::body, QFont::DemiBold));
    // 14 on each side, a gap of 8 and the chevron's 11: the text's width plus 47.
    return QSize(featuresPadX * 2 + metrics.horizontalAdvance(text()) + 8 + 11,
                 featuresHeadingHeight);
}

void FeaturesHeading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(textFont(TextStyle::body, QFont::DemiBold));
    painter.setPen(Palette::ink.resolved(this));
    const QRectF inner = QRectF(rect()).adjusted(featuresPadX, 0, -featuresPadX, 0);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    const QRectF chevron(inner.right() - 11, (height() - 11) / 2.0, 11, 11);
    painter.save();
    // Rotation works about the origin, so the chevron's centre is moved there and back. save() and
    // restore() keep the turn from the focus ring drawn below.
    painter.translate(chevron.center());
    painter.rotate(m_turn.value());
    painter.translate(-chevron.center());
    Symbols::paint(painter, chevron, QStringLiteral("chevron.down"), 11,
                   Palette::inkFaint.resolved(this));
    painter.restore();
    if (hasFocus())
        painting::strokeInside(painter, QRectF(rect()), 6, 1.5, Palette::inkFaint.resolved(this));
}

FeaturesCard::FeaturesCard(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_prefs(model.features())
    , m_heading(new FeaturesHeading(this))
    , m_entries(new QWidget(this))
    , m_rows(new QVBoxLayout(m_entries))
{
    setObjectName(QStringLiteral("home.features"));
    setAccessibleName(headingText);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, featuresPadY, 0, featuresPadY);
    column->setSpacing(0);
    column->addWidget(m_heading);
    column->addWidget(m_entries);
    m_rows->setContentsMargins(0, featuresEntriesTop, 0, 0);
    m_rows->setSpacing(0);
    m_entriesReveal = new Reveal(m_entries, !m_prefs.collapsed());
    m_heading->setCollapsed(m_prefs.collapsed());
    connect(m_heading, &QAbstractButton::clicked, this,
            [this] { m_prefs.setCollapsed(!m_prefs.collapsed()); });
    connect(&m_prefs, &FeaturesPrefs::dismissedChanged, this, &FeaturesCard::syncEntries);
    connect(&m_prefs, &FeaturesPrefs::collapsedChanged, this, &FeaturesCard::syncFolding);
    syncEntries();
}

// Keeps the catalog's order, which syncEntries() relies on. The tray entry is left out where there
// is no tray, since its advice could not be followed; that does not mark it as dismissed.
QList<FeatureEntry> FeaturesCard::shownEntries(const QStringList &dismissed, bool hasTray)
{
    QList<FeatureEntry> shown;
    for (const FeatureEntry &entry : FeatureCatalog::entries(FeaturePlatform::mac)) {
        const bool followable = hasTray || entry.id != FeatureCatalog::trayEntryID;
        if (followable && !dismissed.contains(entry.id))
            shown << entry;
    }
    return shown;
}

QStringList FeaturesCard::shownIDs() const
{
    QStringList ids;
    for (const FeatureEntry &entry : m_shown)
        ids << entry.id;
    return ids;
}

// Searches the groups on show first: an entry brought back while its old group is still leaving is
// in both lists under one id, and the new one wins. Null when neither has it.
const Reveal *FeaturesCard::entryReveal(const QString &id) const
{
    for (const QList<EntryGroup> *groups : {&m_groups, &m_leaving})
        for (const EntryGroup &group : *groups)
            if (group.id == id)
                return group.reveal;
    return nullptr;
}

void FeaturesCard::syncFolding()
{
    m_heading->setCollapsed(m_prefs.collapsed());
    m_entriesReveal->setShown(!m_prefs.collapsed());
}

// Changes only what differs, so groups that stay keep their widgets. First the vanished ones
// leave, then the missing ones are filled in: with groups a, c and entries a, b, c, a matches, b
// is inserted before c, and c then matches.
void FeaturesCard::syncEntries()
{
    m_shown = shownEntries(m_prefs.dismissed(), m_model.desktop().callHasTray());
    const QStringList ids = shownIDs();
    // Runs backwards, because takeAt(i) shifts the later indexes, which have been visited by then.
    for (qsizetype i = m_groups.size() - 1; i >= 0; --i) {
        if (ids.contains(m_groups[i].id))
            continue;
        const EntryGroup group = m_groups.takeAt(i);
        m_leaving << group;
        // Connected, with the group already in m_leaving, before setShown(false), so that a hidden
        // sent at once is caught too. The widget identifies the group, as the same id may be back
        // on show or leaving twice.
        connect(group.reveal, &Reveal::hidden, this, [this, widget = group.widget] {
            m_leaving.removeIf([widget](const EntryGroup &gone) { return gone.widget == widget; });
            // Deleted later because this call comes from a signal of the group's own Reveal.
            widget->deleteLater();
            updatePresence();
        });
        group.reveal->setShown(false);
    }
    // The kept groups are in catalog order: whatever is missing between them came back.
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        if (i < m_groups.size() && m_groups[i].id == m_shown[i].id)
            continue;
        const EntryGroup group = makeGroup(m_shown[i]);
        // Leaving widgets still sit in m_rows, so the position is asked from the layout. With x
        // leaving and rows x, a, c, a new b goes in at 2, before c, though its index in m_groups
        // is 1. -1 appends.
        m_rows->insertWidget(i < m_groups.size() ? m_rows->indexOf(m_groups[i].widget) : -1,
                             group.widget);
        m_groups.insert(i, group);
        group.reveal->setShown(true);
    }
    updatePresence();
}

void FeaturesCard::updatePresence()
{
    // Leaving groups count, so the card stays until the last one has closed.
    setVisible(!m_shown.isEmpty() || !m_leaving.isEmpty());
}

// The hairline belongs to the group, so it comes and goes with its row. The group is made hidden,
// and syncEntries() places it in m_rows and then opens it.
FeaturesCard::EntryGroup FeaturesCard::makeGroup(const FeatureEntry &entry)
{
    auto *widget = new QWidget(m_entries);
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Hairline(featuresPadX, widget));
    column->addWidget(makeRow(entry, widget));
    return {entry.id, widget, new Reveal(widget, false)};
}

QWidget *FeaturesCard::makeRow(const FeatureEntry &entry, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(featuresPadX, 6, featuresRowTrailing, 6);
    layout->setSpacing(12);
    layout->addWidget(
        new FeatureSymbol(entry.symbol, 15, Palette::inkSecondary, featuresSymbolFrame, row), 0,
        Qt::AlignTop);
    auto *texts = new QWidget(row);
    texts->setObjectName(QStringLiteral("home.features.row.") + entry.id);
    texts->setAccessibleName(entry.title);
    texts->setAccessibleDescription(entry.how);
    auto *stack = new QVBoxLayout(texts);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->addWidget(
        new TextLabel(entry.title, TextStyle::body, QFont::Medium, Palette::ink, texts));
    auto *how = new WrappingLabel(entry.how, TextStyle::callout, QFont::Normal,
                                  Palette::inkSecondary, texts);
    stack->addWidget(how);
    layout->addWidget(texts, 1);
    layout->addSpacing(8);
    auto *dismiss = new DismissButton(row);
    dismiss->setObjectName(QStringLiteral("home.features.dismiss.") + entry.id);
    dismiss->setAccessibleName(QStringLiteral("Dismiss ") + entry.title);
    // The lambda needs its own copy: `entry` refers into m_shown, which syncEntries() replaces.
    const QString id = entry.id;
    connect(dismiss, &QAbstractButton::clicked, this, [this, id] { m_prefs.dismiss(id); });
    layout->addWidget(dismiss, 0, Qt::AlignTop);
    return row;
}

void FeaturesCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect());
    painting::fillRounded(painter, face, featuresRadius, Palette::surface.resolved(this));
    painting::strokeInside(painter, face, featuresRadius, 1, Palette::line.resolved(this));
}

} // namespace mavix
