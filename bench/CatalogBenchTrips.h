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

inline void write(const QString &path, int trips)
{
    LuCatalogDatabase db(path);
    if (!db.open()) {
        std::printf("cannot make the library: %s\n", qPrintable(db.errorText()));
        return;
    }
    LuCatalogWriter writer(db);
    QRandomGenerator random(5);
    constexpr int kParts = 2;
    constexpr int kBatch = 2000;
    qint64 fileId = 0;
    for (int t = 0; t < trips; t += kBatch) {
        writer.begin();
        for (int i = t; i < std::min(trips, t + kBatch); ++i) {
            const qint64 start = CatalogTest::day(2025, 1, 1) + qint64(i) * 900;
            LuCatalogTrip trip;
            trip.key = QStringLiteral("bench|%1").arg(i);
            trip.signature = QStringLiteral("s");
            trip.camera = QStringLiteral("Front");
            trip.startLocal = start;
            trip.endLocal = start + kParts * 60;
            trip.utcOffset = 3600;
            trip.duration = kParts * 60;
            const int hub = int(random.bounded(40));
            double lat = 48.0 + (hub % 8) * 0.04 + random.bounded(0.004);
            double lon = 11.3 + (hub / 8) * 0.06 + random.bounded(0.006);
            double heading = random.bounded(360.0);
            for (int p = 0; p < kParts; ++p) {
                LuCatalogWriter::FileRow file;
                file.path = QStringLiteral("Front/%1.MP4").arg(fileId + 1);
                file.camera = trip.camera;
                file.startLocal = start + p * 60;
                file.length = 60;
                writer.upsertFile(file);
                ++fileId; // a fresh library numbers its rows from 1
                LuCatalogTrip::Part part;
                part.fileId = fileId;
                for (int s = 0; s < 60; ++s) {
                    heading += random.bounded(16.0) - 8.0;
                    lat += 14.0 * std::cos(heading * M_PI / 180.0) / CatalogArchive::kMetresPerDegree;
                    lon += 14.0 * std::sin(heading * M_PI / 180.0) / (CatalogArchive::kMetresPerDegree * 0.67);
                    part.points.append({lat, lon, s});
                }
                trip.box.add(part.box());
                trip.files.append({fileId, p, true, 1, 60});
                trip.parts.append(part);
            }
            writer.writeTrip(trip);
        }
        writer.commit();
    }
}

}
