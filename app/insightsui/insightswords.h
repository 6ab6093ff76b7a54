#pragma once

#include "core/countnoun.h"

#include <QString>

namespace mavix {

// The words the insights pages count in, each written with its singular form. English only.
namespace InsightsWords {

inline const CountNoun save {QStringLiteral("save"), QStringLiteral("saves")};
inline const CountNoun day {QStringLiteral("day"), QStringLiteral("days")};
inline const CountNoun article {QStringLiteral("article"), QStringLiteral("articles")};
inline const CountNoun video {QStringLiteral("video"), QStringLiteral("videos")};
inline const CountNoun site {QStringLiteral("site"), QStringLiteral("sites")};
inline const CountNoun topic {QStringLiteral("topic"), QStringLiteral("topics")};
inline const CountNoun newSite {QStringLiteral("new site"), QStringLiteral("new sites")};
inline const CountNoun newSiteFound {QStringLiteral("new site found"),
                                     QStringLiteral("new sites found")};
inline const CountNoun longRead {QStringLiteral("long read (15 min+)"),
                                 QStringLiteral("long reads (15 min+)")};
inline const CountNoun activeDay {QStringLiteral("day you saved something"),
                                  QStringLiteral("days you saved something")};
inline const CountNoun noteToSelf {QStringLiteral("note to self"), QStringLiteral("notes to self")};
inline const CountNoun thingSaved {QStringLiteral("thing saved"), QStringLiteral("things saved")};
inline const CountNoun linkGone {QStringLiteral("link now gone"), QStringLiteral("links now gone")};
inline const CountNoun deadLink {QStringLiteral("saved link no longer loads"),
                                 QStringLiteral("saved links no longer load")};

// The count in the locale's integer format, then its noun: "1 save", "1,000 saves".
QString counted(qint64 n, const CountNoun &noun);

// "3 items only have a sync date, not when you saved them, so they’re left out of the time
// charts."
QString undatedNote(qint64 items);
// "12 saves came from messages"
QString fromMessages(qint64 saves);
// "of reading in 12 articles"
QString readingIn(qint64 articles);
// "of video in 5 videos"
QString videoIn(qint64 videos);
// "30 saves, last in 2019", the count as a plain integer.
QString savesLastIn(qint64 saves, const QString &last);
// "4 days": the streak's length as a plain integer.
QString streakDays(qint64 days);

} // namespace InsightsWords

} // namespace mavix
