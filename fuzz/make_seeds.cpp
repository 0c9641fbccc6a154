// Writes the seed corpora of the fuzz targets: small recordings in every
// layout made by the fixture writer, sample track lines, export manifests,
// container headers that give a length, card listings and cached tracks.
//   make_seeds OUTPUT_FOLDER   (creates OUTPUT_FOLDER/<target>/...)
#include "LuImportLog.h"
#include "LuTrackStatus.h"
#include "MapFileFixture.h"
#include "ManifestFixture.h"
#include "MediaHeaderFixture.h"
#include "RecordingFixture.h"
#include "../tests/track/TsStreamFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdio>

using namespace Fixture;
using namespace MediaHeaderFixture;

namespace {
// Creates the folder first, then truncates and writes the file. It succeeds only if the open
// worked and every byte was written, so a short write counts as a failure, just like an unopenable
// path.
bool save(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    QFile f(folder + QLatin1Char('/') + name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
}

// Builds every corpus in memory and writes it, carrying on past failed writes so one bad folder
// does not hide the rest. Exits 2 on wrong usage, 1 if any write failed, and 0 otherwise.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds OUTPUT_FOLDER\n");
        return 2;
    }
    // decodeName turns the 8-bit argument into a QString in the local file-name encoding, so a
    // folder name outside ASCII still resolves.
    const QString out = QFile::decodeName(argv[1]);
    // The code below reads fixes[0] to fixes[3] through odd and takes mid(0, 3), so drive must
    // yield at least four fixes.
    const QVector<Fix> fixes = drive(4, 60.0); // some fixes jump: the filter works

    GpsBoxOptions compact;
    compact.spacing = 128;
    // A copy of compact with only the layout and year flags switched on, so the two gpsbox seeds
    // differ in nothing else.
    GpsBoxOptions compactNew = compact;
    compactNew.newLayout = true;
    compactNew.fullYear = true;
    FreeGpsOptions free;
    free.channels = 0; // offset 0: records right at the chunks, files stay small
    free.spacing = 32768;
    FreeGpsOptions doubling; // signature missing once: the offset doubles
    doubling.channels = 1;
    doubling.bits = 8;
    doubling.rate = 1000; // 1 x 8 x 1000 / 8000 = 1 -> 1024
    doubling.firstChunk = 32768 - 1024;
    // 2048 is twice the 1024 offset worked out on the rate line, the step the doubling case
    // expects between records.
    doubling.recordDistance = 2048;
    doubling.spacing = 32768;
    HaisiFix south;
    // Negating the default latitude and clearing the fix flag gives the haisi seed one default fix
    // and one southern fix without a fix flag.
    south.latNum = -south.latNum;
    south.fixFlag = 0;
    GpmfFix smallGpmf;
    smallGpmf.rows = 2;
    NmeaLogOptions nmea;
    nmea.accelerationsPerFix = 2;
    QByteArray nmeaText, bracketText;
    // Both text streams hold one entry per fix, and each bracket record gets its own newline; both
    // streams end up in udat recordings below.
    for (const Fix &f : fixes) {
        nmeaText += nmeaSentences(f, -1);
        bracketText += bracketRecord(f, 50, 90) + "\n";
    }
    QVector<QByteArray> texts;
    for (const Fix &f : fixes)
        texts.append(trailerText(f, 42.5, -1.5, 0.25, 1.0));

