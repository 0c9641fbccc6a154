#pragma once

// Cards as cameras lay them out: where each channel of one moment goes and
// what it is called, one card a row. The file list, the trips, the tool and
// the library all have to see the channels of a moment as one recording.
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtTest>

namespace CameraLayouts {
struct Layout {
    const char *name;
    // Relative to the card; the first one is the front. Files of one moment,
    // then (after "|") a file of another moment, or junk, that must stay out.
    QStringList moment;
    QStringList others;
    int channels; // of the moment
};

inline QVector<Layout> layouts()
{
    return {
        {"channel folders, letters in the names, the rear a second late",
         {"Normal/F/2024_0131_101502_F.MP4", "Normal/R/2024_0131_101503_R.MP4"},
         {"Event/F/2024_0131_101502_F.MP4"},
         2},
        {"channel folders named in words, the same name in each",
         {"DCIM/Movie/Front/2024_0131_101502_0001.MP4", "DCIM/Movie/Rear/2024_0131_101502_0001.MP4"},
         {"DCIM/Movie/Front/2024_0131_102502_0002.MP4"},
         2},
        {"three channel folders, lower case, sequence numbers a step apart",
         {"Movie/front/20240131_101502_0007.mp4", "Movie/rear/20240131_101503_0008.mp4",
          "Movie/inside/20240131_101502_0007.mp4"},
         {},
         3},
        {"numbered folders side by side, the channel in the name",
         {"DCIM/100MEDIA/FILE240131-101502F.MP4", "DCIM/101MEDIA/FILE240131-101502R.MP4"},
         {"DCIM/100MEDIA/FILE240131-103502F.MP4"},
         2},
        {"front and back folders, a count and F or B",
         {"Normal/Front/NO20240131-101502-000123F.MP4", "Normal/Back/NO20240131-101502-000123B.MP4"},
         {},
         2},
        {"one folder, mode and channel letters after the stamp",
         {"Record/20240131_101502_NF.mp4", "Record/20240131_101502_NR.mp4"},
         {"Record/20240131_101502_EF.mp4"},
         2},
        {"one folder, F / R / I after the count",
         {"DCIM/Movie/2024_0131_101502_0001F.MP4", "DCIM/Movie/2024_0131_101502_0001R.MP4",
          "DCIM/Movie/2024_0131_101502_0001I.MP4"},
         {".Trashes/2024_0131_101502_0001R.MP4"},
         3},
        {"one folder, A / B / C",
         {"DCIM/2024_0131_101502_001A.MP4", "DCIM/2024_0131_101503_001B.MP4", "DCIM/2024_0131_101502_001C.MP4"},
         {},
         3},
    };
}

// The table as a test's data: columns moment, others and channels.
inline void addRows()
{
    QTest::addColumn<QStringList>("moment");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<int>("channels");
    for (const Layout &l : layouts())
        QTest::newRow(l.name) << l.moment << l.others << l.channels;
}
}
