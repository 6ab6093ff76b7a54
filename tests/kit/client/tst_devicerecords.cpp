/*
 * Checks how a device describes itself at sign-in, and how device and save records are read from
 * JSON, written back and turned into display text. The machine tests put small files in a
 * temporary folder, point a DeviceInfo::System at them and compare the name, model and OS text
 * derived from them. The record tests decode JSON literals, compare fields or display text, and in
 * places decode the written form again. Qt Test calls a function ending in _data first, then runs
 * its partner once for each row.
 */
#include "client/deviceinfo.h"
#include "client/devicerecords.h"
#include "records/jsonreader.h"
#include "records/receivedsave.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;

namespace {

// A machine made of files in a temporary folder.
struct FakeMachine
{
    // Deleted with the struct, so each row that builds a FakeMachine starts with no files from the
    // row before.
    QTemporaryDir root;
    DeviceInfo::System system;

    FakeMachine()
    {
        // QFile::open() creates a file but not its folder, so without this step writing
        // "dmi/sys_vendor" would fail.
        QDir(root.path()).mkpath("dmi");
        system.hostName = "fern";
        system.machineInfoFile = root.filePath("machine-info");
        system.dmiDir = root.filePath("dmi");
        system.deviceTreeModelFile = root.filePath("dt-model");
        system.osReleaseFiles = {root.filePath("etc-os-release"), root.filePath("lib-os-release")};
    }
    // Writes the bytes exactly as given. The local QFile closes on return, so the code under test
    // reads complete content. QVERIFY returns only from this helper: a failed open marks the test
    // as failed, but the caller runs on.
    void write(const QString &relativePath, const QByteArray &content)
    {
        QFile file(root.filePath(relativePath));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

QJsonValue json(const char *text)
{
    return parseJson(QByteArray(text));
}

} // namespace

class TestDeviceRecords : public QObject
{
    Q_OBJECT

private slots:
    // An empty machineInfo column means that no file is written. That differs from the third row,
    // where the file exists but its PRETTY_HOSTNAME value is empty.
    void autoName_data()
    {
        QTest::addColumn<QByteArray>("machineInfo");
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<QString>("autoName");
        QTest::newRow("host name") << QByteArray() << "fern"
                                   << "fern";
        // The file itself reads PRETTY_HOSTNAME="Ada's \"Laptop\"". The outer quotes have to go
        // and the backslashes inside have to be undone, while the apostrophe stays and the
        // ICON_NAME line has no effect.
        QTest::newRow("pretty name")
            << QByteArray("PRETTY_HOSTNAME=\"Ada's \\\"Laptop\\\"\"\nICON_NAME=computer\n")
            << "fern"
            << "Ada's \"Laptop\"";
        QTest::newRow("empty pretty name") << QByteArray("PRETTY_HOSTNAME=\n") << "fern"
                                           << "fern";
        QTest::newRow("no name at all") << QByteArray() << ""
                                        << "Linux computer";
    }
    void autoName()
    {
        QFETCH(QByteArray, machineInfo);
        QFETCH(QString, hostName);
        QFETCH(QString, autoName);
        FakeMachine machine;
        if (!machineInfo.isEmpty())
            machine.write("machine-info", machineInfo);
        machine.system.hostName = hostName;
        const DeviceInfo info = DeviceInfo::current(machine.system);
        QCOMPARE(info.autoName, autoName);
        QCOMPARE(info.platform, "macos");
    }