    // freeGPS blocks that no index points at, 256 bytes each, then more than
    // a scan step of media data: the form with doubles ('A' at 60) and the
    // big-endian record at 0x32.
    QByteArray doubles = be32(0x100) + "freeGPS " + QByteArray(0x100 - 12, '\0');
    // Each replace below puts in exactly as many bytes as it removes (12 = 3 × 4, then 8, then 24
    // = 6 × 4), so the block keeps the 0x100 length its leading be32 declares.
    doubles.replace(48, 12, le32(12) + le32(34) + le32(56));
    doubles[60] = 'A';
    doubles.replace(64, 8, QByteArray("\x9a\x99\x99\x99\x39\xec\xae\x40", 8)); // 3958.1125
    doubles[72] = 'N';
    doubles.replace(80, 8, QByteArray("\x33\x33\x33\x33\xbb\xb3\xc6\x40", 8)); // 11623.4
    doubles[88] = 'E';
    doubles.replace(112, 24, le32(21) + le32(6) + le32(11) + le32(12) + le32(-3) + le32(1024));
    QByteArray bigEndian = be32(0x100) + "freeGPS " + QByteArray(0x100 - 12, '\0');
    // The 21 replaced bytes are 2 + 2 + 2 + 4 + 2 + 1 + 4 + 4, the sum of the fields written, so
    // this block's length does not change either.
    bigEndian.replace(0x32, 21, be16(1000) + be16(9000) + be16(2021) + QByteArray("\x06\x0b\x0c\x22", 4) + be16(565) +
                                    QByteArray(1, '\2') + be32(399687240) + be32(1163909460));
    // No index box precedes the blocks, so a reader finds them only by scanning the media data.
    const QByteArray scanned = ftyp() + box("mdat", doubles + bigEndian + QByteArray(34000, '\0'));
    // The enciphered ring buffer: two blocks of three records.
    QByteArray ring;
    for (const QByteArray &block : ringBufferBlocks(fixes.mid(0, 2), 3, 0x100))
        ring += block;
    const QByteArray ringScanned = ftyp() + box("mdat", ring + QByteArray(34000, '\0'));

    // Records holding what the track line must not copy: status and
    // hemisphere bytes other than A/V and N/S/E/W (small letters among them),
    // minutes of 60 or more, a speed below 0.
    QVector<Fix> odd = fixes;
    odd[0].status = 'X';
    odd[0].ns = 't';
    odd[1].ew = 'w';
    odd[1].speed = -63.0f;
    // Read as degrees and minutes, 10599.457 is 105 degrees and 99.457 minutes, past 59.
    odd[2].longitude = 10599.457f;
    odd[3].ns = 's';
    odd[3].ew = 'z';
    QVector<QByteArray> oddTexts;
    for (const Fix &f : odd)
        oddTexts.append(trailerText(f, f.speed * 1.852, 2.5, 2.5, 0.99));

