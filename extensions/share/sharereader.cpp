#include "share/sharereader.h"

#include <QDir>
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

// The first text wins, but a blank one gives way to a later text with content. True when the
// text was taken.
bool offerText(SharedContent &content, std::optional<QString> text)
{
    if (content.text && !(text && isBlank(*content.text) && !isBlank(*text)))
        return false;
    content.text = std::move(text);
    return content.text.has_value();
}

// Takes what one file or standard input gave: its text, or the first problem.
bool offerRead(SharedContent &content, const QString &name, ShareReading::ItemText read)
{
    if (!read.text && !content.readProblem)
        content.readProblem = QStringLiteral("Could not read %1: %2.").arg(name, read.problem);
    return offerText(content, std::move(read.text));
}

// The kinds of the items a save leaves out: all but the one whose content it sends (the link
// when there is one, else the text), without blank words.
QList<SharedItem::Kind> leftOutItems(const QList<SharedItem> &items, qsizetype sent)
{
    QList<SharedItem::Kind> leftOut;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const SharedItem &item = items.at(i);
        if (i != sent && !(item.kind == SharedItem::Kind::text && isBlank(item.value)))
            leftOut.append(item.kind);
    }
    return leftOut;
}

// How a problem names a file: by its name, or its path where it has none ("/").
QString shownFileName(const QString &path)
{
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.isEmpty() ? path : name;
}

const QString standardInputName = QStringLiteral("standard input");

QString tooLargeProblem()
{
    return QStringLiteral("it holds more than %1, the most that can be shared")
        .arg(ShareReading::inputLimitText());
}

} // namespace

QString ShareReading::inputLimitText()
{
    return QStringLiteral("%1 MiB").arg(inputLimit / (1024 * 1024));
}

ShareReading::ItemText ShareReading::decodeText(const QByteArray &bytes)
{
    const QString notText
        = QStringLiteral("it is not UTF-8 text, the only kind that can be shared");
    if (bytes.contains('\0'))
        return ItemText::failed(notText);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return ItemText::failed(notText);
    return {std::move(text), {}};
}

ShareReading::ItemText ShareReading::readTextFile(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo tells a regular file from a pipe, socket or device (those are not files here).
    if (path.isEmpty() || !info.exists())
        return ItemText::failed(QStringLiteral("there is no such file"));
    if (info.isDir())
        return ItemText::failed(QStringLiteral("it is a folder, not a file"));
    if (!info.isFile())
        return ItemText::failed(QStringLiteral("it is not a regular file"));
    if (info.size() > inputLimit)
        return ItemText::failed(tooLargeProblem());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ItemText::failed(QStringLiteral("it cannot be opened (%1)").arg(file.errorString()));
    const QByteArray bytes = file.read(inputLimit + 1);
    if (file.error() != QFileDevice::NoError)
        return ItemText::failed(QStringLiteral("reading it failed (%1)").arg(file.errorString()));
    if (bytes.size() > inputLimit)
        return ItemText::failed(tooLargeProblem());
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
        fail(QStringLiteral("reading it failed (%1)").arg(qt_error_string(errno)));
        return;
    }
    if (count == 0) {
        end(m_bytes);
        return;
    }
    if (m_bytes.size() + count > m_limit) {
        fail(tooLargeProblem());
        return;
    }
    m_bytes.append(buffer, count);
}

void DescriptorDrain::fail(QString problem)
{
    if (m_problem.isEmpty())
        m_problem = std::move(problem);
    end(std::nullopt);
}

void DescriptorDrain::end(std::optional<QByteArray> bytes)
{
    m_notifier->setEnabled(false);
    m_outcome.resume(std::move(bytes));
}

QCoro::Task<ShareReading::ItemText> ShareReading::readDescriptor(int descriptor,
                                                                 std::stop_token stop)
{
    const QString stopped = QStringLiteral("it took too long");
    if (stop.stop_requested())
        co_return ItemText::failed(stopped);
    DescriptorDrain drain(descriptor, inputLimit);
    // The stop comes on this thread (the deadline's timer), so the drain is woken directly.
    const std::stop_callback onStop(stop, [&drain] { drain.stop(); });
    const std::optional<QByteArray> bytes = co_await drain.outcome();
    if (!bytes)
        co_return ItemText::failed(drain.problem().isEmpty() ? stopped : drain.problem());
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
    // Which items gave the link and the text.
    qsizetype urlFrom = -1;
    qsizetype textFrom = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const SharedItem item = items.at(i);
        const bool wantsText = !content.text || isBlank(*content.text);
        bool tookText = false;
        if (item.kind == SharedItem::Kind::link && !content.url) {
            content.url = item.value;
            urlFrom = i;
        } else if (item.kind == SharedItem::Kind::file && wantsText) {
            tookText = offerRead(content, shownFileName(item.value), readTextFile(item.value));
        } else if (item.kind == SharedItem::Kind::text && wantsText) {
            tookText = offerText(content, item.value);
        } else if (item.kind == SharedItem::Kind::standardInput && wantsText
                   && !stop.stop_requested()) {
            ItemText piped = co_await readDescriptor(standardInput, stop);
            tookText = offerRead(content, standardInputName, std::move(piped));
        }
        if (tookText)
            textFrom = i;
    }
    content.leftOut = leftOutItems(items, content.url ? urlFrom : textFrom);
    co_return content;
}

} // namespace mavix