    void model_data()
    {
        QTest::addColumn<QByteArray>("vendor");
        QTest::addColumn<QByteArray>("product");
        QTest::addColumn<QByteArray>("deviceTree");
        QTest::addColumn<QString>("model");
        QTest::newRow("vendor and product") << QByteArray("LENOVO\n") << QByteArray("20XW0055GE\n")
                                            << QByteArray() << "LENOVO 20XW0055GE";
        // The product already begins with the vendor, so joining the two would give "Framework
        // Framework Laptop 13".
        QTest::newRow("product names vendor")
            << QByteArray("Framework\n") << QByteArray("Framework Laptop 13\n") << QByteArray()
            << "Framework Laptop 13";
        // Placeholder text counts as no value. Here only the product is dropped and the vendor
        // stands alone; in the next row both go and the result is empty.
        QTest::newRow("filler product")
            << QByteArray("ASUS\n") << QByteArray("System Product Name\n") << QByteArray()
            << "ASUS";
        QTest::newRow("fillers everywhere") << QByteArray("To Be Filled By O.E.M.\n")
                                            << QByteArray("Default string\n") << QByteArray() << "";
        // The text is 30 characters plus a closing zero byte. The explicit length 31 keeps that
        // byte, which a QByteArray made from the bare literal would lose, and the result must come
        // without it.
        QTest::newRow("device tree")
            << QByteArray() << QByteArray() << QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 31)
            << "Raspberry Pi 4 Model B Rev 1.4";
        QTest::newRow("nothing known") << QByteArray() << QByteArray() << QByteArray() << "";
    }
    void model()
    {
        QFETCH(QByteArray, vendor);
        QFETCH(QByteArray, product);
        QFETCH(QByteArray, deviceTree);
        QFETCH(QString, model);
        FakeMachine machine;
        if (!vendor.isEmpty())
            machine.write("dmi/sys_vendor", vendor);
        if (!product.isEmpty())
            machine.write("dmi/product_name", product);
        if (!deviceTree.isEmpty())
            machine.write("dt-model", deviceTree);
        // Both ways of asking must agree, and current() must set the model even when it is empty:
        // in the "nothing known" row the optional holds "" and is not nullopt.
        QCOMPARE(DeviceInfo::modelIdentifier(machine.system), model);
        QCOMPARE(DeviceInfo::current(machine.system).model, std::optional<QString>(model));
    }

