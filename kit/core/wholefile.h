#pragma once

#include <QByteArray>

class QSaveFile;

namespace mavix {

// Writes `bytes` to an open save file and puts it in place only when every byte was written. A
// short write (a full disk, a file-size limit) is reported as a short count, or as a failed
// flush of what was buffered, not as an error of the save file, so committing after it would
// replace the old file with part of the new one: it cancels instead, and the old file stays.
bool commitWhole(QSaveFile &file, const QByteArray &bytes);

} // namespace mavix
