#pragma once

#include "standinservice.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <memory>

namespace mavix::test {

// A stand-in service in front of a sample service: every request is recorded, passed on as it
// came and answered with what the sample service answered. The service behind it can be
// switched, so that one origin reaches two libraries in turn, and the answers of one path can
// be held until the test lets them go.
class SampleRelay
{
public:
    SampleRelay();
    ~SampleRelay();
    SampleRelay(const SampleRelay &) = delete;
    SampleRelay &operator=(const SampleRelay &) = delete;

    QUrl baseURL() const { return m_front.baseURL(); }
    // Requests from now on go to the service at this origin.
    void passTo(const QUrl &service);

    // Requests of this raw path wait from now on until release().
    void hold(const QByteArray &path);
    void release();

    QList<RecordedRequest> requests() const { return m_front.requests(); }
    void clearRequests() { m_front.clearRequests(); }
    // The recorded requests of one method and raw path.
    QList<RecordedRequest> requestsTo(const QByteArray &method, const QByteArray &path) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    StandInService m_front;
};

} // namespace mavix::test
