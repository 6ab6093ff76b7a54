#pragma once

#include "records/itemdetail.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace mavix {

class AppModel;

// The notes of one item page, without widgets: adding, changing and deleting a note at the
// service, then reloading the item (which the page shows), with toasts and errors through the
// app model. Each request runs on by itself and finishes for its item even when the page has
// moved on.
//
// Kept safe from losing text: the note being written is the app model's noteDraft(item), which
// empties before an add is sent (two quick adds send one note) and gets the text back, ahead of
// anything typed since, when the add fails. The editor of a note stays open with its text until
// the service took the change (saving() meanwhile); a failure leaves it open. A failed undo of a
// delete is reported and its text goes to the item's noteDraft.
class NotesController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> editing READ editing NOTIFY editorChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY editorChanged)

public:
    static inline const QString addedText = QStringLiteral("Note added");
    static inline const QString changedText = QStringLiteral("Note changed");
    static inline const QString deletedText = QStringLiteral("Note deleted");

    NotesController(AppModel &model, QString itemID, QObject *parent = nullptr);

    const QString &itemID() const { return m_itemID; }

    // Whether text is worth an Add or a Save: something but whitespace and line breaks (the
    // rule add() and saveEdit() send by).
    static bool canSubmit(const QString &text);

    // Sends the item's noteDraft as a new note (trimmed; nothing for blank text).
    void add();

    // The note whose editor is open, its text, and whether its change is on its way.
    const std::optional<QString> &editing() const { return m_editing; }
    const QString &editText() const { return m_editText; }
    void setEditText(const QString &text) { m_editText = text; }
    bool saving() const { return m_saving; }
    void beginEdit(const Note &note);
    void cancelEdit();
    // Saves the open editor's text for the note: blank keeps the editor open, unchanged text
    // closes it without a request.
    void saveEdit(const Note &note);

    void remove(const Note &note);

signals:
    void editorChanged();

private:
    QCoro::Task<> runAdd(QString itemID, QString text);
    QCoro::Task<> runEdit(QString itemID, QString noteID, QString text);
    QCoro::Task<> runRemove(QString itemID, Note note);
    static QCoro::Task<> runUndo(QPointer<AppModel> model, QString itemID, Note note);
    // Loads the item again without counting a view; a 401 signs out, other failures leave the
    // cached detail on screen.
    static QCoro::Task<> reload(QPointer<AppModel> model, QString itemID);
    void closeEditor();

    AppModel &m_model;
    const QString m_itemID;
    std::optional<QString> m_editing;
    QString m_editText;
    bool m_saving = false;
};

} // namespace mavix
