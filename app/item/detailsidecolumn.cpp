/*
 * Builds the side column of an item's detail in one pass, stacking the sections that have
 * something to show. The properties stand without a label; the other sections go through
 * section(), which puts a label above a body, and those made of chips reach it through chips().
 * The folders are shown even when there are none, since their last chip adds one. Clicks go to the
 * app model, either to open a folder's view or to name the item for the folder picker. Dates are
 * worded against a single moment read at the start, so the rows agree with each other.
 */
#include "item/detailsidecolumn.h"

#include "appcore/appmodel.h"
#include "item/chip.h"
#include "item/prop.h"
#include "records/calendar.h"
#include "records/displaytexts.h"
#include "records/mavixdate.h"
#include "ui/elidedtext.h"
#include "ui/flowlayout.h"
#include "ui/plaintooltip.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int sideChipSpacing = 6;
constexpr int sidePropSpacing = 8;
constexpr int sideSavesSpacing = 6;

// One line cut with "…" where the column is too narrow; the whole line is its tooltip and what
// a screen reader reads.
ElidedText *savedFromLine(const QString &text, TextStyle style)
{
    auto *label = new ElidedText({}, style, QFont::Normal, Palette::inkSecondary, 1);
    label->setObjectName(QStringLiteral("item.savedFrom.line"));
    label->setText(text);
    setPlainToolTip(label, text);
    return label;
}

QVBoxLayout *sideColumnLayout(QWidget *widget, int spacing)
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

// The chip becomes a child of the button, which owns it from then on. The chip does the drawing
// and the button the clicking and focus, which is why the button paints nothing itself.
ChipButton::ChipButton(Chip *chip, QWidget *parent)
    : QAbstractButton(parent)
    , m_chip(chip)
{
    chip->setParent(this);
    // Without this the chip, lying on top, would be the first to get the mouse and the button
    // might miss the press.
    chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The button has no text of its own for a screen reader to read.
    setAccessibleName(chip->text());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(chip->sizeHint());
}

QSize ChipButton::sizeHint() const
{
    return m_chip->sizeHint();
}

QString DetailSideColumn::savedFromLabel(qsizetype saves)
{
    // One save reads "Saved from", three read "Saved from (3 times)".
    return saves == 1 ? QStringLiteral("Saved from")
                      : QStringLiteral("Saved from (%1 times)").arg(saves);
}

QString DetailSideColumn::capitalized(const QString &text)
{
    QStringList words = text.split(u' ');
    // "VIDEO game" becomes "Video Game". Two spaces in a row give an empty word, which is left as
    // it is, so that joining restores both spaces.
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(u' ');
}

DetailSideColumn::DetailSideColumn(const ItemDetail &detail, AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("item.side"));
    setFont(textFont(TextStyle::callout));
    QVBoxLayout *column = sideColumnLayout(this, sectionSpacing);
    const QDateTime now = model.now();
    column->addWidget(properties(detail, now));
    // A missing list and an empty one both leave the section out.
    if (detail.receivedSaves && !detail.receivedSaves->isEmpty())
        column->addWidget(savedFrom(*detail.receivedSaves, now));
    if (!detail.tags.isEmpty()) {
        QList<QWidget *> tagChips;
        // Two passes over the same list put the tags of other dimensions before the topics,
        // whatever order the detail has; within each group the order is kept. Every tag falls into
        // exactly one pass, so the section cannot come out empty.
        for (const ItemTag &tag : detail.tags) {
            if (tag.dimension != QStringLiteral("topic"))
                tagChips << new Chip(tag.path, intentColor(listTone(tag.path)).resolved(false));
        }
        for (const ItemTag &tag : detail.tags) {
            // replace() changes the string it is called on, so it works on a copy: "games/puzzle"
            // is shown as "games / puzzle".
            if (tag.dimension == QStringLiteral("topic"))
                tagChips << new Chip(QString(tag.path).replace(u'/', QStringLiteral(" / ")));
        }
        column->addWidget(chips(QStringLiteral("Tags"), tagChips));
    }
    column->addWidget(folders(detail));
    const QStringList recall = detail.recallPhrases();
    if (!recall.isEmpty()) {
        QList<QWidget *> recallChipList;
        // Only the first recallChips phrases are shown; mid() gives the whole list when it is
        // shorter.
        for (const QString &phrase : recall.mid(0, recallChips))
            recallChipList << new Chip(phrase);
        column->addWidget(chips(QStringLiteral("You might search for it as"), recallChipList));
    }
    const QStringList isNot = detail.isNot();
    if (!isNot.isEmpty()) {
        QList<QWidget *> isNotChips;
        for (const QString &word : isNot)
            isNotChips << new Chip(word);
        column->addWidget(chips(QStringLiteral("Not to be confused with"), isNotChips));
    }
    column->addStretch(1);
}

// The result has no parent yet. The caller has to put it into a layout, which then takes ownership
// of it together with the body.
QWidget *DetailSideColumn::section(const QString &label, QWidget *body, int spacing)
{
    auto *widget = new QWidget;
    QVBoxLayout *column = sideColumnLayout(widget, spacing);
    column->addWidget(new SectionLabel(label));
    column->addWidget(body);
    return widget;
}