    // Name and bytes of each recording; the same set seeds all three extract targets.
    const QList<QPair<QString, QByteArray>> recordings = {
        {"gps0_moov", gps0Recording(fixes, true).bytes()},
        {"gps0_top", gps0Recording(fixes, false).bytes()},
        {"gpsbox_old", gpsBoxRecording(fixes, compact).bytes()},
        {"gpsbox_new", gpsBoxRecording(fixes, compactNew).bytes()},
        {"haisi", haisiRecording({HaisiFix(), south}).bytes()},
        {"freegps", freeGpsRecording(fixes.mid(0, 2), free).bytes()},
        {"freegps_doubling", freeGpsRecording(fixes.mid(0, 2), doubling).bytes()},
        {"trailer", trailerRecording(texts, 64).bytes()},
        {"ts", tsRecording(fixes, 1).bytes()},
        {"freegps_odd_records", freeGpsRecording(odd.mid(0, 2), free).bytes()},
        {"trailer_odd_records", trailerRecording(oddTexts, 64).bytes()},
        {"ts_odd_records", tsRecording(odd, 1).bytes()},
        {"nmea_free", nmeaFreeRecording(fixes, nmea).bytes()},
        {"nmea_udat", udatRecording(nmeaText).bytes()},
        {"nmea_udat_bracketed", udatRecording(bracketText).bytes()},
        {"gpmd_gpmf", metadataTrackRecording("meta", "gpmd", {gpmfSample(smallGpmf), gpmfSample(smallGpmf)}).bytes()},
        {"freegps_masked", freeGpsIndexRecording({freeGpsBlock(FreeGpsForm::MaskedText, fixes[0])}).bytes()},
        {"freegps_nmea", freeGpsIndexRecording({freeGpsBlock(FreeGpsForm::NmeaText, fixes[0])}).bytes()},
        {"freegps_at60", freeGpsIndexRecording({freeGpsBlock(FreeGpsForm::FixAt60, fixes[0])}).bytes()},
        {"freegps_shifted", freeGpsIndexRecording({freeGpsBlock(FreeGpsForm::ShiftedRmc, fixes[0])}).bytes()},
        {"freegps_at64", freeGpsIndexRecording({freeGpsBlock(FreeGpsForm::FixAt64, fixes[0])}).bytes()},
        {"freegps_doubles", freeGpsIndexRecording({freeGpsBlock(FreeGpsForm::Record112, fixes[0])}).bytes()},
        {"gps0_32", gps0Records32Recording(fixes.mid(0, 2), 2).bytes()},
        {"riff_trailer", riffTrailerRecording(fixes.mid(0, 2)).bytes()},
        {"text_nmea", metadataTrackRecording("text", "text", {textGpsSample(TextGpsForm::Nmea, fixes[0])}).bytes()},
        {"text_g", metadataTrackRecording("text", "text", {textGpsSample(TextGpsForm::DollarG, fixes[0])}).bytes()},
        {"text_masked", metadataTrackRecording("text", "text", {textGpsSample(TextGpsForm::Masked, fixes[0])}).bytes()},
        {"text_comma", metadataTrackRecording("text", "text", {textGpsSample(TextGpsForm::Comma, fixes[0])}).bytes()},
        {"text_cipher",
         metadataTrackRecording("text", "text", {textGpsSample(TextGpsForm::Substituted, fixes[0])}).bytes()},
        {"text_shifted", metadataTrackRecording("text", "text", {textGpsSample(TextGpsForm::Shifted, fixes[0])}).bytes()},
        {"text_pndm", metadataTrackRecording("sbtl", "tx3g", {textGpsSample(TextGpsForm::Pndm, fixes[0])}, QByteArray(),
                                             false, 3706000000u)
                          .bytes()},
        {"camm6", metadataTrackRecording("camm", "camm", {cammRecord(3, fixes[0]) + cammRecord(6, fixes[0], 1.6e9)})
                      .bytes()},
        {"camm5", metadataTrackRecording("camm", "camm", {cammRecord(5, fixes[0])}, QByteArray(), false, 3706000000u)
                      .bytes()},
        {"uuid_records", uuidRecordsRecording(fixes.mid(0, 2)).bytes()},
        {"udta_text", udtaTextRecording(fixes.mid(0, 2)).bytes()},
        {"gps_box_records", gpsBoxRecordsRecording(fixes.mid(0, 2), 3706000000u).bytes()},
        {"gpmd_fmas", metadataTrackRecording("meta", "gpmd", {fmasRecord(FmasFix())}, QByteArray(), true).bytes()},
        {"freegps_scanned", scanned},
        {"freegps_ring", ringScanned},
        {"gpmd_masked", metadataTrackRecording("meta", "gpmd", {textGpsSample(TextGpsForm::Masked, fixes[0])}).bytes()},
        // GPS streams that no program map lists, read as exiftool -ee3 gathers them.
        {"ts_streams_text", TsFixture::recording(fixes.mid(0, 3), TsFixture::Form::TextNoUnitStarts).bytes()},
        {"ts_streams_m2ts", TsFixture::recording(fixes.mid(0, 2), TsFixture::Form::TextM2ts).bytes()},
        {"ts_streams_binary", TsFixture::recording(fixes.mid(0, 2), TsFixture::Form::BinaryRecord).bytes()},
    };
    bool ok = true;
    // Putting the call before && ok keeps every save running after one has failed; the other order
    // would short-circuit and skip the rest.
    for (const char *target : {"fuzz_extract_mov", "fuzz_extract_mp4", "fuzz_extract_ts"})
        for (const auto &r : recordings)
            ok = save(out + QLatin1Char('/') + QLatin1String(target), r.first, r.second) && ok;

