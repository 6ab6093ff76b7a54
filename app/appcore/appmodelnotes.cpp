// An item's notes: the new note and the open editor, kept per item for the session, and the
// requests that add, change and delete notes, with their toasts and the item's reload.

#include "appcore/appmodel.h"

#include "client/apiclient.h"
#include "state/itemstore.h"

namespace mavix {

namespace {

// A note's text put back into the item's draft, ahead of anything typed since.
QString draftWithNoteAhead(const QString &note, const QString &typed)
{
    return typed.isEmpty() ? note : note + u'\n' + typed;
}

} // namespace

void AppModel::setNoteDraft(const QString &itemID, const QString &text)
{
    if (text == noteDraft(itemID))
        return;
    if (text.isEmpty())
        m_noteDrafts.remove(itemID);
    else
        m_noteDrafts.insert(itemID, text);
    emit noteDraftChanged(itemID);
}

std::optional<NoteEdit> AppModel::noteEdit(const QString &itemID) const
{
    const auto found = m_noteEdits.constFind(itemID);
    return found == m_noteEdits.cend() ? std::nullopt : std::optional(*found);
}

void AppModel::setNoteEdit(const QString &itemID, const std::optional<NoteEdit> &edit)
{
    if (edit == noteEdit(itemID))
        return;
    if (edit)
        m_noteEdits.insert(itemID, *edit);
    else
        m_noteEdits.remove(itemID);
    emit noteEditChanged(itemID);
}

// The texts of one account are not shown to the next; open fields hear that theirs emptied.
void AppModel::clearNoteTexts()
{
    const QStringList drafted = m_noteDrafts.keys();
    const QStringList edited = m_noteEdits.keys();
    m_noteDrafts.clear();
    m_noteEdits.clear();
    for (const QString &itemID : drafted)
        emit noteDraftChanged(itemID);
    for (const QString &itemID : edited)
        emit noteEditChanged(itemID);
}

void AppModel::addNote(const QString &itemID)
{
    const QString text = noteToSend(noteDraft(itemID));
    if (text.isEmpty())
        return;
    setNoteDraft(itemID, QString());
    runAddNote(itemID, text);
}

QCoro::Task<> AppModel::runAddNote(QString itemID, QString text)
{
    const Watch watching = watch();
    const Reply<void> reply
        = co_await settle(watching, m_api->addNote(itemID, text, SaveSurface::app, life()));
    if (reply.failed())
        setNoteDraft(itemID, draftWithNoteAhead(text, noteDraft(itemID)));
    if (!reply.answered())
        co_return;
    showToast(Toast::make(noteAddedText));
    co_await reloadItem(watching, itemID);
}

void AppModel::beginNoteEdit(const QString &itemID, const Note &note)
{
    setNoteEdit(itemID, NoteEdit {note.id, note.body});
}

void AppModel::setNoteEditText(const QString &itemID, const QString &text)
{
    std::optional<NoteEdit> edit = noteEdit(itemID);
    if (!edit)
        return;
    edit->text = text;
    setNoteEdit(itemID, edit);
}

void AppModel::cancelNoteEdit(const QString &itemID)
{
    setNoteEdit(itemID, std::nullopt);
}

void AppModel::saveNoteEdit(const QString &itemID, const Note &note)
{
    std::optional<NoteEdit> edit = noteEdit(itemID);
    if (!edit || edit->sending || edit->noteID != note.id)
        return;
    const QString text = noteToSend(edit->text);
    if (text.isEmpty())
        return;
    if (text == note.body) {
        cancelNoteEdit(itemID);
        return;
    }
    edit->sending = true;
    setNoteEdit(itemID, edit);
    runEditNote(itemID, note.id, text);
}

QCoro::Task<> AppModel::runEditNote(QString itemID, QString noteID, QString text)
{
    const Watch watching = watch();
    const Reply<void> reply
        = co_await settle(watching, m_api->editNote(itemID, noteID, text, life()));
    if (reply.dropped)
        co_return;
    // The editor of this note stays open with what was typed unless the service took it all.
    std::optional<NoteEdit> edit = noteEdit(itemID);
    if (edit && edit->noteID == noteID) {
        edit->sending = false;
        const bool allTaken = reply.answered() && noteToSend(edit->text) == text;
        setNoteEdit(itemID, allTaken ? std::nullopt : edit);
    }
    if (!reply.answered())
        co_return;
    showToast(Toast::make(noteChangedText));
    co_await reloadItem(watching, itemID);
}

void AppModel::deleteNote(const QString &itemID, const Note &note)
{
    runDeleteNote(itemID, note);
}

QCoro::Task<> AppModel::runDeleteNote(QString itemID, Note note)
{
    const Watch watching = watch();
    const Reply<void> reply = co_await settle(watching, m_api->deleteNote(itemID, note.id, life()));
    if (!reply.answered())
        co_return;
    if (!co_await reloadItem(watching, itemID))
        co_return;
    showToast(Toast::make(noteDeletedText, undoOnce([itemID, note](AppModel &model) {
                              model.runUndoNoteDelete(itemID, note);
                          })));
}

// The note comes back as a new one (a new id and date); a refused undo keeps its text in the
// item's draft. The item loads again either way.
QCoro::Task<> AppModel::runUndoNoteDelete(QString itemID, Note note)
{
    const Watch watching = watch();
    const Reply<void> reply
        = co_await settle(watching, m_api->addNote(itemID, note.body, SaveSurface::app, life()));
    if (reply.dropped)
        co_return;
    if (reply.failed())
        setNoteDraft(itemID, draftWithNoteAhead(note.body, noteDraft(itemID)));
    co_await reloadItem(watching, itemID);
}

QCoro::Task<bool> AppModel::reloadItem(Watch watching, QString itemID)
{
    const Reply<ItemDetail> reply
        = co_await settle(watching, m_items->load(itemID, false, life()), OnFailure::quiet);
    co_return !reply.dropped;
}

} // namespace mavix
