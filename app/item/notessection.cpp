/*
 * Shows an item's notes as a column of cards, with an editor in place of the card being edited,
 * above a field that adds a note. Typed text is written to the model on each change and comes back
 * through its signals, so both fields compare before they set text. rebuildList does the building
 * and removing of cards and editor; it runs at construction and when the notes or the edited note
 * change. The members describing the open editor are set together in editor() and cleared together
 * in rebuildList.
 */
#include "item/notessection.h"

#include "appcore/appmodel.h"
#include "item/notescontroller.h"
#include "records/calendar.h"
#include "records/mavixdate.h"
#include "ui/elidedtext.h"
#include "ui/focushandover.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/menuentry.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/typingsource.h"
#include "ui/wrappinglabel.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int notesSpacing = 10;
constexpr int notesTopPadding = 8;
constexpr int cardPadding = 10;
constexpr qreal cardRadius = 8;
constexpr int cardGap = 8;
constexpr MavixField::LineRange noteLines {1, 5};

// Each id goes both to a field and to its TypingSource, so the two have to match.
const QString addFieldID = QStringLiteral("item.note");
const QString editFieldID = QStringLiteral("item.note.edit");

TextLabel *calloutText(const QString &text, const PaletteColor &color)
{
    return new TextLabel(text, TextStyle::callout, QFont::Normal, color);
}

// Made without a parent: the layout the button is added to gives it one.
MavixButton *cardButton(const QString &text, const QString &name, MavixButton::Kind kind)
{
    auto *button = new MavixButton(text, kind, MavixButton::Size::Small);
    button->setObjectName(name);
    button->setAccessibleName(text);
    return button;
}

// Escape in a note field: `handled` runs and the key goes no further.
MavixField::KeyHandler onEscape(std::function<void()> handled)
{
    // Other keys are reported as Ignored, so only Escape is taken from the field.
    return [handled = std::move(handled)](const QKeyEvent &event) {
        if (event.key() != Qt::Key_Escape)
            return MavixField::KeyResult::Ignored;
        handled();
        return MavixField::KeyResult::Handled;
    };
}

} // namespace

// A card changes nothing itself: its buttons and context menu only emit signals, which the section
// passes to the controller.
NoteCard::NoteCard(const Note &note, const QString &date, QWidget *parent)
    : QWidget(parent)
    , m_body(new WrappingLabel(note.body, TextStyle::callout, QFont::Normal, Palette::ink))
    , m_date(calloutText(date, Palette::inkFaint))
    , m_edit(cardButton(QStringLiteral("Edit"), QStringLiteral("item.note.editButton"),
                        MavixButton::Kind::Ghost))
    , m_delete(cardButton(QStringLiteral("Delete"), QStringLiteral("item.note.delete"),
                          MavixButton::Kind::Ghost))
{
    setObjectName(QStringLiteral("item.note.card"));
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The text's first line sits level with the buttons' labels.
    const int lineOffset
        = qMax(0, (m_edit->sizeHint().height() - m_body->fontMetrics().height()) / 2);
    // With buttons 28 high and a font 16 high the offset is (28 - 16) / 2 = 6. A font taller than
    // the buttons would give a negative value, which qMax turns into 0.
    m_body->setContentsMargins(0, lineOffset, 0, 0);
    m_date->setContentsMargins(0, lineOffset, 0, 0);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    // No spacing, because the date text brings its own leading spaces; the gap before the buttons
    // is added separately below.
    row->setSpacing(0);
    row->addWidget(m_body, 0, Qt::AlignTop);
    row->addWidget(m_date, 0, Qt::AlignTop);
    // The stretch takes up the spare width, which keeps the date next to a short note and the
    // buttons at the far edge.
    row->addStretch(1);
    row->addSpacing(cardGap);
    row->addWidget(m_edit, 0, Qt::AlignTop);
    row->addWidget(m_delete, 0, Qt::AlignTop);
    connect(m_edit, &MavixButton::clicked, this, &NoteCard::editRequested);
    connect(m_delete, &MavixButton::clicked, this, &NoteCard::deleteRequested);
}

void NoteCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painting::fillRounded(painter, bounds, cardRadius, Palette::surface.resolved(this));
    painting::strokeInside(painter, bounds, cardRadius, 1, Palette::line.resolved(this));
}

// Offers the same two commands as the buttons and emits the same signals, so either way ends in
// the same handlers.
void NoteCard::contextMenuEvent(QContextMenuEvent *event)
{
    MenuEntry edit;
    edit.title = QStringLiteral("Edit");
    edit.symbol = QStringLiteral("pencil");
    edit.action = [this] {
        emit editRequested();
    };
    MenuEntry remove;
    remove.title = QStringLiteral("Delete");
    remove.symbol = QStringLiteral("trash");
    remove.destructive = true;
    remove.action = [this] {
        emit deleteRequested();
    };
    QMenu menu(this);
    fillMenu(menu, {edit, remove});
    menu.exec(event->globalPos());
}

NotesSection::NotesSection(AppModel &model, NotesController &notes, const QList<Note> &list,
                           QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_notes(notes)
    , m_list(list)
    , m_listColumn(new QVBoxLayout)
    , m_empty(new WrappingLabel(emptyText, TextStyle::callout, QFont::Normal, Palette::inkFaint))
    , m_field(new MavixField(addPrompt))
    , m_add(new MavixButton(QStringLiteral("Add"), MavixButton::Kind::Primary,
                            MavixButton::Size::Small))
    , m_sending(calloutText(sendingText, Palette::inkFaint))
{
    setObjectName(QStringLiteral("item.notes"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, notesTopPadding, 0, 0);
    column->setSpacing(notesSpacing);
    column->addWidget(new SectionLabel(QStringLiteral("Your notes")));
    column->addWidget(m_empty);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(notesSpacing);
    column->addLayout(m_listColumn);

    auto *addRow = new QHBoxLayout;
    m_field->setLines(noteLines);
    m_field->setFieldID(addFieldID);
    // Escape here only gives up the focus; the draft stays in the model. In the editor it cancels
    // the edit instead.
    m_field->setOnKey(onEscape([this] { m_field->setFocused(false); }));
    new TypingSource(addFieldID, m_field, model.clock(), model.typingSetter());
    m_add->setObjectName(QStringLiteral("item.note.add"));
    m_add->setAccessibleName(m_add->text());
    addRow->addWidget(m_field, 1);
    addRow->addWidget(m_add, 0, Qt::AlignVCenter);
    column->addLayout(addRow);
    m_sending->setObjectName(QStringLiteral("item.note.sending"));
    column->addWidget(m_sending);

    const QString itemID = notes.itemID();
    // The draft is put in before textChanged is connected, so filling the field at the start is
    // not written back to the model.
    showDraft();
    connect(m_field, &MavixField::textChanged, this, [this, itemID](const QString &text) {
        // The draft has to reach the model on each change, because add() takes no text and sends
        // the draft stored there.
        m_model.setNoteDraft(itemID, text);
        refreshButtons();
    });
    connect(&model, &AppModel::noteDraftChanged, this, [this, itemID](const QString &changed) {
        if (changed == itemID)
            showDraft();
    });
    showSending();
    connect(&model, &AppModel::notesSendingChanged, this, [this, itemID](const QString &changed) {
        if (changed == itemID)
            showSending();
    });
    // Submitting from the field and clicking Add take the same path.
    connect(m_field, &MavixField::submitted, &notes, &NotesController::add);
    connect(m_add, &MavixButton::clicked, &notes, &NotesController::add);
    connect(&notes, &NotesController::editorChanged, this, &NotesSection::showEditor);
    // Comes last, since it needs the column, the empty label and the Add button. m_listBuilt is
    // still false during this call, which stops an editor restored here from taking the focus.
    rebuildList();
}

void NotesSection::showDraft()
{
    const QString draft = m_model.noteDraft(m_notes.itemID());
    // While the user types, the draft coming back equals the field's text. Setting it again could
    // move the cursor and would serve nothing.
    if (m_field->text() != draft)
        m_field->setText(draft);
    refreshButtons();
}

void NotesSection::showSending()
{
    // This is a count, not a flag: with two notes on their way, the first answer leaves 1 and the
    // label stays until the count is 0.
    m_sending->setVisible(m_model.notesSending(m_notes.itemID()) > 0);
}

void NotesSection::setNotes(const QList<Note> &list)
{
    // A reload that brings equal notes leaves the cards, and any text selected in them, alone.
    if (list == m_list)
        return;
    m_list = list;
    rebuildList();
}

QList<NoteCard *> NotesSection::cards() const
{
    // Removed cards lose their parent at once in rebuildList, so those still waiting for deletion
    // are not found here.
    return findChildren<NoteCard *>();
}

bool NotesSection::hasNoteFocus() const
{
    // m_editorField is null while no editor is open.
    return m_field->isFocused() || (m_editorField && m_editorField->isFocused());
}

QString NotesSection::dateLine(const QString &createdAt, const QDateTime &now)
{
    return QStringLiteral("  · ")
        + MavixDate::shortLabel(createdAt, false, now, Calendar::current());
}

std::optional<QString> NotesSection::shownEditorNote() const
{
    // A note id without an editor widget counts as none, so showEditor sees a difference from the
    // model and rebuilds.
    return m_editor ? m_editorNote : std::nullopt;
}

// Returns a copy, or none once a reload has dropped the note.
std::optional<Note> NotesSection::noteWithID(const QString &id) const
{
    for (const Note &note : m_list)
        if (note.id == id)
            return note;
    return std::nullopt;
}

// The editor opened, closed or moved to another note: the list follows. Otherwise the open
// editor stays as it is (its text, cursor and focus), so sending a change or typing in it
// rebuilds nothing; it only takes a text kept for it elsewhere.
void NotesSection::showEditor()
{
    if (shownEditorNote() != m_notes.editing()) {
        rebuildList();
        return;
    }
    const QString text = m_notes.editText();
    if (m_editorField && m_editorField->text() != text)
        m_editorField->setText(text);
    // Needed even when the text is unchanged, because the start or end of sending also switches
    // the Save button.
    refreshButtons();
}

// The list follows the notes and the editor. An editor still open on the same note is kept
// as it is; one opened while the section is shown takes the focus (one the section starts
// with, when the page comes back to the item, leaves the focus where it is).
void NotesSection::rebuildList()
{
    const std::optional<QString> editing = m_notes.editing();
    // If the editor moves from note 1 to note 2, the ids differ, `kept` is null and the old editor
    // is removed with the cards. With no editor open, both ids are none and m_editor is null as
    // well.
    QWidget *kept = shownEditorNote() == editing ? m_editor.data() : nullptr;
    // Later, for the button or field whose signal got here may still be on the stack.
    while (QLayoutItem *item = m_listColumn->takeAt(0)) {
        QWidget *shown = item->widget();
        if (shown && shown != kept) {
            // Must come before hide(), because Qt moves the focus along by itself when the focused
            // widget is hidden.
            handFocusOver(shown, this);
            shown->hide();
            shown->setParent(nullptr);
            shown->deleteLater();
        }
        // Deleting the layout item leaves its widget alone, so a kept editor remains a child of
        // the section until it is added again below.
        delete item;
    }
    bool opened = false;
    m_empty->setVisible(m_list.isEmpty());
    // Read once, so that the cards of one rebuild are dated against the same moment.
    const QDateTime now = m_model.now();
    for (const Note &note : std::as_const(m_list)) {
        if (editing == note.id) {
            // Only a newly built editor counts as opened; one that is kept must not have its focus
            // changed.
            opened = !kept;
            m_listColumn->addWidget(kept ? kept : editor(note));
            // Null now means "placed". If `kept` is still set after the loop, its note was not in
            // the list.
            kept = nullptr;
            continue;
        }
        auto *card = new NoteCard(note, dateLine(note.createdAt, now));
        // The note is captured by value, so the handler does not depend on m_list, which setNotes
        // replaces.
        connect(card, &NoteCard::editRequested, this, [this, note] { m_notes.beginEdit(note); });
        connect(card, &NoteCard::deleteRequested, this, [this, note] { m_notes.remove(note); });
        m_listColumn->addWidget(card);
    }
    // The edited note is gone from the list: so is its editor.
    if (kept || !editing || !noteWithID(*editing)) {
        if (kept) {
            // A closed editor hands the keyboard to the page, not to the next button.
            handFocusOver(kept, this);
            kept->hide();
            kept->setParent(nullptr);
            kept->deleteLater();
        }
        // Deletion comes later, so without this refreshButtons below would still work on the Save
        // button of the closed editor.
        m_editor = nullptr;
        m_editorNote.reset();
        m_editorField = nullptr;
        m_save = nullptr;
    }
    // `opened` implies that the note is in the list, so the block above was skipped and
    // m_editorField is set.
    if (opened && m_listBuilt)
        m_editorField->setFocused(true);
    m_listBuilt = true;
    refreshButtons();
}

// Builds the editor row and records it in the members. The caller must add the returned widget to
// a layout, which then gives it a parent.
QWidget *NotesSection::editor(const Note &note)
{
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("item.note.editor"));
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto *field = new MavixField(QStringLiteral("Edit note"), holder);
    field->setLines(noteLines);
    field->setFieldID(editFieldID);
    field->setAccessibleName(QStringLiteral("Edit note"));
    // The text comes from the model's edit rather than from the note, so an editor rebuilt when
    // the page comes back shows what was typed. It is set before textChanged is connected and so
    // is not written back.
    field->setText(m_notes.editText());
    field->setOnKey(onEscape([this] { m_notes.cancelEdit(); }));
    new TypingSource(editFieldID, field, m_model.clock(), m_model.typingSetter());
    auto *save = new MavixButton(QStringLiteral("Save"), MavixButton::Kind::Primary,
                                 MavixButton::Size::Small, holder);
    save->setObjectName(QStringLiteral("item.note.save"));
    save->setAccessibleName(save->text());
    auto *cancel = new MavixButton(QStringLiteral("Cancel"), MavixButton::Kind::Ghost,
                                   MavixButton::Size::Small, holder);
    cancel->setObjectName(QStringLiteral("item.note.cancel"));
    cancel->setAccessibleName(cancel->text());
    row->addWidget(field, 1);
    row->addWidget(save, 0, Qt::AlignVCenter);
    row->addWidget(cancel, 0, Qt::AlignVCenter);
    connect(field, &MavixField::textChanged, this, [this](const QString &text) {
        // The model is updated first, because refreshButtons judges Save by the model's text and
        // not by the field's.
        m_notes.setEditText(text);
        refreshButtons();
    });
    // Against the note as the newest reload shows it: the editor outlives reloads.
    const auto saveNote = [this, id = note.id] {
        // If the note has left the list, nothing is sent and the model's edit stays as it is.
        if (const std::optional<Note> shown = noteWithID(id))
            m_notes.saveEdit(*shown);
    };
    connect(field, &MavixField::submitted, this, saveNote);
    connect(save, &MavixButton::clicked, this, saveNote);
    connect(cancel, &MavixButton::clicked, &m_notes, &NotesController::cancelEdit);
    // rebuildList relies on these right after the call, to focus the field and to set the Save
    // button.
    m_editor = holder;
    m_editorNote = note.id;
    m_editorField = field;
    m_save = save;
    return holder;
}

// Add depends on the field's text alone, so another note can be added while one is being sent.
// Save also stays off while its change is on its way, even if the text could be submitted.
void NotesSection::refreshButtons()
{
    m_add->setEnabled(NotesController::canSubmit(m_field->text()));
    if (m_save)
        m_save->setEnabled(!m_notes.saving() && NotesController::canSubmit(m_notes.editText()));
}

} // namespace mavix
