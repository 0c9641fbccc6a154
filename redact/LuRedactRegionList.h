#pragma once

#include "LuRedactRegion.h"

#include <QByteArray>
#include <QHash>
#include <QSize>
#include <QString>
#include <QVector>

// The regions of one video to send, and what their frames and boxes refer
// to: the frame rate (frame n lies at n / rate seconds on the timeline the
// video is made on, the same seconds as its range) and each channel's
// picture size (boxes are in those pixels).
//
// Saved as JSON; a file is read only whole and sound: a damaged or hostile
// one (boxes outside the picture, negative or reversed spans, counts past
// the limits, wrong types) is refused with its reason and changes nothing.
class LuRedactRegionList
{
public:
    // Limits a file must keep: far above any real video's needs.
    static constexpr int kMaxRegions = 10000;
    static constexpr qint64 kMaxBoxes = 5000000; // keys and followed boxes over all regions
    static constexpr int kMaxHistory = 100000; // edits per region
    static constexpr int kMaxFrame = 100000000;
    static constexpr qint64 kMaxFileBytes = 256ll * 1024 * 1024;

    double frameRate() const { return m_frameRate; }
    void setFrameRate(double rate) { m_frameRate = rate; }
    QSize pictureSize(const QString &channel) const { return m_pictures.value(channel); }
    void setPictureSize(const QString &channel, const QSize &size) { m_pictures.insert(channel, size); }
    QStringList channels() const;

    int frameAt(double seconds) const;
    double secondsAt(int frame) const;

    const QVector<LuRedactRegion> &regions() const { return m_regions; }
    QVector<LuRedactRegion> &regions() { return m_regions; }
    LuRedactRegion *find(const QString &id);
    const LuRedactRegion *find(const QString &id) const;
    // An id no region has yet: "r1", "r2", ...
    QString newId() const;
    void add(const LuRedactRegion &region) { m_regions.append(region); }

    // The boxes to hide on `channel` at `frame`: accepted regions only.
    QVector<QRect> boxesAt(const QString &channel, int frame) const;
    // Regions applied when the video is written: accepted and not deleted.
    int appliedCount() const;

    QByteArray toJson() const;
    // Written whole under a temporary name, then renamed.
    bool save(const QString &path, QString *error) const;
    static bool fromJson(const QByteArray &json, LuRedactRegionList *list, QString *reason);
    static bool load(const QString &path, LuRedactRegionList *list, QString *reason);

    // What makes this list unfit to be written or applied (empty when sound).
    QString problem() const;

    bool operator==(const LuRedactRegionList &o) const
    {
        return m_frameRate == o.m_frameRate && m_pictures == o.m_pictures && m_regions == o.m_regions;
    }

private:
    double m_frameRate = 30;
    QHash<QString, QSize> m_pictures;
    QVector<LuRedactRegion> m_regions;
};
