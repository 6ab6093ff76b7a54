#include "sharereader.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QStringDecoder>

#include <cerrno>
#include <unistd.h>

namespace mavix {

namespace {

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The first text wins, but a blank one gives way to a later text with content.
void offerText(SharedContent &content, std::optional<QString> text)
{
    if (!content.text || (text && isBlank(*content.text) && !isBlank(*text)))
        content.text = std::move(text);
}

} // namespace

std::optional<QString> ShareReading::decodeText(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return std::nullopt;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> ShareReading::readTextFile(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo tells a regular file from a pipe, socket or device (those are not files here).
    if (path.isEmpty() || !info.isFile() || info.size() > inputLimit)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(inputLimit + 1);
    if (bytes.size() > inputLimit || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return decodeText(bytes);
}

DescriptorDrain::DescriptorDrain(int descriptor, qint64 limit)
    : m_descriptor(descriptor)
    , m_limit(limit)
    , m_notifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &DescriptorDrain::readSome);
}

DescriptorDrain::~DescriptorDrain()
{
    stop();
}

void DescriptorDrain::stop()
{
    end(std::nullopt);
}

void DescriptorDrain::readSome()
{
    char buffer[65536];
    const ssize_t count = ::read(m_descriptor, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (count < 0) {
        end(std::nullopt);
        return;
    }
    if (count == 0) {
        end(m_bytes);
        return;
    }
    if (m_bytes.size() + count > m_limit) {
        end(std::nullopt);
        return;
    }
    m_bytes.append(buffer, count);
}

void DescriptorDrain::end(std::optional<QByteArray> bytes)
{
    m_notifier->setEnabled(false);
    m_outcome.resume(std::move(bytes));
}

QCoro::Task<std::optional<QString>> ShareReading::readDescriptor(int descriptor,
                                                                 std::stop_token stop)
{
    if (stop.stop_requested())
        co_return std::nullopt;
    DescriptorDrain drain(descriptor, inputLimit);
    // The stop comes on this thread (the deadline's timer), so the drain is woken directly.
    const std::stop_callback onStop(stop, [&drain] { drain.stop(); });
    const std::optional<QByteArray> bytes = co_await drain.outcome();
    if (!bytes)
        co_return std::nullopt;
    co_return decodeText(*bytes);
}

QCoro::Task<SharedContent> ShareReading::read(SharedInput input, int standardInput,
                                              std::stop_token stop)
{
    SharedContent content;
    content.title = input.title;
    // An index loop without a switch: GCC 12 mishandles range-for and switch statements
    // around co_await.
    const QList<SharedItem> &items = std::as_const(input.items);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const SharedItem item = items.at(i);
        const bool wantsText = !content.text || isBlank(*content.text);
        if (item.kind == SharedItem::Kind::link && !content.url)
            content.url = item.value;
        else if (item.kind == SharedItem::Kind::file && wantsText)
            offerText(content, readTextFile(item.value));
        else if (item.kind == SharedItem::Kind::text && wantsText)
            offerText(content, item.value);
        else if (item.kind == SharedItem::Kind::standardInput && wantsText
                 && !stop.stop_requested()) {
            std::optional<QString> piped = co_await readDescriptor(standardInput, stop);
            offerText(content, std::move(piped));
        }
    }
    co_return content;
}

} // namespace mavix
