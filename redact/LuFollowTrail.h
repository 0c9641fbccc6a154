#pragma once

#include "LuRedactRegion.h"

#include <opencv2/core.hpp>
#include <opencv2/video/tracking.hpp>


#include <QMap>
#include <QRect>
#include <QVector>

// One region followed in one direction: its tracker (CSRT), the last box it was
// sure of, and the boxes and check spans found so far (in source pixels).
class LuFollowTrail
{
public:
    // `scale`: working pixels per source pixel; `picture`: the working
    // size, `source` the source's.
    LuFollowTrail(double scale, const cv::Size &picture, const QSize &source, double maxJump);

    // Starts (or starts again) from a key box at `frame`.
    void start(int frame, const QRect &sourceBox, const cv::Mat &bgr, const cv::Mat &gray);
    // The box at `frame`, the next one in this trail's direction.
    QRect step(int frame, const cv::Mat &bgr, const cv::Mat &gray);
    // Ends the open check span (at a key or the span's end).
    void close();

    QMap<int, QRect> boxes;
    QVector<LuRedactCheck> checks;

private:
    bool init(const cv::Mat &bgr, const cv::Rect &box);
    bool update(const cv::Mat &bgr, cv::Rect *box);
    bool sane(const cv::Rect &box, const cv::Mat &gray) const;
    void moved(const cv::Rect &box);
    bool findAgain(const cv::Mat &bgr, const cv::Mat &gray, cv::Rect *found);
    void takeLook(const cv::Mat &gray, const cv::Rect &box);
    QRect toSource(const cv::Rect &box) const;
    cv::Rect grownBox() const;
    void mark(int frame);

    double m_scale;
    cv::Rect m_picture;
    QRect m_source;
    double m_maxJump;
    cv::Ptr<cv::Tracker> m_tracker;
    cv::Rect m_good; // working pixels
    cv::Mat m_look; // the target's last sure look, grey
    bool m_lost = false;
    int m_lostFor = 0;
    int m_checkFrom = 0;
    int m_checkTo = 0;
    int m_sureFor = 0;
    cv::Point2d m_velocity; // working pixels a frame, in this trail's direction
    mutable double m_alike = 1; // how much the last box looked like the target
};
