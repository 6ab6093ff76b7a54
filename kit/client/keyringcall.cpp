#include "keyringcall.h"

#include <QThreadPool>

namespace mavix {

QThreadPool &detail::keyringThread()
{
    // Never destroyed: a keyring that hangs would otherwise hold up the program's exit.
    static QThreadPool *const pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(1);
        created->setExpiryTimeout(-1);
        return created;
    }();
    return *pool;
}

} // namespace mavix
