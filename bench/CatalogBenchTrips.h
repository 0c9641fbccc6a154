#pragma once

// A library of generated drives for the benchmarks: two one-minute files
// each, a fix a second, around forty places of a city, a quarter of an
// hour apart from 2025-01-01 on. Written straight through the library's
// writer: no recordings are needed to search or list them.
#include "../tests/catalog/CatalogTestSupport.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogWriter.h"

#include <QRandomGenerator>

#include <cmath>
#include <cstdio>

namespace CatalogBenchTrips {

constexpr int kParts = 2;

// The drives one after the other, the same ones on every run: a library
// filled by other means than the writer holds the same trips.
class Generator
{
public:
    // The next drive, its files (numbered from `fileId` + 1, as a fresh
    // library numbers its rows) and its trip linking them.
    void next(LuCatalogTrip &trip, QVector<LuCatalogWriter::FileRow> &files)
    {
        const int i = m_trip++;
        const qint64 start = CatalogTest::day(2025, 1, 1) + qint64(i) * 900;
        trip = LuCatalogTrip();
        files.clear();
        trip.key = QStringLiteral("bench|%1").arg(i);
        trip.signature = QStringLiteral("s");
        trip.camera = QStringLiteral("Front");
        trip.startLocal = start;
        trip.endLocal = start + kParts * 60;
        trip.utcOffset = 3600;
        trip.duration = kParts * 60;
        const int hub = int(m_random.bounded(40));
        double lat = 48.0 + (hub % 8) * 0.04 + m_random.bounded(0.004);
        double lon = 11.3 + (hub / 8) * 0.06 + m_random.bounded(0.006);
        double heading = m_random.bounded(360.0);
        for (int p = 0; p < kParts; ++p) {
            LuCatalogWriter::FileRow file;
            file.path = QStringLiteral("Front/%1.MP4").arg(m_fileId + 1);
            file.camera = trip.camera;
            file.startLocal = start + p * 60;
            file.length = 60;
            files.append(file);
            ++m_fileId;
            LuCatalogTrip::Part part;
            part.fileId = m_fileId;
            for (int s = 0; s < 60; ++s) {
                heading += m_random.bounded(16.0) - 8.0;
                lat += 14.0 * std::cos(heading * M_PI / 180.0) / CatalogArchive::kMetresPerDegree;
                lon += 14.0 * std::sin(heading * M_PI / 180.0) / (CatalogArchive::kMetresPerDegree * 0.67);
                part.points.append({lat, lon, s});
            }
            trip.box.add(part.box());
            trip.files.append({m_fileId, p, true, 1, 60});
            trip.parts.append(part);
        }
    }

private:
    QRandomGenerator m_random{5};
    int m_trip = 0;
    qint64 m_fileId = 0;
};

// False, with a line printed, when the library refused a write.
inline bool write(const QString &path, int trips)
{
    LuCatalogDatabase db(path);
    if (!db.open()) {
        std::printf("cannot make the library: %s\n", qPrintable(db.errorText()));
        return false;
    }
    LuCatalogWriter writer(db);
    Generator generator;
    LuCatalogTrip trip;
    QVector<LuCatalogWriter::FileRow> files;
    constexpr int kBatch = 2000;
    for (int t = 0; t < trips; t += kBatch) {
        bool ok = writer.begin();
        for (int i = t; ok && i < std::min(trips, t + kBatch); ++i) {
            generator.next(trip, files);
            for (const LuCatalogWriter::FileRow &file : qAsConst(files))
                ok = ok && writer.upsertFile(file);
            ok = ok && writer.writeTrip(trip) != 0;
        }
        if (!ok)
            writer.rollback();
        if (!ok || !writer.commit()) {
            std::printf("the library refused a write: %s\n", qPrintable(db.errorText()));
            return false;
        }
    }
    return true;
}

}
