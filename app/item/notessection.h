#pragma once

#include "records/itemdetail.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace mavix {

class AppModel;
class NotesController;
class TextLabel;

// One note of the list: its text and date, Edit and Delete, the same two in a context menu.
class NoteCard : public QWidget
{
    Q_OBJECT

public:
    NoteCard(const Note &note, const QString &date, QWidget *parent = nullptr);

    TextLabel *body() const { return m_body; }
    // "  · " and the note's day; only the separator when its date does not read.
    TextLabel *date() const { return m_date; }
    MavixButton *editButton() const { return m_edit; }
    MavixButton *deleteButton() const { return m_delete; }

signals:
    void editRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TextLabel *m_body;
    TextLabel *m_date;
    MavixButton *m_edit;
    MavixButton *m_delete;
};

// "Your notes" of an item page: the item's notes as the service sent them (one of them as an
// editor while it is being changed), then the add row. The field shows the item's unsent note
// text (AppModel::noteDraft) and writes every change back, so the text outlives the section; the
// editor does the same with the open edit (AppModel::noteEdit).
// Escape in the add field only gives up its focus; Escape in the editor closes it. The work is
// the NotesController's; the list changes only when the page's detail is reloaded (setNotes).
class NotesSection : public QWidget
{
    Q_OBJECT

public:
    static inline const QString emptyText
        = QStringLiteral("Why did you save this? A note makes it easier to find later.");
    static inline const QString addPrompt = QStringLiteral("Add context… (N)");
    // Under the add row while a new note is on its way to the service.
    static inline const QString sendingText = QStringLiteral("Sending your note…");

    NotesSection(AppModel &model, NotesController &notes, const QList<Note> &list,
                 QWidget *parent = nullptr);

    // Shows the notes of a newer detail; the same notes leave everything as it is.
    void setNotes(const QList<Note> &list);
    const QList<Note> &notes() const { return m_list; }

    MavixField *addField() const { return m_field; }
    MavixButton *addButton() const { return m_add; }
    TextLabel *sendingLabel() const { return m_sending; }
    QList<NoteCard *> cards() const;
    // The open editor's field and Save button, or none.
    MavixField *editorField() const { return m_editorField; }
    MavixButton *saveButton() const { return m_save; }
    // Whether the add field or the editor has the keyboard focus.
    bool hasNoteFocus() const;

    // The line after a note's text: "  · " and its day (no day for a date that does not read).
    static QString dateLine(const QString &createdAt, const QDateTime &now);

private:
    void rebuildList();
    void showEditor();
    QWidget *editor(const Note &note);
    // The note whose editor is shown, if any.
    std::optional<QString> shownEditorNote() const;
    std::optional<Note> noteWithID(const QString &id) const;
    void refreshButtons();
    void showDraft();
    void showSending();

    AppModel &m_model;
    NotesController &m_notes;
    QList<Note> m_list;
    QVBoxLayout *m_listColumn;
    TextLabel *m_empty;
    MavixField *m_field;
    MavixButton *m_add;
    TextLabel *m_sending;
    QPointer<QWidget> m_editor;
    std::optional<QString> m_editorNote; // the note m_editor edits
    QPointer<MavixField> m_editorField;
    QPointer<MavixButton> m_save;
    bool m_listBuilt = false;
};

} // namespace mavix