    void os_data()
    {
        QTest::addColumn<QByteArray>("etcRelease");
        QTest::addColumn<QByteArray>("libRelease");
        QTest::addColumn<QString>("os");
        QTest::newRow("debian") << QByteArray("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                              "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n")
                                << QByteArray() << "Debian GNU/Linux 12";
        // Only the first two parts of the version remain: 24.04.1 becomes 24.04.
        QTest::newRow("patch left out")
            << QByteArray("NAME=Ubuntu\nVERSION_ID=24.04.1\n") << QByteArray() << "Ubuntu 24.04";
        // Covers a comment line, single quotes and a missing VERSION_ID, which must leave the name
        // without a trailing space.
        QTest::newRow("rolling") << QByteArray("# comment\nNAME='Arch Linux'\n") << QByteArray()
                                 << "Arch Linux";
        QTest::newRow("only in /usr/lib")
            << QByteArray() << QByteArray("NAME=Fedora Linux\nVERSION_ID=40\n")
            << "Fedora Linux 40";
        QTest::newRow("no file") << QByteArray() << QByteArray() << "Linux";
    }
    void os()
    {
        QFETCH(QByteArray, etcRelease);
        QFETCH(QByteArray, libRelease);
        QFETCH(QString, os);
        FakeMachine machine;
        if (!etcRelease.isEmpty())
            machine.write("etc-os-release", etcRelease);
        if (!libRelease.isEmpty())
            machine.write("lib-os-release", libRelease);
        QCOMPARE(DeviceInfo::current(machine.system).os, std::optional<QString>(os));
    }

    // Runs on the real machine, so exact values can't be compared. The model must be set but may
    // be empty; the name and the OS text must have content.
    void thisMachineIsDescribed()
    {
        const DeviceInfo info = DeviceInfo::current();
        QVERIFY(!info.autoName.isEmpty());
        QVERIFY(info.model.has_value());
        QVERIFY(info.os.has_value() && !info.os->isEmpty());
    }

    void signInBody()
    {
        // The model is a null QString and os is nullopt. The first is sent as "", the second is
        // left out, as are the id and the client version when they are nullopt.
        DeviceInfo info {"fern", "macos", QString(), std::nullopt};
        QCOMPARE(
            info.signInBody(std::nullopt, MavixClient::mac, std::nullopt),
            (QJsonObject {
                {"auto_name", "fern"}, {"platform", "macos"}, {"client", "mac"}, {"model", ""}}));
        info.os = "Debian GNU/Linux 12";
        QCOMPARE(info.signInBody(QString("D1"), MavixClient::mac, QString("1.0 (1)")),
                 (QJsonObject {{"auto_name", "fern"},
                               {"platform", "macos"},
                               {"client", "mac"},
                               {"id", "D1"},
                               {"model", ""},
                               {"os", "Debian GNU/Linux 12"},
                               {"client_version", "1.0 (1)"}}));
        // An empty id still counts as given: only nullopt leaves the key out.
        QVERIFY(info.signInBody(QString(""), MavixClient::mac, std::nullopt).contains("id"));
    }

    void summaryDecoding()
    {
        const DeviceSummary full = DeviceSummary::decode(
            json(R"({"id":"D1","name":"Desk","auto_name":"fern","platform":"macos","model":"M",)"
                 R"("os":"O","clients":["mac","web"],"last_seen_at":"2024-05-01T10:00:00Z",)"
                 R"("current":true,"extra":1})"));
        QCOMPARE(full.clients, std::optional<QStringList>(QStringList {"mac", "web"}));
        QCOMPARE(full.current, std::optional<bool>(true));
        QCOMPARE(DeviceSummary::decode(full.toJson()), full);

        // A null os reads the same as a missing one, and toJson() leaves the key out instead of
        // writing null.
        const DeviceSummary bare
            = DeviceSummary::decode(json(R"({"id":"D2","name":"N","os":null})"));
        QVERIFY(!bare.current.has_value());
        QVERIFY(!bare.os.has_value());
        QCOMPARE(bare.toJson(), (QJsonObject {{"id", "D2"}, {"name", "N"}}));

        QVERIFY_THROWS_EXCEPTION(DecodingError, DeviceSummary::decode(json(R"({"id":"D"})")));
        QVERIFY_THROWS_EXCEPTION(DecodingError,
                                 DeviceSummary::decode(json(R"({"id":"D","name":null})")));
        // The path counts from zero: the first device is complete and the second lacks its name,
        // hence devices[1].name. A plain try block gives access to the caught error.
        try {
            DevicesResponse::decode(json(R"({"devices":[{"id":"a","name":"n"},{"id":"b"}]})"));
            QFAIL("decoded a device without a name");
        } catch (const DecodingError &error) {
            QCOMPARE(error.path(), "devices[1].name");
        }
        // full goes in twice but counts once, which needs equal summaries to have equal hashes.
        QSet<DeviceSummary> set {full, bare, full};
        QCOMPARE(set.size(), 2);
    }

    void symbol_data()
    {
        QTest::addColumn<std::optional<QString>>("platform");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("macos") << std::optional<QString>("macos") << "laptopcomputer";
        // Matching is case-sensitive, so this row gets the same symbol as an unknown or absent
        // platform.
        QTest::newRow("capital M") << std::optional<QString>("Macos") << "desktopcomputer";
        QTest::newRow("ipados") << std::optional<QString>("ipados") << "ipad";
        QTest::newRow("ios") << std::optional<QString>("ios") << "iphone";
        QTest::newRow("chrome") << std::optional<QString>("chrome") << "globe";
        QTest::newRow("firefox") << std::optional<QString>("firefox") << "globe";
        QTest::newRow("other") << std::optional<QString>("linux") << "desktopcomputer";
        QTest::newRow("none") << std::optional<QString>() << "desktopcomputer";
    }
    void symbol()
    {
        QFETCH(std::optional<QString>, platform);
        QFETCH(QString, symbol);
        DeviceSummary device {"D", "N"};
        device.platform = platform;
        QCOMPARE(device.symbol(), symbol);
    }

    // A response without a device gives no SignInDevice at all. With a device, a missing
    // needs_name reads as false and a missing devices list as empty.
    void signInDevice()
    {
        QCOMPARE(SignInDevice::from(VerifyResponse::decode(json("{}"))),
                 std::optional<SignInDevice>());
        const auto plain = SignInDevice::from(
            VerifyResponse::decode(json(R"({"device":{"id":"D1","name":"Desk"}})")));
        QVERIFY(plain);
        QCOMPARE(plain->device, (DeviceSummary {"D1", "Desk"}));
        QCOMPARE(plain->needsName, false);
        QVERIFY(plain->others.isEmpty());

        const auto named = SignInDevice::from(VerifyResponse::decode(
            json(R"({"device":{"id":"D1","name":"Desk","needs_name":true},)"
                 R"("devices":[{"id":"D2","name":"Phone","platform":"ios"}]})")));
        QVERIFY(named);
        QCOMPARE(named->needsName, true);
        QCOMPARE(named->others.size(), 1);
        QCOMPARE(named->others.first().symbol(), "iphone");
        QCOMPARE(named->id(), "D1");
    }

    void line_data()
    {
        QTest::addColumn<QByteArray>("save");
        QTest::addColumn<QString>("line");
        QTest::newRow("mac share sheet")
            << QByteArray(R"({"client":"mac","surface":"share-sheet","device":"Desk"})")
            << "Desk · Mavix desktop app · Share sheet";
        QTest::newRow("web with device")
            << QByteArray(R"({"client":"web","device":"Desk"})") << "Desk";
        QTest::newRow("web alone") << QByteArray(R"({"client":"web"})") << "Mavix web app";
        QTest::newRow("api with name")
            << QByteArray(R"({"client":"api","client_name":"Raycast"})") << "Raycast";
        QTest::newRow("api without name")
            << QByteArray(R"({"client":"api","client_name":""})") << "API";
        QTest::newRow("unknown client with name")
            << QByteArray(R"({"client":"zapier","client_name":"Zapier"})") << "Zapier";
        QTest::newRow("unknown client") << QByteArray(R"({"client":"zapier"})") << "Mavix";
        // The source decides before the client does: without it, this client would read "Mavix",
        // as in the row above.
        QTest::newRow("shortcut source")
            << QByteArray(R"({"client":"zapier","source":"shortcut"})") << "Apple Shortcut";
        QTest::newRow("app surface adds nothing")
            << QByteArray(R"({"client":"mac","surface":"app"})") << "Mavix desktop app";
        QTest::newRow("unknown surface") << QByteArray(R"({"surface":"dock"})") << "Mavix";
        QTest::newRow("device name") << QByteArray(R"({"device_name":"Old Mac"})") << "Old Mac";
        // device_name counts only when device is missing. An empty device is still present, so the
        // old name is skipped and the line falls back to "Mavix".
        QTest::newRow("empty device hides name")
            << QByteArray(R"({"device":"","device_name":"Old Mac"})") << "Mavix";
        // An import line does not show the device, and the folder path A/B gets spaces round its
        // slash.
        QTest::newRow("import with folder")
            << QByteArray(R"({"source":"import","import_label":"Pocket",)"
                          R"("import_folder_path":"A/B","device":"Desk"})")
            << "Imported from Pocket · folder A / B";
        QTest::newRow("import client, nothing known")
            << QByteArray(R"({"client":"import","import_folder_path":""})")
            << "Imported from a file";
    }
    void line()
    {
        QFETCH(QByteArray, save);
        QFETCH(QString, line);
        QJsonObject object = parseJson(save).toObject();
        // decode() requires both keys, so they are added here once instead of in every row.
        object.insert("id", "R1");
        object.insert("received_at", "2024-05-01T10:00:00Z");
        const ReceivedSave received = ReceivedSave::decode(object);
        QCOMPARE(received.line(), line);
        QCOMPARE(ReceivedSave::decode(received.toJson()), received);
    }

    void receivedSaveNeedsItsRequiredFields()
    {
        // The first object lacks received_at. The second has both required keys, but a number
        // where the rows above give text for device.
        QVERIFY_THROWS_EXCEPTION(DecodingError, ReceivedSave::decode(json(R"({"id":"R"})")));
        QVERIFY_THROWS_EXCEPTION(
            DecodingError,
            ReceivedSave::decode(json(R"({"received_at":"x","id":"R","device":3})")));
    }
};

QTEST_GUILESS_MAIN(TestDeviceRecords)
#include "tst_devicerecords.moc"
