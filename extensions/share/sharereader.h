#pragma once

#include "share/sharedinput.h"

#include "core/resumeonce.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

class QSocketNotifier;

namespace mavix {

// What the reading found: the first title, the first link and the first text, and why the
// first item that gave nothing could not be read.
struct SharedContent
{
    std::optional<QString> title;
    std::optional<QString> url;
    std::optional<QString> text;
    // For people: "Could not read notes.txt: it is not UTF-8 text."
    std::optional<QString> readProblem;
    // The kinds of the items whose content is not what a save sends (the first link wins, else
    // the text), in order: later links, files and texts, and the text when there is a link.
    // Blank words are nothing to lose and are left out of it.
    QList<SharedItem::Kind> leftOut;

    friend bool operator==(const SharedContent &, const SharedContent &) = default;
};

namespace ShareReading {

// The most one file or standard input may hold; more is a failed read.
inline constexpr qint64 inputLimit = 1024 * 1024;
// The limit for people: "1 MiB".
QString inputLimitText();

// What reading one item gave: its text, or why there is none, for people ("it is not UTF-8
// text").
struct ItemText
{
    std::optional<QString> text;
    QString problem;

    static ItemText failed(QString problem) { return {std::nullopt, std::move(problem)}; }
};

// Bytes as shared text: valid UTF-8 without NUL characters (a leading byte-order mark is
// dropped); none for anything else.
ItemText decodeText(const QByteArray &bytes);
// The text of a regular file of at most inputLimit bytes; none when it is no such file, cannot
// be read or holds no text. Never opens anything but a regular file, so a named pipe cannot hold
// the reading up.
ItemText readTextFile(const QString &path);
// The text that arrives on a descriptor until its end, read only when it is readable, so that
// nothing blocks; none when it breaks off, passes inputLimit, holds no text, or the token is
// stopped first. The descriptor stays open.
QCoro::Task<ItemText> readDescriptor(int descriptor, std::stop_token stop);

// Reads the items in order; the first title, link and text win, but a blank text (white space
// only) gives way to a later text with content. A link is taken as written. A file gives its
// text, and standard input (the descriptor) gives what arrives on it, each only while there is
// no text with content yet. Reads that fail give nothing and the reading goes on; the first
// one's problem is kept. Every other item is named in leftOut. A stop ends a read that is
// still waiting.
QCoro::Task<SharedContent> read(SharedInput input, int standardInput, std::stop_token stop);

} // namespace ShareReading

// Collects a descriptor's bytes as they become readable, one read() per notice.
class DescriptorDrain : public QObject
{
    Q_OBJECT

public:
    DescriptorDrain(int descriptor, qint64 limit);
    ~DescriptorDrain() override;

    // The bytes up to the end of input; none on a read error, past the limit or after stop().
    detail::ResumeOnce<std::optional<QByteArray>> &outcome() { return m_outcome; }
    // Why the outcome is none, for people.
    QString problem() const { return m_problem; }
    void stop();

private:
    void readSome();
    void end(std::optional<QByteArray> bytes);
    void fail(QString problem);

    int m_descriptor;
    qint64 m_limit;
    QByteArray m_bytes;
    QString m_problem;
    QSocketNotifier *m_notifier;
    detail::ResumeOnce<std::optional<QByteArray>> m_outcome;
};

} // namespace mavix