QWidget *DetailSideColumn::properties(const ItemDetail &detail, const QDateTime &now)
{
    auto *widget = new QWidget;
    widget->setObjectName(QStringLiteral("item.properties"));
    QVBoxLayout *column = sideColumnLayout(widget, sidePropSpacing);
    const Calendar calendar = Calendar::current();
    auto *status = new Prop(QStringLiteral("Status"),
                            statusLabel(detail.status)
                                + (detail.readAt ? QStringLiteral(", read") : QString()));
    static const QStringList troubled {QStringLiteral("dead"), QStringLiteral("partial"),
                                       QStringLiteral("failed")};
    if (troubled.contains(detail.status))
        status->setValueColor(Palette::danger);
    column->addWidget(status);
    if (detail.pageType)
        column->addWidget(new Prop(QStringLiteral("Type"), capitalized(*detail.pageType)));
    if (detail.siteKey)
        column->addWidget(new Prop(QStringLiteral("Site"), *detail.siteKey));
    // The first date present wins: originalAddedAt, then firstSavedAt, then lastSavedAt.
    const std::optional<QString> saved = detail.originalAddedAt
        ? detail.originalAddedAt
        : (detail.firstSavedAt ? detail.firstSavedAt : std::optional(detail.lastSavedAt));
    column->addWidget(
        new Prop(QStringLiteral("Saved"), MavixDate::shortLabel(saved, true, now, calendar)));
    // A second date is worth a row only when it falls on another day. The first ten characters of
    // an ISO time are its date, so 2024-03-01T09:00 and 2024-03-01T18:00 count as equal and add
    // nothing.
    if (detail.originalAddedAt && detail.firstSavedAt
        && detail.originalAddedAt->left(10) != detail.firstSavedAt->left(10))
        column->addWidget(
            new Prop(QStringLiteral("Added to Mavix"),
                     MavixDate::shortLabel(detail.firstSavedAt, true, now, calendar)));
    if (detail.saveCount >= 2)
        column->addWidget(
            new Prop(QStringLiteral("Times saved"), QString::number(detail.saveCount)));
    // English is left unmentioned, as is a language that is not known.
    if (detail.lang && *detail.lang != QLatin1String("en"))
        column->addWidget(new Prop(QStringLiteral("Language"),
                                   languageName(*detail.lang, calendar.effectiveLocale())));
    return widget;
}

QWidget *DetailSideColumn::savedFrom(const QList<ReceivedSave> &saves, const QDateTime &now)
{
    auto *rows = new QWidget;
    QVBoxLayout *column = sideColumnLayout(rows, sideSavesSpacing);
    const Calendar calendar = Calendar::current();
    // The rows run backwards from the end of the list. With nine saves, first is 3 and the rows
    // are 8 down to 3; with four, the difference is -2, max() makes it 0 and all four show. The
    // index must stay signed, since the loop ends at -1 when first is 0.
    const qsizetype first = std::max<qsizetype>(0, saves.size() - savesShown);
    for (qsizetype i = saves.size() - 1; i >= first; --i) {
        const ReceivedSave &save = saves.at(i);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("item.savedFrom.row"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(sideSavesSpacing);
        constexpr TextStyle style = TextStyle::callout;
        // The stretch gives the line whatever width the date leaves.
        line->addWidget(savedFromLine(save.line(), style), 1);
        line->addWidget(new TextLabel(MavixDate::shortLabel(save.receivedAt, false, now, calendar),
                                      style, QFont::Normal, Palette::inkFaint));
        column->addWidget(row);
    }
    // The label counts all saves, not just the rows shown: nine saves read "(9 times)" above six
    // rows.
    return section(savedFromLabel(saves.size()), rows, sideSavesSpacing);
}

QWidget *DetailSideColumn::chips(const QString &label, const QList<QWidget *> &chipList)
{
    auto *holder = new QWidget;
    auto *flow = new FlowLayout(sideChipSpacing, holder, FlowLayout::ReportedWidth::Proposed);
    for (QWidget *chip : chipList)
        flow->addWidget(chip);
    return section(label, holder, sidePropSpacing);
}

QWidget *DetailSideColumn::folders(const ItemDetail &detail)
{
    QList<QWidget *> buttons;
    AppModel *model = &m_model;
    // A missing list is read as an empty one, which leaves just the add button.
    for (const ItemFolder &folder : detail.folders.value_or(QList<ItemFolder>())) {
        auto *button = new ChipButton(new Chip(folder.name, Chip::folderColor(folder.name)));
        button->setObjectName(QStringLiteral("item.folder"));
        // Copied for the lambda, because the list being walked is a temporary that is gone when
        // the click comes.
        const QString id = folder.id;
        connect(button, &QAbstractButton::clicked, this,
                [model, id] { model->go(Place::view(ViewID::folder(id))); });
        buttons << button;
    }
    auto *add = new ChipButton(new Chip(QStringLiteral("+ Add to folder"), std::nullopt, true));
    add->setObjectName(QStringLiteral("item.addToFolder"));
    // The picker gets the item as it was when this column was built.
    const ItemRef ref = ItemRef::fromDetail(detail);
    connect(add, &QAbstractButton::clicked, this,
            [model, ref] { model->presentation().setFolderPickerFor(ref); });
    buttons << add;
    return chips(QStringLiteral("Your folders"), buttons);
}

} // namespace mavix