    const QString lines = out + QStringLiteral("/fuzz_track_line");
    ok = save(lines, "mp4", trackLine(fixes[0])) && ok;
    // Unlike the mp4 line, this one carries an eleventh field after the last count.
    ok = save(lines, "ts", "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024,0.000000\n") && ok;
    // Status V with all-zero fields and a CRLF ending.
    ok = save(lines, "jl", "V20210611123456,0.000000,N,0.000000,E,0.00,0.00,0,0,0\r\n") && ok;
    ok = save(lines, "south_west", "A20210611123456,3958.123456,S,11623.456789,W,30.00,90.50,12,-3,1024\n") && ok;
    // The literal holds NUL bytes in place of both hemisphere letters. sizeof minus 1 drops only
    // the terminating NUL, and passing the length keeps QByteArray from stopping at the first
    // embedded one.
    static const char NulLetters[] = "V20210611123456,0.000000,\0,0.000000,\0,0.00,0.00,512,-256,1024\n";
    ok = save(lines, "nul_letters", QByteArray(NulLetters, int(sizeof NulLetters) - 1)) && ok;
    // A lower-case w and a speed below zero, as in odd[1].
    ok = save(lines, "small_west", "A20210611123456,3958.123456,N,12223.456789,w,-63.00,90.50,12,-3,1024\n") && ok;
    // The same longitude as odd[2] above.
    ok = save(lines, "minutes_99", "A20210611123456,3958.123456,N,10599.457031,E,30.00,90.50,12,-3,1024\n") && ok;

    // The manifests an export writes for ManifestFixture's files.
    const QString manifests = out + QStringLiteral("/fuzz_manifest");
    ok = save(manifests, "written", ManifestFixture::manifest().toJson()) && ok;
    // manifest(true) gives the damaged-original form.
    ok = save(manifests, "damaged_original", ManifestFixture::manifest(true).toJson()) && ok;

    // Box layouts: a movie box whose track has an edit list, in each size
    // form, and cut short.
    const QString boxes = out + QStringLiteral("/fuzz_boxes");
    // One edit list entry: version and flags 0, entry count 1, segment duration 3000, media time
    // 0, and rate 0x10000, which is 1.0 in 16.16 fixed point.
    const QByteArray editList = box("edts", box("elst", be32(0) + be32(1) + be32(3000) + be32(0) + be32(0x10000)));
    // A version 0 track header: zero flags and times, track ID 1, a reserved word, duration 3000,
    // then 60 bytes for the remaining fields.
    const QByteArray editedTrack = box("trak", box("tkhd", be32(0) + be32(0) + be32(0) + be32(1) + be32(0) + be32(3000)
                                                           + QByteArray(60, '\0'))
                                               + editList + box("mdia", box("mdhd", timeHeader(0, 90000, 270000))));
    // The movie header (3000 at 1000 per second), the edit (3000 in that same scale) and the media
    // header (270000 at 90000) all come to 3 seconds.
    const QByteArray editedMovie = box("moov", box("mvhd", timeHeader(0, 1000, 3000)) + editedTrack);
    // The media box in four forms: a 32-bit size after a free box, a 64-bit size, a size of 0 so
    // it runs to the end of the file, and a declared 100000 around only 64 bytes.
    const QList<QPair<QString, QByteArray>> layouts = {
        {"edit_list", ftyp() + box("free", QByteArray()) + box("mdat", QByteArray(64, 'v')) + editedMovie},
        {"large_media", ftyp() + box64("mdat", QByteArray(64, 'v')) + editedMovie},
        {"media_to_end", ftyp() + editedMovie + box("mdat", QByteArray(64, 'v'), 0)},
        {"cut_short", ftyp() + box("mdat", QByteArray(64, 'v'), 100000)},
    };
    for (const auto &l : layouts)
        ok = save(boxes, l.first + QStringLiteral(".mp4"), l.second) && ok;

