/*
 * Builds the tray window's form and keeps it in step with the sign-in. build() discards the
 * content and makes it anew at construction and on signedInChanged, so the field, label and save
 * button pointers are null while signed out and the handlers check for that. Typed queries go to
 * m_search, whose quickChanged leads back to showHits() to fill the rows. save() marks the form
 * busy and starts runSave(), a coroutine that writes its outcome only while the session it began
 * in lasts. find() and open() hand over to the main window through openMain().
 */
#include "find/traywindowview.h"

#include "appcore/appmodel.h"
#include "appcore/sessionwatch.h"
#include "client/apiclient.h"
#include "records/deeplink.h"
#include "records/saveinput.h"
#include "records/savesurface.h"
#include "state/failuretext.h"
#include "state/searchmodel.h"
#include "ui/elidedtext.h"
#include "ui/hairline.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/palette.h"
#include "ui/pressbutton.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/tileview.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int trayPadding = 14;
constexpr int traySpacing = 10;
constexpr TextStyle trayCaptionStyle = TextStyle::subheadline;

// A missing title falls back to the canonical URL, then to "Untitled". Only an absent optional
// falls through: a title that is present but empty is returned as it is.
QString suggestionTitle(const Suggestion &suggestion)
{
    if (suggestion.title)
        return *suggestion.title;
    if (suggestion.canonicalUrl)
        return *suggestion.canonicalUrl;
    return QStringLiteral("Untitled");
}

QString suggestionTileKey(const Suggestion &suggestion)
{
    if (suggestion.siteKey)
        return *suggestion.siteKey;
    if (suggestion.title)
        return *suggestion.title;
    return QStringLiteral("?");
}

} // namespace

TrayWindowView::TrayWindowView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_search(new SearchModel(model.api(), SearchModel::Tiers::suggestionsOnly,
                               {.quick = suggestWait, .full = {}, .keyword = {}}, nullptr,
                               model.clock(), this))
    , m_quit([] { QCoreApplication::quit(); })
{
    setObjectName(QStringLiteral("tray.view"));
    setFixedWidth(viewWidth);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    // Return and the keypad's Enter are different Qt keys, so each needs its own shortcut.
    // WidgetWithChildrenShortcut lets them fire while the focus is in this view or a child of it,
    // not elsewhere in the application.
    auto *saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, this, &TrayWindowView::save);
    auto *saveKeypad = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    saveKeypad->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveKeypad, &QShortcut::activated, this, &TrayWindowView::save);
    auto *quitKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quitKey->setContext(Qt::WidgetWithChildrenShortcut);
    // The lambda reads m_quit when the key is pressed, so an action set later by setQuitAction()
    // is used. The check matters because calling an empty std::function throws.
    connect(quitKey, &QShortcut::activated, this, [this] {
        if (m_quit)
            m_quit();
    });

    connect(m_search, &SearchModel::quickChanged, this, &TrayWindowView::showHits);
    connect(&model, &AppModel::signedInChanged, this, &TrayWindowView::build);
    build();
}

TrayWindowView::~TrayWindowView() = default;

QList<Suggestion> TrayWindowView::hits() const
{
    return m_search->quick();
}

// The whole content follows the sign-in: what was typed belongs to the account it was typed for.
void TrayWindowView::build()
{
    // deleteLater() leaves the old content alive until control is back in the event loop. Hiding
    // it frees its place in the column at once; otherwise old and new would be laid out together
    // until then.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    // Cleared before m_search->reset(), so that a quickChanged sent during the reset finds no
    // m_hitBox and showHits() returns instead of filling discarded content. m_open and
    // m_quitButton need no clearing, as buildFooter() replaces both on every build.
    m_value = m_note = m_queryField = nullptr;
    m_paste = m_save = nullptr;
    m_outcome = nullptr;
    m_hitBox = nullptr;
    m_hitRows.clear();
    m_search->reset();
    // A save of the ended session finishes unseen (runSave checks the session).
    m_busy = false;
    m_saved.reset();
    m_failed = false;

    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(trayPadding, trayPadding, trayPadding, trayPadding);
    column->setSpacing(traySpacing);
    column->addWidget(m_model.signedIn() ? buildSignedIn() : buildSignedOut());
    column->addWidget(new Hairline(0, m_content));
    column->addWidget(buildFooter());
    m_column->addWidget(m_content);
    // Covers a sign-in while the window is open; otherwise showEvent() gives the field its focus.
    if (isVisible() && m_value)
        m_value->setFocused(true);
}

// Sets none of the form pointers, so Ctrl+Return, which stays active while signed out, ends at the
// m_value check in save().
QWidget *TrayWindowView::buildSignedOut()
{
    auto *box = new QWidget(m_content);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(traySpacing);
    auto *text = new TextLabel(QStringLiteral("Sign in to Mavix first."), TextStyle::body,
                               QFont::Normal, Palette::inkSecondary, box);
    text->setObjectName(QStringLiteral("tray.signedOut"));
    column->addWidget(text);
    auto *open = new MavixButton(QStringLiteral("Open Mavix"), MavixButton::Kind::Secondary,
                                 MavixButton::Size::Regular, box);
    open->setObjectName(QStringLiteral("tray.signIn"));
    connect(open, &QAbstractButton::clicked, this, &TrayWindowView::openMain);
    column->addWidget(open, 0, Qt::AlignLeft);
    return box;
}

