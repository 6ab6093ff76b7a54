#pragma once

#include "appcore/noteedit.h"
#include "records/itemdetail.h"

#include <QObject>
#include <QString>

#include <optional>

namespace mavix {

class AppModel;

// The notes of one item as its page works on them. What is typed and the requests live in the
// app model (its notes operations), so a new note and an open editor outlive the page, and an
// answer after a sign-out changes nothing; this binds them to the page's item.
class NotesController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> editing READ editing NOTIFY editorChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY editorChanged)

public:
    NotesController(AppModel &model, QString itemID, QObject *parent = nullptr);

    const QString &itemID() const { return m_itemID; }

    // Whether text is worth an Add or a Save (the rule the model sends by).
    static bool canSubmit(const QString &text);

    // Sends the item's noteDraft as a new note.
    void add();

    // The note whose editor is open, its text, and whether its change is on its way.
    std::optional<QString> editing() const;
    QString editText() const;
    void setEditText(const QString &text);
    bool saving() const;
    void beginEdit(const Note &note);
    void cancelEdit();
    void saveEdit(const Note &note);

    void remove(const Note &note);

signals:
    // The editor opened, closed, changed its text or started or ended sending.
    void editorChanged();

private:
    std::optional<NoteEdit> edit() const;

    AppModel &m_model;
    const QString m_itemID;
};

} // namespace mavix
