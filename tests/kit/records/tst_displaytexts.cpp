/*
 * Checks the helpers that turn stored values into what a reader sees: status words, list names,
 * addresses, language tags, and the letter and hue of a tile. Qt Test runs a slot whose name ends
 * in _data first, then calls the slot of the same name once per row, where QFETCH looks the
 * columns up by name. A column's name and type must therefore agree in both slots. The rows pin
 * the fallbacks as well as the mappings: input that no rule covers comes back unchanged, as no
 * tone, or as "?". The tests share no state, so they can run in any order.
 */
#include "records/displaytexts.h"
#include "records/tile.h"

#include <QTest>

using namespace mavix;

class TestDisplayTexts : public QObject
{
    Q_OBJECT

private slots:
    // The lookup is an exact, case-sensitive match on the stored word. Anything else falls through
    // unchanged, so a status this table doesn't know is still shown instead of turning into an
    // empty label.
    void statusLabel_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("saved") << "saved"
                               << "Waiting to be read";
        QTest::newRow("reading") << "reading" << QString::fromUtf8("Reading\u2026");
        QTest::newRow("enriching") << "enriching" << QString::fromUtf8("Summarising\u2026");
        QTest::newRow("read") << "read"
                              << "Read";
        QTest::newRow("enriched") << "enriched"
                                  << "Filed";
        QTest::newRow("partial") << "partial"
                                 << "Partly read";
        QTest::newRow("failed") << "failed"
                                << "Couldn't be read";
        QTest::newRow("dead") << "dead"
                              << "Dead link";
        QTest::newRow("adult") << "adult"
                               << "Hidden (metadata only)";
        // "Saved" differs from "saved" only in case, so it must miss the table and come back as it
        // is, not as "Waiting to be read".
        QTest::newRow("capital letter unchanged") << "Saved"
                                                  << "Saved";
        QTest::newRow("unknown unchanged") << "queued"
                                           << "queued";
        QTest::newRow("empty") << ""
                               << "";
    }
    void statusLabel()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QCOMPARE(mavix::statusLabel(status), label);
    }

    // Here letter case is ignored but spacing is not. Several names may share a tone: "to play"
    // maps to "watch", and "to use" maps to "try".
    void listTone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tone"); // null: none
        QTest::newRow("to read, any case") << "To Read"
                                           << "read";
        QTest::newRow("to buy") << "TO BUY"
                                << "buy";
        QTest::newRow("to watch") << "to watch"
                                  << "watch";
        QTest::newRow("to play") << "To play"
                                 << "watch";
        QTest::newRow("to try") << "to try"
                                << "try";
        QTest::newRow("to use") << "To Use"
                                << "try";
        QTest::newRow("to learn") << "to learn"
                                  << "learn";
        QTest::newRow("reference") << "Reference"
                                   << "ref";
        // The name is not trimmed before the lookup, so one leading space is enough to lose the
        // tone. QString() is null, which the test reads as "no tone"; an empty "" would mean a
        // tone that is present but empty.
        QTest::newRow("leading space") << " to read" << QString();
        QTest::newRow("other") << "Recipes" << QString();
    }
    void listTone()
    {
        QFETCH(QString, name);
        QFETCH(QString, tone);
        // A test column can't leave its value out, so a null string stands for it and is turned
        // into std::nullopt here before comparing with the optional result.
        QCOMPARE(mavix::listTone(name),
                 tone.isNull() ? std::nullopt : std::optional<QString>(tone));
    }

    void withoutScheme_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        QTest::newRow("https") << "https://example.org/a"
                               << "example.org/a";
        QTest::newRow("http") << "http://example.org"
                              << "example.org";
        QTest::newRow("capitals unchanged") << "HTTPS://example.org"
                                            << "HTTPS://example.org";
        QTest::newRow("other scheme unchanged") << "ftp://example.org"
                                                << "ftp://example.org";
        QTest::newRow("only at the start") << "see https://x.org"
                                           << "see https://x.org";
        QTest::newRow("only once") << "https://https://x"
                                   << "https://x";
        QTest::newRow("plain text") << "example.org"
                                    << "example.org";
    }
    void withoutScheme()
    {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        QCOMPARE(mavix::withoutScheme(address), shown);
    }

    // A language tag is named in the locale asked for; a tag that names no known language, or
    // is no tag, is shown as it came.
    void languageName_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in English") << "ja"
                                    << "en_US"
                                    << "Japanese";
        QTest::newRow("in French") << "ja"
                                   << "fr_FR"
                                   << "japonais";
        QTest::newRow("region") << "pt-BR"
                                << "en_US"
                                << "Portuguese (Brazil)";
        // Script and region both appear in the brackets, script first, so neither part of a
        // three-part tag may be dropped.
        QTest::newRow("script and region") << "zh-Hant-TW"
                                           << "en_US"
                                           << "Chinese (Traditional, Taiwan)";
        // Only hyphens separate the parts of a tag here. "en_GB" looks like a locale name, but it
        // counts as no tag and comes back as it was.
        QTest::newRow("underscore") << "en_GB"
                                    << "en_US"
                                    << "en_GB";
        QTest::newRow("unknown language") << "xq"
                                          << "en_US"
                                          << "xq";
        QTest::newRow("empty") << ""
                               << "en_US"
                               << "";
        // Markup in the tag is returned character for character; this function neither strips nor
        // escapes it.
        QTest::newRow("not a tag") << "<b>ja</b>"
                                   << "en_US"
                                   << "<b>ja</b>";
    }
    void languageName()
    {
        QFETCH(QString, tag);
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        QCOMPARE(mavix::languageName(tag, QLocale(locale)), shown);
    }

    void tileLetter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        QTest::newRow("www. dropped") << "www.example.org"
                                      << "E";
        QTest::newRow("WWW. kept") << "WWW.example.org"
                                   << "W";
        // The prefix is removed before the check for emptiness; in the other order this row would
        // give an empty letter.
        QTest::newRow("www. alone") << "www."
                                    << "?";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("digit") << "9gag.com"
                               << "9";
        // Upper-casing can lengthen text: one "ß" becomes "SS". Cutting the result to a single
        // character afterwards would break this row.
        QTest::newRow("sharp s grows") << QString::fromUtf8("ßeta") << "SS";
        QTest::newRow("combining accent stays with its letter")
            << QString::fromUtf8("e\u0301cole") << QString::fromUtf8("E\u0301");
        // This emoji lies outside the 16-bit range and takes two QChars in a QString; cutting
        // after the first would leave half a surrogate pair.
        QTest::newRow("emoji") << QString::fromUtf8("\U0001F600 smile")
                               << QString::fromUtf8("\U0001F600");
    }
    void tileLetter()
    {
        QFETCH(QString, name);
        QFETCH(QString, letter);
        QCOMPARE(Tile::letter(name), letter);
    }

    // The expected hues follow from a hash that starts at 0 and for each character becomes hash *
    // 31 + code; its remainder by 10 picks the hue. For "ab" that is 97 * 31 + 98 = 3105,
    // remainder 5, hue 338. The empty name keeps hash 0 and gets 152. Changing the multiplier, the
    // width or the order of the hues would recolour existing tiles.
    void tileHue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("hue");
        QTest::newRow("empty") << "" << 152.0;
        QTest::newRow("a: 97 % 10 = 7") << "a" << 28.0;
        QTest::newRow("ab: 3105 % 10 = 5") << "ab" << 338.0;
        // The unwrapped hash would be 86041043537028192; wrapped at 32 bits it is 2350965856.
        QTest::newRow("wraps at 32 bits") << "example.org" << 12.0;
    }
    void tileHue()
    {
        QFETCH(QString, name);
        QFETCH(double, hue);
        QCOMPARE(Tile::hue(name), hue);
    }

    void tileHueIsCaseSensitiveAndStable()
    {
        QCOMPARE(Tile::hue("Example"), Tile::hue("Example"));
        QVERIFY(Tile::hue("a") != Tile::hue("A")); // 97 -> 28, 65 -> 12
    }
};

// Starts a QCoreApplication, not a GUI one, so the test needs no display.
QTEST_GUILESS_MAIN(TestDisplayTexts)
#include "tst_displaytexts.moc"
