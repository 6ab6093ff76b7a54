#include "core/wholefile.h"

#include <QSaveFile>

namespace mavix {

bool commitWhole(QSaveFile &file, const QByteArray &bytes)
{
    if (file.write(bytes) != bytes.size()) {
        // The save file removes its unfinished copy when it goes.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace mavix