QWidget *TrayWindowView::buildSignedIn()
{
    auto *box = new QWidget(m_content);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(traySpacing);

    column->addWidget(new SectionLabel(QStringLiteral("Save"), box));
    m_value = new MavixField(QStringLiteral("Paste a link, or type some text"), box);
    m_value->setFieldID(QStringLiteral("tray.value"));
    m_value->setAccessibleName(QStringLiteral("Link or text"));
    connect(m_value, &MavixField::submitted, this, &TrayWindowView::save);
    connect(m_value, &MavixField::textChanged, this, &TrayWindowView::showSaveButton);
    column->addWidget(m_value);
    m_note = new MavixField(QStringLiteral("Why? (optional)"), box);
    m_note->setFieldID(QStringLiteral("tray.note"));
    m_note->setAccessibleName(QStringLiteral("Note"));
    connect(m_note, &MavixField::submitted, this, &TrayWindowView::save);
    column->addWidget(m_note);

    auto *actions = new QHBoxLayout;
    m_paste = new MavixButton(QStringLiteral("Paste"), MavixButton::Kind::Secondary,
                              MavixButton::Size::Small, box);
    m_paste->setObjectName(QStringLiteral("tray.paste"));
    connect(m_paste, &QAbstractButton::clicked, this, &TrayWindowView::paste);
    actions->addWidget(m_paste);
    actions->addStretch(1);
    m_outcome = new TextLabel({}, trayCaptionStyle, QFont::Normal, Palette::positive, box);
    m_outcome->setObjectName(QStringLiteral("tray.outcome"));
    actions->addWidget(m_outcome);
    m_save = new MavixButton(QStringLiteral("Save"), MavixButton::Kind::Primary,
                             MavixButton::Size::Small, box);
    m_save->setObjectName(QStringLiteral("tray.save"));
    m_save->setToolTip(QStringLiteral("Save (Ctrl+Return)"));
    connect(m_save, &QAbstractButton::clicked, this, &TrayWindowView::save);
    actions->addWidget(m_save);
    column->addLayout(actions);

    column->addWidget(new Hairline(0, box));
    column->addWidget(new SectionLabel(QStringLiteral("Find"), box));
    m_queryField = new MavixField(QStringLiteral("Find anything you saved"), box);
    m_queryField->setFieldID(QStringLiteral("tray.query"));
    m_queryField->setAccessibleName(QStringLiteral("Find"));
    connect(m_queryField, &MavixField::submitted, this, &TrayWindowView::find);
    connect(m_queryField, &MavixField::textChanged, m_search, &SearchModel::setText);
    column->addWidget(m_queryField);
    m_hitBox = new QWidget(box);
    auto *hits = new QVBoxLayout(m_hitBox);
    hits->setContentsMargins(0, 0, 0, 0);
    hits->setSpacing(2);
    m_hitBox->hide();
    column->addWidget(m_hitBox);

    // Puts the new widgets in line with the state build() has just reset: outcome hidden, Save
    // disabled while the value field is empty.
    showOutcome();
    showSaveButton();
    return box;
}

QWidget *TrayWindowView::buildFooter()
{
    auto *row = new QWidget(m_content);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_open = new MavixButton(QStringLiteral("Open Mavix"), MavixButton::Kind::Ghost,
                             MavixButton::Size::Small, row);
    m_open->setObjectName(QStringLiteral("tray.open"));
    connect(m_open, &QAbstractButton::clicked, this, &TrayWindowView::openMain);
    m_quitButton = new MavixButton(QStringLiteral("Quit"), MavixButton::Kind::Ghost,
                                   MavixButton::Size::Small, row);
    m_quitButton->setObjectName(QStringLiteral("tray.quit"));
    m_quitButton->setToolTip(QStringLiteral("Quit Mavix (Ctrl+Q)"));
    connect(m_quitButton, &QAbstractButton::clicked, this, [this] {
        if (m_quit)
            m_quit();
    });
    layout->addWidget(m_open);
    layout->addStretch(1);
    layout->addWidget(m_quitButton);
    return row;
}

void TrayWindowView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_value)
        m_value->setFocused(true);
}

void TrayWindowView::showSaveButton()
{
    // m_value needs no check of its own: buildSignedIn() sets it before m_save, and build() clears
    // both.
    if (!m_save)
        return;
    m_save->setText(m_busy ? QStringLiteral("Saving…") : QStringLiteral("Save"));
    m_save->setEnabled(!m_busy && SaveInput(m_value->text()).which() != SaveInput::Case::empty);
    // "Saving…" and "Save" differ in width, so the fixed size is taken again after the text is
    // set.
    m_save->setFixedSize(m_save->sizeHint());
}