    // Lengths from movie and track headers and from stream clocks.
    const QString lengths = out + QStringLiteral("/fuzz_media_duration");
    // 126000 ticks of the 90 kHz stream clock is 1.4 seconds.
    const quint64 start = 126000;
    // Worked lengths: mvhd_v0 is 61500/1000 = 61.5 s and mvhd_v1 is 125 s. longest_track has a
    // zero movie time scale and tracks of 18000/600 = 30 s and 1512000/48000 = 31.5 s. ts_pts has
    // its largest stamp in the third packet, not the last, spanning 900000 − 3600 ticks = 9.96 s.
    // ts_wrap crosses the 33-bit wrap: 90000 + 86400 ticks = 1.96 s. ts_pcr spans 42 s. ts_192
    // uses 192-byte packets spanning 447000 ticks.
    const QList<QPair<QString, QByteArray>> headers = {
        {"mvhd_v0", movie(box("mvhd", timeHeader(0, 1000, 61500)))},
        {"mvhd_v1", movie(box("mvhd", timeHeader(1, 90000, 90000ull * 125)))},
        {"longest_track", movie(box("mvhd", timeHeader(0, 0, 100)) + trackWithLength(600, 18000)
                                + trackWithLength(48000, 1512000))},
        {"ts_pts", ptsPacket(start) + filler(3) + ptsPacket(start + 3600) + filler(3)
                       + ptsPacket(start + 90000 * 10 - 3600) + filler(3) + ptsPacket(start + 90000 * 10 - 7200)},
        {"ts_wrap", ptsPacket((1ull << 33) - 90000) + filler(3) + ptsPacket((1ull << 33) - 86400) + filler(3)
                        + ptsPacket(82800) + filler(3) + ptsPacket(86400)},
        {"ts_pcr", pcrPacket(900000) + filler(3) + pcrPacket(900000 + 90000 * 42)},
        {"ts_192", ptsPacket(start, 192) + ptsPacket(start + 3000, 192) + ptsPacket(start + 90000 * 5 - 3000, 192)
                       + ptsPacket(start + 90000 * 5 - 6000, 192)},
        {"ts_gps", tsRecording(fixes, 1).bytes()},
    };
    // These file names carry no extension.
    for (const auto &h : headers)
        ok = save(lengths, h.first, h.second) && ok;

    // Card listings: names in each stamp form, channels, sequences and
    // lengths, two cameras in one folder, names without a stamp.
    const QString names = out + QStringLiteral("/fuzz_recording_names");
    // A tab separates each path from its length, and lines without a tab give none. The first and
    // third names share a stamp and differ only in the channel letter, and the last is earlier
    // than all the others.
    ok = save(names, "card",
              "/media/card/DCIM/2024_0131_101500_001A.MP4\t60\n"
              "/media/card/DCIM/2024_0131_101501_001B.MP4\t60\n"
              "/media/card/DCIM/2024_0131_101500_001C.MP4\n"
              "/media/card/DCIM/2024_0131_101600_002A.MP4\t59.5\n"
              "/media/card/DCIM/2024_0131_101705_003A.MP4\t180\n"
              "/media/card/DCIM/2024_0131_101000_004A.MP4\t60\n")
         && ok;
    // Several stamp forms side by side, plus clip.mp4 and REC0001A.MP4 with no stamp at all.
    ok = save(names, "forms",
              "/c/20261212_101500_A.MP4\t10\n"
              "/c/20261212_101510_B.MP4\t10\n"
              "/c/NO20240131-101502-000123F.MP4\t60\n"
              "/c/FILE210611-123456F.MP4\n"
              "/c/2021_0101_120000_00.MOV\t60\n"
              "/c/2021_0101_120000_01_b.MOV\t60\n"
              "/c/2021_0101_120000_02_c.MOV\n"
              "/c/clip.mp4\t30\n"
              "/c/REC0001A.MP4\n")
         && ok;

