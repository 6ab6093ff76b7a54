/*
 * Describes this machine for signing in, mostly from small text files whose paths come in a
 * System. current() gathers the values, falling back step by step when a file is missing or holds
 * nothing useful, and signInBody() turns them into the JSON for the service. A file that can't be
 * opened reads as empty, so a missing source shows up as a fallback value and not as an error.
 */
#include "deviceinfo.h"

#include <QFile>
#include <QHash>
#include <QSysInfo>

namespace mavix {

namespace {

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096);
}

// A value of an os-release style file: quotes removed, backslash escapes resolved.
QString unquote(QString value)
{
    // The length check keeps a lone quote character, which is both first and last, from passing as
    // a quoted pair.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front()) {
        const bool escapes = value.front() == u'"';
        value = value.mid(1, value.size() - 2);
        // Backslashes are resolved only inside double quotes: "a\$b" becomes a$b, while 'a\$b'
        // keeps its backslash.
        if (escapes) {
            QString plain;
            for (qsizetype i = 0; i < value.size(); ++i) {
                // Stepping over the backslash keeps the character after it, so a doubled backslash
                // gives one; a single one at the very end has nothing to escape and stays.
                if (value[i] == u'\\' && i + 1 < value.size())
                    ++i;
                plain.append(value[i]);
            }
            value = plain;
        }
    }
    return value;
}

// KEY=VALUE lines of an os-release or machine-info file; comments and other lines are skipped.
QHash<QString, QString> readAssignments(const QString &path)
{
    QHash<QString, QString> values;
    const QString text = QString::fromUtf8(readSmallFile(path));
    for (const QString &rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        // The line is split at its first "=", so a value may contain more of them. A line without
        // one (-1) or with nothing before it (0) is skipped.
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'#') || equals <= 0)
            continue;
        values.insert(line.left(equals), unquote(line.mid(equals + 1).trimmed()));
    }
    return values;
}

// Firmware fields that vendors leave with a filler instead of a value.
bool isPlaceholder(const QString &value)
{
    static const QStringList fillers = {
        QStringLiteral("to be filled by o.e.m."),
        QStringLiteral("default string"),
        QStringLiteral("system product name"),
        QStringLiteral("system manufacturer"),
        QStringLiteral("not applicable"),
        QStringLiteral("not specified"),
        QStringLiteral("none"),
        QStringLiteral("o.e.m."),
        QStringLiteral("unknown"),
    };
    // The whole value is compared, so a real name that merely contains "none" is kept.
    return value.isEmpty() || fillers.contains(value.toLower());
}

QString dmiField(const QString &dir, const char *name)
{
    const QString value
        = QString::fromUtf8(readSmallFile(dir + QLatin1Char('/') + QLatin1String(name))).trimmed();
    return isPlaceholder(value) ? QString() : value;
}

// "24.04.1" → "24.04": the patch number is left out, as for the other platforms.
QString majorMinor(const QString &version)
{
    return version.section(u'.', 0, 1);
}

} // namespace

DeviceInfo::System DeviceInfo::System::thisMachine()
{
    System system;
    system.hostName = QSysInfo::machineHostName();
    return system;
}

// Tries the firmware's product name, then the device tree, then the vendor alone; the result is
// empty when all of them are.
QString DeviceInfo::modelIdentifier(const System &system)
{
    const QString vendor = dmiField(system.dmiDir, "sys_vendor");
    const QString product = dmiField(system.dmiDir, "product_name");
    if (!product.isEmpty()) {
        // Avoids naming the vendor twice: "Acme" with "ACME Book 5" gives "ACME Book 5", while
        // "Acme" with "Book 5" gives "Acme Book 5".
        if (vendor.isEmpty() || product.startsWith(vendor, Qt::CaseInsensitive))
            return product;
        return vendor + QLatin1Char(' ') + product;
    }
    // The device tree's model ends with a NUL byte.
    QByteArray model = readSmallFile(system.deviceTreeModelFile);
    if (const qsizetype nul = model.indexOf('\0'); nul >= 0)
        model.truncate(nul);
    const QString treeModel = QString::fromUtf8(model).trimmed();
    if (!treeModel.isEmpty())
        return treeModel;
    return vendor;
}

DeviceInfo DeviceInfo::current(const System &system)
{
    DeviceInfo info;
    // Trimming is only for the test: a name of blanks counts as missing and the host name is tried
    // next, but a real name is kept as written.
    QString name = readAssignments(system.machineInfoFile).value(QStringLiteral("PRETTY_HOSTNAME"));
    if (name.trimmed().isEmpty())
        name = system.hostName;
    info.autoName = name.trimmed().isEmpty() ? fallbackName : name;
    info.platform = QStringLiteral("macos");
    info.model = modelIdentifier(system);

    QString os = QStringLiteral("Linux");
    // The first file with any assignment decides, even if it lacks NAME, which then reads "Linux".
    // NAME "Foo" with VERSION_ID "24.04.1" gives "Foo 24.04"; without a version it is just "Foo".
    for (const QString &path : system.osReleaseFiles) {
        const QHash<QString, QString> release = readAssignments(path);
        if (release.isEmpty())
            continue;
        const QString distribution = release.value(QStringLiteral("NAME"), os);
        const QString version = majorMinor(release.value(QStringLiteral("VERSION_ID")));
        os = version.isEmpty() ? distribution : distribution + QLatin1Char(' ') + version;
        break;
    }
    info.os = os;
    return info;
}

// Absent optional values are left out of the body rather than sent as null.
QJsonObject DeviceInfo::signInBody(const std::optional<QString> &id, MavixClient client,
                                   const std::optional<QString> &clientVersion) const
{
    QJsonObject body {{QStringLiteral("auto_name"), autoName},
                      {QStringLiteral("platform"), platform},
                      {QStringLiteral("client"), rawValue(client)}};
    if (id)
        body.insert(QStringLiteral("id"), *id);
    if (model)
        body.insert(QStringLiteral("model"), *model);
    if (os)
        body.insert(QStringLiteral("os"), *os);
    if (clientVersion)
        body.insert(QStringLiteral("client_version"), *clientVersion);
    return body;
}

} // namespace mavix
