/*
 * Ties one item's id to the app model's note operations and keeps no note state of its own. The
 * getters read the model's NoteEdit afresh on each call, where none means that no editor is open.
 */
#include "item/notescontroller.h"

#include "appcore/appmodel.h"

namespace mavix {

NotesController::NotesController(AppModel &model, QString itemID, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_itemID(std::move(itemID))
{
    // The model signals edits of any item here, so other ids are dropped.
    connect(&model, &AppModel::noteEditChanged, this, [this](const QString &changed) {
        if (changed == m_itemID)
            emit editorChanged();
    });
}

bool NotesController::canSubmit(const QString &text)
{
    return AppModel::canSubmitNote(text);
}

void NotesController::add()
{
    m_model.addNote(m_itemID);
}

std::optional<NoteEdit> NotesController::edit() const
{
    return m_model.noteEdit(m_itemID);
}

std::optional<QString> NotesController::editing() const
{
    const std::optional<NoteEdit> open = edit();
    return open ? std::optional(open->noteID) : std::nullopt;
}

// Empty both when no editor is open and when its text was cleared; editing() tells the two apart.
QString NotesController::editText() const
{
    const std::optional<NoteEdit> open = edit();
    return open ? open->text : QString();
}

void NotesController::setEditText(const QString &text)
{
    m_model.setNoteEditText(m_itemID, text);
}

// False without an open editor, too.
bool NotesController::saving() const
{
    const std::optional<NoteEdit> open = edit();
    return open && open->sending;
}

void NotesController::beginEdit(const Note &note)
{
    m_model.beginNoteEdit(m_itemID, note);
}

void NotesController::cancelEdit()
{
    m_model.cancelNoteEdit(m_itemID);
}

void NotesController::saveEdit(const Note &note)
{
    m_model.saveNoteEdit(m_itemID, note);
}

void NotesController::remove(const Note &note)
{
    m_model.deleteNote(m_itemID, note);
}

} // namespace mavix
