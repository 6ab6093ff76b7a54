#include "item/notescontroller.h"

#include "client/apiclient.h"
#include "core/appmodel.h"
#include "state/failuretext.h"
#include "state/itemstore.h"

namespace mavix {

namespace {

// The text a note is sent with: whitespace and line breaks cut from both ends. Add and Save are
// offered exactly when something is left, so a button never sends nothing.
QString submittedText(const QString &text)
{
    return text.trimmed();
}

// Puts text back into the item's unsent note, ahead of anything typed since.
void restoreDraft(AppModel &model, const QString &itemID, const QString &text)
{
    const QString typed = model.noteDraft(itemID);
    model.setNoteDraft(itemID, typed.isEmpty() ? text : text + u'\n' + typed);
}

} // namespace

NotesController::NotesController(AppModel &model, QString itemID, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_itemID(std::move(itemID))
{
}

bool NotesController::canSubmit(const QString &text)
{
    return !submittedText(text).isEmpty();
}

void NotesController::add()
{
    const QString text = submittedText(m_model.noteDraft(m_itemID));
    if (text.isEmpty())
        return;
    m_model.setNoteDraft(m_itemID, QString());
    runAdd(m_itemID, text);
}

QCoro::Task<> NotesController::runAdd(QString itemID, QString text)
{
    const QPointer<AppModel> model(&m_model);
    try {
        co_await model->api().addNote(itemID, text, SaveSurface::app);
    } catch (...) {
        if (model && model->signedIn()) {
            restoreDraft(*model, itemID, text);
            model->showError(std::current_exception());
        }
        co_return;
    }
    if (!model || !model->signedIn())
        co_return;
    model->showToast(Toast::make(addedText));
    co_await reload(model, itemID);
}

void NotesController::beginEdit(const Note &note)
{
    m_editText = note.body;
    m_editing = note.id;
    m_saving = false;
    emit editorChanged();
}

void NotesController::cancelEdit()
{
    closeEditor();
}

void NotesController::closeEditor()
{
    if (!m_editing && !m_saving)
        return;
    m_editing.reset();
    m_saving = false;
    emit editorChanged();
}

void NotesController::saveEdit(const Note &note)
{
    if (m_saving || m_editing != note.id)
        return;
    const QString text = submittedText(m_editText);
    if (text.isEmpty())
        return;
    if (text == note.body) {
        closeEditor();
        return;
    }
    m_saving = true;
    emit editorChanged();
    runEdit(m_itemID, note.id, text);
}

QCoro::Task<> NotesController::runEdit(QString itemID, QString noteID, QString text)
{
    const QPointer<AppModel> model(&m_model);
    const QPointer<NotesController> self(this);
    try {
        co_await model->api().editNote(itemID, noteID, text);
    } catch (...) {
        // The editor stays open with what was typed.
        if (self && self->m_editing == noteID) {
            self->m_saving = false;
            emit self->editorChanged();
        }
        if (model && model->signedIn())
            model->showError(std::current_exception());
        co_return;
    }
    if (self && self->m_editing == noteID)
        self->closeEditor();
    if (!model || !model->signedIn())
        co_return;
    model->showToast(Toast::make(changedText));
    co_await reload(model, itemID);
}

void NotesController::remove(const Note &note)
{
    runRemove(m_itemID, note);
}

QCoro::Task<> NotesController::runRemove(QString itemID, Note note)
{
    const QPointer<AppModel> model(&m_model);
    try {
        co_await model->api().deleteNote(itemID, note.id);
    } catch (...) {
        if (model && model->signedIn())
            model->showError(std::current_exception());
        co_return;
    }
    if (!model || !model->signedIn())
        co_return;
    co_await reload(model, itemID);
    if (!model || !model->signedIn())
        co_return;
    model->showToast(Toast::make(deletedText, [model, itemID, note] {
        if (model)
            runUndo(model, itemID, note);
    }));
}

QCoro::Task<> NotesController::runUndo(QPointer<AppModel> model, QString itemID, Note note)
{
    std::exception_ptr failure;
    try {
        co_await model->api().addNote(itemID, note.body, SaveSurface::app);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!model || !model->signedIn())
        co_return;
    if (failure) {
        restoreDraft(*model, itemID, note.body);
        model->showError(failure);
        if (!model || !model->signedIn())
            co_return;
    }
    co_await reload(model, itemID);
}

QCoro::Task<> NotesController::reload(QPointer<AppModel> model, QString itemID)
{
    if (!model)
        co_return;
    try {
        co_await model->items().load(itemID, false);
    } catch (...) {
        if (model && Failure::isSignedOut(std::current_exception()))
            model->showError(std::current_exception());
    }
}

} // namespace mavix
