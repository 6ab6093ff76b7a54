// An item's notes: the new note and the open editor, kept per item for the session, and the
// requests that add, change and delete notes, with their toasts and the item's reload.

#include "appcore/appmodel.h"

#include "client/apiclient.h"
#include "state/failuretext.h"
#include "state/itemstore.h"

namespace mavix {

namespace {

// A note's text put back into the item's draft, ahead of anything typed since.
QString draftWithNoteAhead(const QString &note, const QString &typed)
{
    return typed.isEmpty() ? note : note + u'\n' + typed;
}

QSet<QString> noteIDs(const std::optional<ItemDetail> &detail)
{
    QSet<QString> ids;
    if (detail) {
        for (const Note &note : detail->notes)
            ids.insert(note.id);
    }
    return ids;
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

void AppModel::setNotesSending(const QString &itemID, int count)
{
    if (count == notesSending(itemID))
        return;
    if (count > 0)
        m_notesSending.insert(itemID, count);
    else
        m_notesSending.remove(itemID);
    emit notesSendingChanged(itemID);
}

// The texts of one account are not shown to the next; open fields hear that theirs emptied.
void AppModel::clearNoteTexts()
{
    const QStringList drafted = m_noteDrafts.keys();
    const QStringList edited = m_noteEdits.keys();
    const QStringList sending = m_notesSending.keys();
    m_noteDrafts.clear();
    m_noteEdits.clear();
    m_notesSending.clear();
    for (const QString &itemID : drafted)
        emit noteDraftChanged(itemID);
    for (const QString &itemID : edited)
        emit noteEditChanged(itemID);
    for (const QString &itemID : sending)
        emit notesSendingChanged(itemID);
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
    const QSet<QString> known = noteIDs(m_items->cached(itemID));
    setNotesSending(itemID, notesSending(itemID) + 1);
    const Reply<void> reply = co_await settle(
        watching, m_api->addNote(itemID, text, SaveSurface::app, life()), OnFailure::quiet);
    if (reply.dropped)
        co_return;
    std::optional<bool> taken = reply.answered();
    if (Failure::isTimedOut(reply.failure)) {
        // No answer is no refusal: the note is looked for before its text comes back.
        showTimedOut(reply.failure);
        taken = co_await noteArrived(watching, itemID, text, known);
        if (!watching.current())
            co_return;
    } else if (reply.failed()) {
        showError(reply.failure);
    }
    setNotesSending(itemID, notesSending(itemID) - 1);
    if (taken != true) {
        // Refused, or not known to have come (the toast says it may have): the text is back.
        if (taken == false && Failure::isTimedOut(reply.failure))
            showError(reply.failure);
        setNoteDraft(itemID, draftWithNoteAhead(text, noteDraft(itemID)));
        co_return;
    }
    showToast(Toast::make(noteAddedText));
    // After a time-out the item has just loaded, with the note.
    if (reply.answered())
        co_await reloadItem(watching, itemID);
}

QCoro::Task<std::optional<bool>> AppModel::noteArrived(Watch watching, QString itemID, QString text,
                                                       QSet<QString> known)
{
    const Reply<ItemDetail> reply
        = co_await settle(watching, m_items->load(itemID, false, life()), OnFailure::quiet);
    if (!reply.answered())
        co_return std::nullopt;
    for (const Note &note : std::as_const(reply.value->notes)) {
        if (note.body == text && !known.contains(note.id))
            co_return true;
    }
    co_return false;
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
