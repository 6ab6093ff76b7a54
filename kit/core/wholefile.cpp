#include "core/wholefile.h"

#include <QSaveFile>

namespace mavix {

bool commitWhole(QSaveFile &file, const QByteArray &bytes)
{
    // A small write waits in the file's buffer; committing would ignore its short flush.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // The save file removes its unfinished copy when it goes.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace mavix
