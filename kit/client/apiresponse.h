#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <optional>

namespace mavix {

// An HTTP answer of the service: status, headers and body bytes.
struct APIResponse
{
    int status = 0;
    // Headers as they arrived; Qt joins repeated "Set-Cookie" headers into one value with "\n".
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The value of a header, names matched without regard to case; none when absent.
    std::optional<QByteArray> header(QByteArrayView name) const
    {
        for (const auto &[headerName, value] : headers) {
            if (headerName.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return std::nullopt;
    }
};

} // namespace mavix
