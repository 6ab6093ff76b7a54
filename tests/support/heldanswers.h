#pragma once

#include "standinservice.h"

#include <QList>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <utility>

namespace mavix::test {

// Answers the requests of one path in the order they arrive; each waits until the test lets it
// go, so that the test decides which answer arrives first. The handler shares the state, as it
// runs on the service's threads.
class HeldAnswers
{
public:
    explicit HeldAnswers(QList<ScriptedResponse> answers)
        : m_state(std::make_shared<State>())
    {
        for (ScriptedResponse &answer : answers) {
            auto release = std::make_shared<std::promise<void>>();
            m_state->held.append({std::move(answer), release->get_future().share()});
            m_releases.append(std::move(release));
        }
    }
    ~HeldAnswers() { releaseAll(); }
    HeldAnswers(const HeldAnswers &) = delete;
    HeldAnswers &operator=(const HeldAnswers &) = delete;

    StandInService::Handler handler() const
    {
        return [state = m_state](const RecordedRequest &) {
            const qsizetype index = state->next++;
            if (index >= state->held.size())
                return ScriptedResponse::json(500, QByteArray(R"({"error":"unexpected"})"));
            state->held.at(index).released.wait_for(std::chrono::seconds(10));
            return state->held.at(index).answer;
        };
    }
    void release(qsizetype index)
    {
        if (const auto release = std::exchange(m_releases[index], nullptr))
            release->set_value();
    }
    void releaseAll()
    {
        for (qsizetype i = 0; i < m_releases.size(); ++i)
            release(i);
    }

private:
    struct Held
    {
        ScriptedResponse answer;
        std::shared_future<void> released;
    };
    struct State
    {
        QList<Held> held; // not changed once the handler runs
        std::atomic<qsizetype> next = 0;
    };

    std::shared_ptr<State> m_state;
    QList<std::shared_ptr<std::promise<void>>> m_releases;
};

} // namespace mavix::test
