/*
 * Builds the fixed-size share window and mirrors a ShareModel into it. The constructor creates the
 * widgets once and connects both directions: clicks, keys and typing call the model, and the
 * model's signals call showContent() for the preview or showPhase() for visibility, colours and
 * the Save button. The view keeps no state of its own about the save; it reads the model again on
 * each signal. It holds the model by reference and uses it until the window closes, so the model
 * must outlive it.
 */
#include "share/shareview.h"

#include "ui/busyindicator.h"
#include "ui/elidedtext.h"
#include "ui/fieldparts.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/palette.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/tileview.h"
#include "ui/wrappinglabel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int sharePadding = 18;
constexpr int shareSpacing = 14;
constexpr int sharePreviewSpacing = 10;
constexpr int shareTextSpacing = 3;
constexpr int shareOutcomeSpacing = 6;
// Headline and body share one text style; the headline stands out by its DemiBold weight alone.
constexpr TextStyle shareHeadlineStyle = TextStyle::body;
constexpr TextStyle shareBodyStyle = TextStyle::body;
constexpr TextStyle shareCaptionStyle = TextStyle::subheadline;
constexpr qreal shareOutcomeSymbolSize = 14;

// The link's host when the url reads as an address with one; empty otherwise.
QString linkHost(const std::optional<QString> &url)
{
    if (!url)
        return {};
    // StrictMode rejects an address with illegal characters, such as a space, instead of repairing
    // it. A valid address may still have no host, as with mailto, and that also gives an empty
    // string.
    const QUrl parsed(*url, QUrl::StrictMode);
    return parsed.isValid() ? parsed.host() : QString();
}

} // namespace

ShareView::ShareView(ShareModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("share.window"));
    setWindowTitle(windowTitleText);
    setFixedSize(panelWidth, panelHeight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(sharePadding, sharePadding, sharePadding, sharePadding);
    column->setSpacing(shareSpacing);
    column->addWidget(
        headingText(windowTitleText, shareHeadlineStyle, QFont::DemiBold, Palette::ink));

    m_busy = new BusyIndicator(BusyIndicator::Size::Regular);
    m_signedOut
        = new WrappingLabel(signedOutText, shareBodyStyle, QFont::Normal, Palette::inkSecondary);
    m_signedOut->setObjectName(QStringLiteral("share.signedOut"));
    m_note = new MavixField(notePrompt);
    m_note->setLines(MavixField::LineRange {1, 4});
    m_note->setFieldID(QStringLiteral("share.note"));
    m_note->setAccessibleName(notePrompt);

    column->addWidget(m_busy, 0, Qt::AlignHCenter);
    column->addWidget(m_signedOut);
    column->addWidget(buildPreview());
    column->addWidget(m_note);
    column->addWidget(buildOutcome());
    // The stretch takes the height that hidden widgets give up, so the buttons stay at the bottom
    // edge in every phase although the window cannot resize.
    column->addStretch(1);

    auto *buttons = new QHBoxLayout;
    m_cancel = new MavixButton(QStringLiteral("Cancel"), MavixButton::Kind::Secondary);
    m_cancel->setObjectName(QStringLiteral("share.cancel"));
    m_save = new MavixButton(QStringLiteral("Save"), MavixButton::Kind::Primary);
    m_save->setObjectName(QStringLiteral("share.save"));
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    connect(m_cancel, &MavixButton::clicked, this, [this] { m_model.finish(true); });
    // Button, note field and shortcuts all reach save() without checking the phase here. The model
    // ignores the call unless it is `ready`, so a second Return during a save sends nothing more.
    connect(m_save, &MavixButton::clicked, &m_model, &ShareModel::save);
    connect(m_note, &MavixField::submitted, &m_model, &ShareModel::save);
    connect(m_note, &MavixField::textChanged, &m_model, &ShareModel::setNote);
    // showPhase() comes before the focus request because the note is hidden while loading and has
    // to be visible to take the keyboard.
    connect(&m_model, &ShareModel::phaseChanged, this, [this] {
        showPhase();
        // The note is where the user goes next once there is something to save.
        if (m_model.phase() == ShareModel::Phase::ready)
            m_note->setFocused(true);
    });
    // One handler serves all three signals, since the headline, detail and tile each depend on
    // more than one of these values.
    for (auto changed :
         {&ShareModel::urlChanged, &ShareModel::titleChanged, &ShareModel::textChanged})
        connect(&m_model, changed, this, &ShareView::showContent);
    addShortcuts();

    // The first fill comes last: showContent() needs the row made by buildPreview(), and
    // showPhase() needs every widget to have its parent, as setVisible(true) on a parentless
    // widget would open it as a separate window.
    m_note->setText(m_model.note());
    showContent();
    showPhase();
}

ShareView::~ShareView() = default;

QWidget *ShareView::buildPreview()
{
    m_preview = new QWidget;
    m_preview->setObjectName(QStringLiteral("share.preview"));
    m_previewRow = new QHBoxLayout(m_preview);
    m_previewRow->setContentsMargins(0, 0, 0, 0);
    m_previewRow->setSpacing(sharePreviewSpacing);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(shareTextSpacing);
    m_headline
        = new ElidedText({}, shareHeadlineStyle, QFont::DemiBold, Palette::ink, headlineLines);
    m_headline->setObjectName(QStringLiteral("share.headline"));
    m_detail = new ElidedText({}, shareCaptionStyle, QFont::Normal, Palette::inkFaint, detailLines);
    m_detail->setObjectName(QStringLiteral("share.detail"));
    texts->addWidget(m_headline);
    texts->addWidget(m_detail);
    // The row holds only the texts for now; showContent() puts the tile in front of them once it
    // knows the key.
    m_previewRow->addLayout(texts, 1);
    m_previewRow->setAlignment(Qt::AlignTop);
    return m_preview;
}

