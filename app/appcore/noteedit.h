#pragma once

#include <QString>

namespace mavix {

// The open editor of one of an item's notes: which note, the text as typed so far, and whether
// a change of it is on its way to the service.
struct NoteEdit
{
    QString noteID;
    QString text;
    bool sending = false;

    friend bool operator==(const NoteEdit &, const NoteEdit &) = default;
};

} // namespace mavix