    // Cached tracks: lines as the decoders write them, one without a fix,
    // a line of the chunk-record layout's G scale; and cached statuses.
    const QString caches = out + QStringLiteral("/fuzz_track_cache");
    QByteArray cached;
    // One line per fix in fix order, the same text as the mp4 track line seed.
    for (const Fix &f : fixes)
        cached += trackLine(f);
    ok = save(caches, "track", cached) && ok;
    // The middle line has no fix: status V and all fields zero. Line endings mix CRLF and LF, and
    // the last line uses S and W.
    ok = save(caches, "without_fix",
              "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024\r\n"
              "V20210611123458,0.000000,N,0.000000,E,0.00,0.00,0,0,0\r\n"
              "A20210611123510,3958.143456,S,11623.476789,W,20.00,92.00,512,-256,1024\n")
         && ok;
    // As older builds cached them: letters copied from the records, minutes
    // of 60 or more, speeds below 0.
    ok = save(caches, "off_the_grammar",
              "X20210611123456,3958.123456,t,11623.456789,E,30.00,90.50,12,-3,1024\n"
              "A20210611123457,3958.133456,N,12223.466789,w,-63.00,91.00,0,0,0\n"
              "A20210611123458,3958.143456,N,10599.457031,E,0.00,92.00,0,0,0\n"
              "r20210611123459,3958.153456,s,11623.486789,z,20.00,92.00,640,640,640\n")
         && ok;
    LuTrackStatus status;
    status.state = LuTrackStatus::Track;
    status.layout = QStringLiteral("gps0");
    status.samples = 4;
    status.startTime = QStringLiteral("20210611123456");
    status.endTime = QStringLiteral("20210611123459");
    ok = save(caches, "status_track", QJsonDocument(status.toJson()).toJson(QJsonDocument::Compact)) && ok;
    // Resetting to a default status keeps the layout, count and times of the first status out of
    // the NoTrack seed.
    status = LuTrackStatus();
    status.state = LuTrackStatus::NoTrack;
    ok = save(caches, "status_none", QJsonDocument(status.toJson()).toJson(QJsonDocument::Compact)) && ok;

    // An import log as an import writes it: a path written twice (the later
    // line counts), a protected file, a time before 1970.
    {
        // The log is written into a temporary folder that is removed at the end of this block;
        // only its bytes are copied into the corpus.
        QTemporaryDir archive;
        {
            // The inner braces destroy the log before its file is opened for reading.
            LuImportLog log(archive.path());
            const QDateTime at(QDate(2026, 12, 13), QTime(21, 4, 5), Qt::UTC);
            const QByteArray digest = QByteArray("0123456789abcdef").repeated(4);
            // The second entry repeats the first path with a different size, digest and a time 1
            // second later. The third has size 0 and a time of −86400000 ms, one day before the
            // epoch.
            ok = log.append({QStringLiteral("Front/2024/01/31/2024_0131_101502_001A.MP4"), 734003, 1706695502000, digest,
                             false, QStringLiteral("DCIM/Movie/2024_0131_101502_001A.MP4"), at})
                 && log.append({QStringLiteral("Front/2024/01/31/2024_0131_101502_001A.MP4"), 734004, 1706695503000,
                                QByteArray(64, 'f'), false, QStringLiteral("DCIM/Movie/2024_0131_101502_001A.MP4"), at})
                 && log.append({QStringLiteral("Rear/1969/12/31/EVENT0001.MP4"), 0, -86400000, QByteArray(64, '0'), true,
                                QStringLiteral("Event/EVENT0001.MP4"), at})
                 && ok;
        }
        QFile written(LuImportLog::pathIn(archive.path()));
        // If opening fails, save is not called and ok becomes false.
        ok = written.open(QIODevice::ReadOnly) && save(out + QStringLiteral("/fuzz_import_log"), "written", written.readAll())
             && ok;
    }

    // A map file: every tile of zooms 0 to 2.
    {
        QVector<MapFileFixture::PmTile> tiles;
        // Zoom z has 2^z × 2^z tiles, so zooms 0 to 2 give 1 + 4 + 16 = 21 tiles, each holding the
        // text "tile " and its zoom.
        for (int z = 0; z <= 2; ++z)
            for (quint32 x = 0; x < (1u << z); ++x)
                for (quint32 y = 0; y < (1u << z); ++y)
                    tiles.append({*LuPmTilesFile::tileId(z, x, y), QByteArray("tile ") + QByteArray::number(z)});
        ok = save(out + QStringLiteral("/fuzz_map_file"), "plain.pmtiles",
                  MapFileFixture::pmTiles(tiles, 2, 1, 0, 2, -180, -85, 180, 85))
             && ok;
    }

    // Reached only after every write has been attempted.
    if (!ok) {
        std::fprintf(stderr, "make_seeds: cannot write to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
