#pragma once

#include "client/serviceapis.h"
#include "core/resumeonce.h"

#include <QList>

#include <exception>
#include <memory>
#include <stdexcept>

namespace mavix::test {

// One call that a fake service received and that the test answers when it chooses. Answering
// resumes the caller at once, inside the call of answer() or fail().
template<typename Args, typename Result>
struct PendingCall
{
    Args args;
    std::stop_token stop;
    mavix::detail::ResumeOnce<Result> reply;

    bool isAnswered() const { return reply.isDone(); }
    // The caller asked to abandon the request.
    bool stopRequested() const { return stop.stop_requested(); }
    void answer(Result result) { reply.resume(std::move(result)); }
    void fail(std::exception_ptr error) { reply.fail(std::move(error)); }
    template<typename Error>
    void fail(Error error)
    {
        reply.fail(std::make_exception_ptr(std::move(error)));
    }
};

struct BrowseArgs
{
    ViewID view;
    std::optional<QString> sort;
    std::optional<QString> q;
    qint64 offset = 0;
    std::optional<qint64> knownTotal;
};

struct SearchArgs
{
    QString text;
    bool keyword = false;
    std::optional<ViewID> scope;
};

struct SuggestArgs
{
    QString text;
    std::optional<ViewID> scope;
};

struct ActivityArgs
{
    QString kind;
    QString itemId;
    std::optional<QString> searchId;
    std::optional<QString> query;
    std::optional<qint64> rank;
};

// A LibraryAPI that records every call and leaves it pending until the test answers it. Like a
// slow service it ignores stop requests, so a model must drop late answers itself; whether the
// model asked to stop is on each call.
class FakeLibraryAPI final : public LibraryAPI
{
public:
    using BrowseCall = PendingCall<BrowseArgs, BrowseResponse>;
    using SuggestCall = PendingCall<SuggestArgs, QList<Suggestion>>;
    using SearchCall = PendingCall<SearchArgs, SearchResponse>;

    QList<std::shared_ptr<BrowseCall>> browseCalls;
    QList<std::shared_ptr<SuggestCall>> suggestCalls;
    QList<std::shared_ptr<SearchCall>> searchCalls;
    QList<ActivityArgs> activities;

    // Ends every call still pending, so no caller waits past the test.
    ~FakeLibraryAPI() override
    {
        const auto gone = std::make_exception_ptr(std::runtime_error("The fake service stopped."));
        for (const auto &call : std::as_const(browseCalls))
            call->fail(gone);
        for (const auto &call : std::as_const(suggestCalls))
            call->fail(gone);
        for (const auto &call : std::as_const(searchCalls))
            call->fail(gone);
    }

    QCoro::Task<BrowseResponse> browse(ViewID view, std::optional<QString> sort,
                                       std::optional<QString> q, qint64 offset,
                                       std::optional<qint64> knownTotal,
                                       std::stop_token stop = {}) override
    {
        const auto call = std::make_shared<BrowseCall>();
        call->args = {std::move(view), std::move(sort), std::move(q), offset, knownTotal};
        call->stop = stop;
        browseCalls.append(call);
        co_return co_await call->reply;
    }

    QCoro::Task<QList<Suggestion>> suggest(QString text, std::optional<ViewID> scope,
                                           std::stop_token stop = {}) override
    {
        const auto call = std::make_shared<SuggestCall>();
        call->args = {std::move(text), std::move(scope)};
        call->stop = stop;
        suggestCalls.append(call);
        co_return co_await call->reply;
    }

    QCoro::Task<SearchResponse> search(QString text, bool keyword, std::optional<ViewID> scope,
                                       std::stop_token stop = {}) override
    {
        const auto call = std::make_shared<SearchCall>();
        call->args = {std::move(text), keyword, std::move(scope)};
        call->stop = stop;
        searchCalls.append(call);
        co_return co_await call->reply;
    }

    QCoro::Task<void> activity(QString kind, QString itemId, std::optional<QString> searchId,
                               std::optional<QString> query, std::optional<qint64> rank) override
    {
        activities.append(
            {std::move(kind), std::move(itemId), std::move(searchId), std::move(query), rank});
        co_return;
    }
};

} // namespace mavix::test
