#pragma once

#include <QUrl>

namespace mavix {

// Hands a "mavix" link to the running application, or starts it and hands the link on once it
// answers; any other link is dropped. Returns at once: the link goes on its way while the
// widgets keep drawing and answering. A link that does not arrive is reported on stderr.
void openInApplication(const QUrl &link);

} // namespace mavix
