#include "LuCheckMarks.h"

#include "LuImportLog.h"
#include "LuRecordingName.h"
#include "LuTripGrouper.h"

#include <QHash>

#include <algorithm>

namespace {
// The longest recording cameras write in one file: a missing file whose
// camera went on recording sooner than this after it may have been the
// start of that drive.
constexpr qint64 kLongestRecording = 10 * 60;
}

QString LuCheckMarks::cameraOf(const QString &relativePath)
{
    const int slash = relativePath.indexOf(QLatin1Char('/'));
    return slash > 0 ? relativePath.left(slash) : QString();
}

QVector<LuCheckMarks::Mark> LuCheckMarks::read(const QString &archiveRoot)
{
    const LuCheckState::Known known = LuCheckState::read(LuCheckState::pathFor(archiveRoot));
    const QHash<QString, LuImportLog::Entry> log = LuImportLog::read(archiveRoot);
    // Each camera's stamps, in order: where a drive went on after a file.
    QHash<QString, QVector<qint64>> stamps;
    for (const LuImportLog::Entry &e : log) {
        const LuRecordingName name(e.path);
        if (name.hasStamp())
            stamps[cameraOf(e.path)].append(name.stampSeconds());
    }
    for (QVector<qint64> &s : stamps)
        std::sort(s.begin(), s.end());

    QVector<Mark> marks;
    for (const LuCheckState::FileLine &line : known.latest) {
        if (line.finding != LuCheckState::Damaged && line.finding != LuCheckState::Missing)
            continue;
        // Imported again after the check: what the check found is past.
        const auto entry = log.constFind(line.path);
        if (entry != log.cend() && entry->imported.isValid() && entry->imported != line.imported)
            continue;
        Mark m;
        m.path = line.path;
        m.finding = line.finding;
        m.camera = cameraOf(line.path);
        m.checked = line.checked;
        const LuRecordingName name(line.path);
        m.dated = name.hasStamp();
        m.stampLocal = name.stampSeconds();
        if (m.dated && m.finding == LuCheckState::Missing) {
            const QVector<qint64> &s = stamps[m.camera];
            const auto next = std::upper_bound(s.cbegin(), s.cend(), m.stampLocal);
            if (next != s.cend())
                m.nextStampLocal = *next;
        }
        marks << m;
    }
    std::sort(marks.begin(), marks.end(), [](const Mark &a, const Mark &b) { return a.path < b.path; });
    return marks;
}

QVector<QVector<int>> LuCheckMarks::onDrives(const QVector<Mark> &marks, const QVector<Span> &drives)
{
    QVector<QVector<int>> on(drives.size());
    for (int m = 0; m < marks.size(); ++m) {
        const Mark &mark = marks[m];
        if (!mark.dated)
            continue;
        const bool missing = mark.finding == LuCheckState::Missing;
        // A drive goes on across a gap this long: a missing file that was
        // its last (or split it) lies within it of what is left.
        const qint64 reach = missing ? LuTripGrouper::MaxGapSeconds : 0;
        bool placed = false;
        for (int d = 0; d < drives.size(); ++d) {
            const Span &s = drives[d];
            if (s.dated && s.camera == mark.camera && mark.stampLocal >= s.startLocal &&
                mark.stampLocal <= s.endLocal + reach) {
                on[d] << m;
                placed = true;
            }
        }
        if (placed || !missing || mark.nextStampLocal < 0 ||
            mark.nextStampLocal - mark.stampLocal > kLongestRecording + LuTripGrouper::MaxGapSeconds)
            continue;
        // It was the first of its drive: the drive now starts at the next.
        for (int d = 0; d < drives.size(); ++d) {
            const Span &s = drives[d];
            if (s.dated && s.camera == mark.camera && s.startLocal > mark.stampLocal &&
                s.startLocal <= mark.nextStampLocal)
                on[d] << m;
        }
    }
    return on;
}
