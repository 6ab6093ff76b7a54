#pragma once

// Qt's headers first: moc cannot read <coroutine> (pulled in by resumeonce.h) on its own.
#include "client/serviceapis.h"
#include "records/jsonreader.h"

#include "core/resumeonce.h"

#include <QList>

#include <memory>
#include <stdexcept>

namespace mavix::test {

// An InsightsAPI whose every request waits until the test answers it. A stop request fails the
// waiting call with StoppedError, as the client does, unless honourStop is false: then the
// request goes on and the test can deliver a late answer.
class FakeInsightsAPI final : public InsightsAPI
{
public:
    struct StoppedError : std::runtime_error
    {
        StoppedError()
            : std::runtime_error("stopped")
        {
        }
    };

    template<typename T>
    struct Call
    {
        QString day; // insights asks
        QString tz;
        QString year; // year asks
        std::stop_token stop;
        std::shared_ptr<mavix::detail::ResumeOnce<T>> reply
            = std::make_shared<mavix::detail::ResumeOnce<T>>();

        void answer(T value) const { reply->resume(std::move(value)); }
        template<typename E>
        void fail(E error) const
        {
            reply->fail(std::make_exception_ptr(std::move(error)));
        }
        bool answered() const { return reply->isDone(); }
    };
    using InsightsCall = Call<InsightsResponse>;
    using YearCall = Call<std::optional<YearInsights>>;

    QList<InsightsCall> calls;
    QList<YearCall> yearCalls;
    bool honourStop = true;

    // Every request the model sent: asks, re-asks and years.
    qsizetype requestCount() const { return calls.size() + yearCalls.size(); }

    QCoro::Task<InsightsResponse> insights(QString day, QString tz, std::stop_token stop) override
    {
        InsightsCall call {day, tz, {}, stop};
        calls.append(call);
        co_return co_await awaitReply(call.reply, stop);
    }

    QCoro::Task<std::optional<YearInsights>> insightsYear(QString year,
                                                          std::stop_token stop) override
    {
        YearCall call {{}, {}, year, stop};
        yearCalls.append(call);
        co_return co_await awaitReply(call.reply, stop);
    }

    // Copies the call first: answering resumes the model, which may add calls.
    void answer(qsizetype index, InsightsResponse value)
    {
        const InsightsCall call = calls.at(index);
        call.answer(std::move(value));
    }
    void answerLast(InsightsResponse value) { answer(calls.size() - 1, std::move(value)); }
    template<typename E>
    void failLast(E error)
    {
        const InsightsCall call = calls.last();
        call.fail(std::move(error));
    }
    void answerYear(qsizetype index, std::optional<YearInsights> value)
    {
        const YearCall call = yearCalls.at(index);
        call.answer(std::move(value));
    }
    template<typename E>
    void failYear(qsizetype index, E error)
    {
        const YearCall call = yearCalls.at(index);
        call.fail(std::move(error));
    }

    // Fails every call not yet answered, so that no request outlives the test.
    void failOpenCalls()
    {
        for (const InsightsCall &call : QList(calls))
            call.fail(StoppedError());
        for (const YearCall &call : QList(yearCalls))
            call.fail(StoppedError());
    }

    // Answers: {"main":{"computedAt": computedAt}}, {"pending": true}, or any JSON text.
    static InsightsResponse mainAnswer(const QString &computedAt = QStringLiteral("c1"))
    {
        return json(QStringLiteral(R"({"main":{"computedAt":"%1"}})").arg(computedAt));
    }
    static InsightsResponse pendingAnswer() { return json(R"({"pending":true})"); }
    static InsightsResponse json(const QString &text)
    {
        return InsightsResponse::decode(parseJson(text.toUtf8()));
    }
    static YearInsights year(const QString &y, qint64 n = 1)
    {
        YearInsights insights;
        insights.y = y;
        insights.n = n;
        return insights;
    }

private:
    template<typename T>
    QCoro::Task<T> awaitReply(std::shared_ptr<mavix::detail::ResumeOnce<T>> reply,
                              std::stop_token stop)
    {
        std::optional<std::stop_callback<std::function<void()>>> onStop;
        if (honourStop) {
            onStop.emplace(stop, std::function<void()>([reply] {
                               const auto keep = reply; // the resumed call frees this callback
                               keep->fail(std::make_exception_ptr(StoppedError()));
                           }));
        }
        co_return co_await *reply;
    }
};

} // namespace mavix::test