QWidget *ShareView::buildOutcome()
{
    m_outcome = new QWidget;
    m_outcome->setObjectName(QStringLiteral("share.outcome"));
    auto *row = new QHBoxLayout(m_outcome);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(shareOutcomeSpacing);
    m_outcomeSymbol = new SymbolView(shareOutcomeSymbolSize);
    // Symbol and colour are set once because showPhase() shows the symbol in `done` only. A
    // failure or a left-out notice appears as text alone.
    m_outcomeSymbol->setSymbol(QStringLiteral("checkmark.circle.fill"));
    m_outcomeSymbol->setColor(Palette::positive);
    // The service's message may be long: it is cut like the preview's texts.
    m_outcomeText
        = new ElidedText({}, shareBodyStyle, QFont::Normal, Palette::positive, outcomeLines);
    m_outcomeText->setObjectName(QStringLiteral("share.outcomeText"));
    row->addWidget(m_outcomeSymbol, 0, Qt::AlignTop);
    row->addWidget(m_outcomeText, 1);
    return m_outcome;
}

void ShareView::addShortcuts()
{
    // Return is the Save button's key: it saves only while Save is enabled, which the model
    // decides. The note field submits by Return itself while it has the focus.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, &m_model, &ShareModel::save);
    }
    auto *cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancel->setContext(Qt::WindowShortcut);
    connect(cancel, &QShortcut::activated, this, [this] { m_model.finish(true); });
}

// The key that decides which tile is drawn: the link's host, else the title, else "?". Text shared
// with the title "Notes" and no link gives "Notes"; without a title it gives "?".
QString ShareView::tileKey(const ShareModel &model)
{
    if (const QString host = linkHost(model.url()); !host.isEmpty())
        return host;
    return model.title().value_or(QStringLiteral("?"));
}

// The title wins, then the link's host; a fixed phrase stands in when only text was shared.
QString ShareView::headline(const ShareModel &model)
{
    if (model.title())
        return *model.title();
    if (model.url())
        return linkHost(model.url());
    return textSnippetHeadline;
}

// A link hides the text here, matching the save, which sends the link when there is one. Only a
// leading http or https scheme is cut, and only from the displayed copy.
QString ShareView::detail(const ShareModel &model)
{
    if (model.url()) {
        static const QRegularExpression scheme(QStringLiteral("^https?://"));
        return QString(*model.url()).replace(scheme, QString());
    }
    return model.text().value_or(QString());
}

void ShareView::showContent()
{
    const QString key = tileKey(m_model);
    // This runs up to three times for one reading, so the tile is replaced only when its key
    // changes. Deleting the old tile also takes it out of the row, and index 0 puts the new one
    // back before the texts.
    if (!m_tile || m_tile->key() != key) {
        delete m_tile;
        m_tile = new TileView(key, std::nullopt, tileSide, false);
        m_previewRow->insertWidget(0, m_tile, 0, Qt::AlignTop);
    }
    m_headline->setText(headline(m_model));
    m_detail->setText(detail(m_model));
}

void ShareView::showPhase()
{
    using Phase = ShareModel::Phase;
    const Phase phase = m_model.phase();
    // `failed` counts as showing the item, so the preview and the typed note stay on screen next
    // to the error.
    const bool showsItem = phase != Phase::loading && phase != Phase::signedOut;
    m_busy->setVisible(phase == Phase::loading);
    m_signedOut->setVisible(phase == Phase::signedOut);
    if (phase == Phase::signedOut)
        m_signedOut->setText(m_model.message().isEmpty() ? signedOutText : m_model.message());
    m_preview->setVisible(showsItem);
    m_note->setVisible(showsItem);
    const bool outcome = phase == Phase::done || phase == Phase::failed;
    // Before the outcome, the line says what the save leaves out, so nothing goes silently.
    const bool leftOut
        = (phase == Phase::ready || phase == Phase::saving) && !m_model.leftOut().isEmpty();
    m_outcome->setVisible(outcome || leftOut);
    m_outcomeSymbol->setVisible(phase == Phase::done);
    // Three cases share this line. In `ready` with "2 more files are not saved." it is secondary
    // ink without a symbol; `done` replaces that with the model's message in the positive colour
    // and the check mark; `failed` shows its message in the danger colour.
    m_outcomeText->setColor(phase == Phase::done ? Palette::positive
                                : outcome        ? Palette::danger
                                                 : Palette::inkSecondary);
    m_outcomeText->setText(outcome ? m_model.message() : leftOut ? m_model.leftOut() : QString());
    m_save->setText(phase == Phase::saving ? QStringLiteral("Saving…") : QStringLiteral("Save"));
    m_save->setEnabled(phase == Phase::ready);
}

void ShareView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The canvas colour is resolved against this widget at each paint, so no stored copy has to be
    // kept current.
    painter.fillRect(rect(), Palette::canvas.resolved(this));
}

void ShareView::closeEvent(QCloseEvent *event)
{
    // Closing the window counts as Cancel. After a button or Escape has already finished the work
    // this call does nothing, and once the save is `done` the model reports it as a completion.
    m_model.finish(true);
    QWidget::closeEvent(event);
}

} // namespace mavix