// Success in green; a failure's message in amber, so it never reads like a success.
void TrayWindowView::showOutcome()
{
    if (!m_outcome)
        return;
    m_outcome->setText(m_saved.value_or(QString()));
    m_outcome->setColor(m_failed ? Palette::danger : Palette::positive);
    m_outcome->setVisible(m_saved.has_value());
}

void TrayWindowView::save()
{
    // Return in a field and Ctrl+Return get here without the button, so its disabled state is not
    // enough and the same conditions are tested again.
    if (!m_value || m_busy || SaveInput(m_value->text()).which() == SaveInput::Case::empty)
        return;
    // Set before runSave() is called, because a QCoro task runs at once up to its first
    // suspension. If the save finished without suspending, setting the flag afterwards would leave
    // the form busy.
    m_busy = true;
    showSaveButton();
    (void)runSave(m_value->text(), m_note->text());
}

// Takes its strings by value: they live in the coroutine frame and last across the co_await, while
// the temporaries in save() are gone once it returns.
QCoro::Task<> TrayWindowView::runSave(QString value, QString note)
{
    // A sign-out rebuilds the form: the old form's outcome is not written into the new one.
    const SessionWatch<TrayWindowView, AppModel> watching(this, &m_model);
    std::optional<SaveResult> result;
    // Kept rather than handled in the catch, so that a failure passes the same session check as a
    // success.
    std::exception_ptr failure;
    try {
        result = co_await m_model.submitSave(value, note, SaveSurface::menuBar);
    } catch (...) {
        failure = std::current_exception();
    }
    // Leaves m_busy alone too. After a sign-out and a new sign-in another save may be running, and
    // clearing the flag here would let a second one start beside it.
    if (!watching.current())
        co_return;
    m_busy = false;
    if (result) {
        m_saved = result->isNew ? QStringLiteral("Saved") : QStringLiteral("Already saved");
        m_failed = false;
        m_value->setText({});
        m_note->setText({});
    } else {
        m_saved = Failure::description(failure);
        m_failed = true;
    }
    showOutcome();
    showSaveButton();
}

void TrayWindowView::paste()
{
    if (!m_value)
        return;
    if (const std::optional<QString> text = m_model.desktop().readClipboardText())
        m_value->setText(*text);
}

void TrayWindowView::showHits()
{
    if (!m_hitBox)
        return;
    // Hidden rows take no room in the layout, so the new ones do not line up below the old until
    // those are deleted.
    for (QWidget *row : std::as_const(m_hitRows)) {
        row->hide();
        row->deleteLater();
    }
    m_hitRows.clear();
    auto *layout = static_cast<QVBoxLayout *>(m_hitBox->layout());
    // mid() accepts a list shorter than the limit: 4 suggestions give 4 rows, 9 give 6.
    for (const Suggestion &suggestion : m_search->quick().mid(0, shownHits)) {
        auto *row = new PressButton(6, m_hitBox);
        row->setObjectName(QStringLiteral("tray.hit.") + suggestion.id);
        row->setAccessibleName(suggestionTitle(suggestion));
        row->setCursor(Qt::PointingHandCursor);
        QHBoxLayout *content = row->contentLayout();
        content->setContentsMargins(2, 3, 2, 3);
        content->setSpacing(8);
        content->addWidget(
            new TileView(suggestionTileKey(suggestion), suggestion.iconUrl, 18, true, row));
        auto *title = new ElidedText(suggestionTitle(suggestion), TextStyle::body, QFont::Normal,
                                     Palette::ink, 1, row);
        // A click on the title passes through to the row's button. The Ignored width below stops a
        // long title from widening the row, so it is elided instead.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        content->addWidget(title, 1);
        // The suggestion is captured by value, because the loop's reference is gone by the time of
        // a click.
        connect(row, &QAbstractButton::clicked, this, [this, suggestion] { open(suggestion); });
        layout->addWidget(row);
        m_hitRows << row;
    }
    m_hitBox->setVisible(!m_hitRows.isEmpty());
    // Fits the window's height to the rows just added or removed; the width is fixed.
    adjustSize();
}

void TrayWindowView::openMain()
{
    m_model.desktop().callShowMainWindow();
    emit mainWindowShown();
}

// The search goes on in the main window's find panel, in the mode it is in.
void TrayWindowView::find()
{
    if (!m_queryField)
        return;
    openMain();
    // The mode comes from the application's own search, not from m_search, which asks for
    // suggestions only.
    m_model.handleLink(DeepLink(
        DeepLink::Search {m_queryField->text(), std::nullopt, m_model.search().keyword()}));
}

void TrayWindowView::open(const Suggestion &suggestion)
{
    openMain();
    m_model.presentation().setFindOpen(false);
    m_model.open(suggestion.id);
}

} // namespace mavix
