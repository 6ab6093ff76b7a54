/*
 * Lowers Qt's process-wide image limit, leaving a value at or below the cap alone.
 */
#include "ui/imagelimits.h"

#include <QImageReader>

namespace mavix {

void limitImageAllocations()
{
    if (QImageReader::allocationLimit() > imageAllocationLimitMiB)
        QImageReader::setAllocationLimit(imageAllocationLimitMiB);
}

} // namespace mavix
